#include "platform/Table.h"

#include "platform/paradox/ByteSource.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/RollbackJournal.h"
#include "platform/paradox/TableError.h"
#include "platform/paradox/TableLock.h"
#include "platform/paradox/TableUpdate.h"
#include "platform/Env.h"
#include "platform/Path.h"
#include "platform/SysUtils.h"
#include "platform/TableSource.h"
#include "platform/sqlite/SqliteSongLibrary.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// The memo file's extension; the file is looked for whatever its case.
constexpr std::string_view kMemoExtension = ".MB";

// An EasyWorship 2009 Paradox table. Each pass of reads holds the table's
// shared lock and first looks whether another program changed the files;
// changes hold the exclusive lock (TableUpdate.h), and the table is read again
// after each, so what it serves is always the files as they are now.
class ParadoxSource final : public TableSource {
public:
    explicit ParadoxSource(std::string path) : path_(std::move(path)) { BeginRead(); }

    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return table_ ? table_->RecordCount() : 0; }
    std::string Text(size_t row, size_t field) const override { return table_->Text(row, field); }
    std::string ReadOnlyReason() const override { return {}; }
    bool Readable() const override { return table_.has_value(); }
    uint64_t Generation() const override { return generation_; }
    std::string RecordIdentity(size_t row) const override { return table_->RecordBytes(row); }
    std::string TakeNotice() override { return std::exchange(notice_, {}); }

    std::unique_ptr<FileLock> BeginRead() override
    {
        Env& env = DefaultEnv();
        const std::string journal = paradox::JournalPathFor(path_);
        // A journal left by a change that did not finish is dealt with under
        // the exclusive lock; one that appears meanwhile belongs to a change
        // now running, which the shared lock waits for.
        for (int attempt = 0;; ++attempt) {
            if (env.Exists(journal))
                if (std::string notice = paradox::RecoverTable(path_, env).notice; !notice.empty()) notice_ = notice;
            std::unique_ptr<FileLock> lock;
            try {
                lock = paradox::LockTable(env, path_, LockMode::kShared);
            } catch (const ESystemError&) {
                Load();  // a file that cannot even be locked: reading it says what is wrong, in the reader's words
                throw;
            }
            if (attempt < 2 && env.Exists(journal)) continue;
            if (!table_ || FilesChanged()) Load();
            return lock;
        }
    }

    size_t PostFieldText(size_t row, size_t field, const std::string& ansi, const std::string& seen) override
    {
        return Change([&](paradox::ChangeReport& report) {
            return paradox::UpdateAlphaField(path_, row, field, ansi, DefaultEnv(), Seen(seen), &report);
        });
    }

    void DeleteRecord(size_t row, const std::string& seen) override
    {
        Change([&](paradox::ChangeReport& report) {
            paradox::DeleteTableRecord(path_, row, DefaultEnv(), Seen(seen), &report);
            return size_t{0};
        });
    }

private:
    static std::optional<std::string_view> Seen(const std::string& seen)
    {
        return seen.empty() ? std::nullopt : std::optional<std::string_view>(seen);
    }

    // Makes a change, then reads the files as they are now whatever happened:
    // a failed change may have been rolled back. When the files cannot be read
    // any more the source is lost, and the change's own error is reported.
    template <typename Make>
    size_t Change(Make make)
    {
        size_t result = 0;
        paradox::ChangeReport report;
        // Told whether the change then succeeds or not: the copy exists.
        const auto tellBackup = [&] {
            if (!report.newBackupFolder.empty())
                notice_ = "A copy of the library from before your first change is in \"" + report.newBackupFolder + "\"";
        };
        try {
            result = make(report);
            tellBackup();
        } catch (...) {
            tellBackup();
            try {
                Reload();
            } catch (const Exception&) {
            }
            throw;
        }
        Reload();
        return result;
    }

    void Reload()
    {
        table_.reset();
        BeginRead();
    }

    // What tells that another program changed the files: the table's
    // header (record count, blocks, change count) and both files' sizes.
    std::string Signature() const
    {
        Env& env = DefaultEnv();
        const auto table = env.OpenReadable(path_);
        std::string signature(kSignatureBytes, '\0');
        signature.resize(table->ReadAt(0, signature.data(), signature.size()));
        signature += "|" + std::to_string(table->Size());
        if (memoPath_) signature += "|" + std::to_string(env.OpenReadable(*memoPath_)->Size());
        return signature;
    }

    bool FilesChanged() const
    {
        try {
            return Signature() != signature_;
        } catch (const ESystemError&) {
            return true;  // reading them again says what is wrong
        }
    }

    void Load()
    {
        table_.reset();
        auto file = paradox::OpenFileSource(DefaultEnv(), path_);
        memoPath_ = FindSibling(DefaultEnv(), path_, SiblingFileName(path_, kMemoExtension));
        // The memo file is opened with the table, so that a table whose
        // lyrics cannot be read fails here, not halfway through a run.
        auto memo = std::make_shared<std::unique_ptr<paradox::ByteSource>>();
        paradox::ParadoxTable& table = table_.emplace(std::move(file), [memo] { return std::move(*memo); });
        const auto& fields = table.Fields();
        if (std::any_of(fields.begin(), fields.end(), [](const auto& f) { return paradox::IsBlobType(f.type); })) {
            if (!memoPath_) {
                table_.reset();
                paradox::ThrowTableError(path_, "the memo file (.MB) beside the table is missing");
            }
            try {
                *memo = paradox::OpenFileSource(DefaultEnv(), *memoPath_);
            } catch (...) {
                table_.reset();
                throw;
            }
        }
        signature_ = Signature();
        fields_.clear();
        for (const auto& f : table_->Fields()) fields_.push_back({f.name, f.size});
        ++generation_;
    }

    // The fixed part of a Paradox header, where every change leaves a trace.
    static constexpr size_t kSignatureBytes = 0x78;

    std::string path_;
    std::optional<std::string> memoPath_;
    std::optional<paradox::ParadoxTable> table_;
    std::vector<SongTableField> fields_;
    std::string signature_;
    uint64_t generation_ = 0;
    std::string notice_;
};

std::unique_ptr<TableSource> OpenSource(const std::string& path)
{
    if (sqlite::HasSqliteSignature(path)) return std::make_unique<sqlite::SqliteSongLibrary>(path);
    return std::make_unique<ParadoxSource>(path);
}

}  // namespace

TTable::TTable(std::string name) : SongTable(std::move(name)) {}

void TTable::Open(const std::string& path)
{
    // As the platform's table: its name cannot change while it is open.
    if (Active()) {
        if (path == path_) return;
        throw EDatabaseError(Name() + ": Cannot perform this operation on an open dataset");
    }
    Attach(OpenSource(path));
    path_ = path;
}

const std::string& TTable::TableName() const
{
    static const std::string closed;
    return Active() ? path_ : closed;
}
