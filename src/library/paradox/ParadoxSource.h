// EasyWorship 2009's song table served to a SongTable: a Paradox table with
// its memo file, read through the reader and changed through the write-back.
//
// Each pass of reads holds the table's shared lock and first looks whether
// another program changed the files; changes hold the exclusive lock
// (TableUpdate.h), and the table is read again after each, so what it serves
// is always the files as they are now. On a drive that keeps no locks the
// table is read without them and never changed, and a journal found there is
// left alone: recovering it unlocked could race a change still running. On
// a medium that cannot be written, the journal stays, and the table is read
// as it was before that change (JournalOverlay.h).
#pragma once

#include "library/TableSource.h"
#include "library/paradox/JournalFormat.h"
#include "library/paradox/ParadoxTable.h"

#include <optional>
#include <string>
#include <vector>

namespace paradox {

class ParadoxSource final : public TableSource {
public:
    // Opens the table at `path` as one pass: an unfinished change is
    // recovered first; a table with memo fields needs its memo file now.
    // Throws EDatabaseError naming the file and the fault; what the user must
    // hear of besides (the journal of an unfinished change set aside, now or
    // by an earlier open) then goes to `untold`, when given.
    ParadoxSource(std::string path, Env& env, TableNotice* untold = nullptr);

    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return table_ ? table_->RecordCount() : 0; }
    std::string Text(size_t row, size_t field) const override { return table_->Text(row, field); }
    std::string ReadOnlyReason() const override;
    std::string ChangeRefusal() override;
    bool Readable() const override { return table_.has_value(); }
    uint64_t Generation() const override { return generation_; }
    std::string RecordIdentity(size_t row) const override { return table_->RecordBytes(row); }
    TableNotice TakeNotice() override;
    std::unique_ptr<FileLock> BeginRead() override;
    size_t PostFieldText(size_t row, size_t field, const std::string& ansi, const std::string& seen) override;
    void DeleteRecord(size_t row, const std::string& seen) override;

private:
    template <typename Make>
    size_t Change(Make make);
    void Reload();
    void RecoverOrLeaveAlone();
    void Tell(TableNotice::Kind kind, const std::string& text);
    std::string Signature() const;
    bool FilesChanged() const;
    void Load();
    std::unique_ptr<ByteSource> AsRead(FileRole role, std::unique_ptr<ByteSource> file) const;

    std::string path_;
    Env& env_;
    std::optional<std::string> memoPath_;
    std::optional<ParadoxTable> table_;
    std::vector<SongTableField> fields_;
    std::string signature_;  // what tells that another program changed the files
    uint64_t generation_ = 0;
    TableNotice notice_;
    bool withoutLocks_ = false;  // the drive keeps no locks
    bool journalLeftAlone_ = false;
    // The journal of an unfinished change that the medium keeps from being
    // undone: the files are read with its bytes from before laid over them.
    Journal asBefore_;
    std::string toldRecovery_;  // the recovery notice the user has had while its journal stays
};

}  // namespace paradox
