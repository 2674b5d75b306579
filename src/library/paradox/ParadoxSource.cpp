#include "library/paradox/ParadoxSource.h"

#include "compat/SysUtils.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/JournalOverlay.h"
#include "library/paradox/RollbackJournal.h"
#include "library/paradox/TableError.h"
#include "library/paradox/TableLock.h"
#include "library/paradox/TableUpdate.h"
#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>
#include <utility>

namespace paradox {
namespace {

// The fixed part of a Paradox header, where every change leaves a trace.
constexpr size_t kSignatureBytes = 0x78;

std::optional<std::string_view> Seen(const std::string& seen)
{
    return seen.empty() ? std::nullopt : std::optional<std::string_view>(seen);
}

}  // namespace

ParadoxSource::ParadoxSource(std::string path, Env& env, TableNotice* untold) : path_(std::move(path)), env_(env)
{
    try {
        BeginRead();
    } catch (...) {
        // A journal set aside may be why the table cannot be read: said on
        // every open that fails while it lies there, not only on the first.
        if (notice_.text.empty())
            if (std::string aside = JournalsSetAside(path_, env_); !aside.empty())
                Tell(TableNotice::Kind::Warning, aside);
        if (untold) *untold = std::move(notice_);
        throw;
    }
}

TableNotice ParadoxSource::TakeNotice() { return std::exchange(notice_, {}); }

std::string ParadoxSource::ReadOnlyReason() const
{
    return withoutLocks_ ? std::string("The table cannot be changed here: ") + kNoLocksRefusal : std::string();
}

std::string ParadoxSource::ChangeRefusal()
{
    if (std::string reason = ReadOnlyReason(); !reason.empty()) return reason;
    return paradox::ChangeRefusal(path_, env_);
}

void ParadoxSource::Tell(TableNotice::Kind kind, const std::string& text) { AddNotice(notice_, {kind, text}); }

std::unique_ptr<FileLock> ParadoxSource::BeginRead()
{
    const std::string journal = JournalPathFor(path_);
    // A journal left by a change that did not finish is dealt with under the
    // exclusive lock; one that appears meanwhile belongs to a change now
    // running, which the shared lock waits for. A journal that is a link
    // naming nothing counts too: it would make every change fail.
    for (int attempt = 0;; ++attempt) {
        if (env_.EntryExists(journal)) {
            RecoverOrLeaveAlone();
        } else {
            asBefore_.clear();
            toldRecovery_.clear();
        }
        std::unique_ptr<FileLock> lock;
        try {
            lock = LockTable(env_, path_, LockMode::kShared);
        } catch (const ENoLocks& e) {
            if (!withoutLocks_)
                Tell(TableNotice::Kind::Information,
                     path_ + ": this drive cannot lock files (" + e.Reason() +
                         "), so the library is read without a lock and is not changed here: another program could "
                         "not be kept from changing it at the same time. To edit or delete songs, copy the library "
                         "to a local disk first.");
            withoutLocks_ = true;
        } catch (const ESystemError&) {
            Load();  // a file that cannot even be locked: reading it says what is wrong, in the reader's words
            throw;
        }
        if (lock && attempt < 2 && asBefore_.empty() && env_.EntryExists(journal)) continue;
        if (!table_ || FilesChanged()) Load();
        return lock;
    }
}

void ParadoxSource::RecoverOrLeaveAlone()
{
    try {
        Recovery recovery = RecoverTable(path_, env_);
        asBefore_ = std::move(recovery.asBefore);
        // A journal that stays (the medium cannot be written) is met on every
        // pass; the user hears of it once.
        if (!recovery.notice.empty() && recovery.notice != toldRecovery_)
            Tell(TableNotice::Kind::Warning, recovery.notice);
        toldRecovery_ = std::move(recovery.notice);
    } catch (const ENoLocks&) {
        if (!journalLeftAlone_)
            Tell(TableNotice::Kind::Warning,
                 path_ + ": the journal of an unfinished change (\"" + FileNameOfPath(JournalPathFor(path_)) +
                     "\") lies beside the table, but this drive cannot lock files, so it was left alone, and the "
                     "songs may show that change half made. Copy the library's folder, with the journal, to a local "
                     "disk and open it there: the change is then undone.");
        journalLeftAlone_ = true;
    }
}

size_t ParadoxSource::PostFieldText(size_t row, size_t field, const std::string& ansi, const std::string& seen)
{
    return Change(
        [&](ChangeReport& report) { return UpdateAlphaField(path_, row, field, ansi, env_, Seen(seen), &report); });
}

void ParadoxSource::DeleteRecord(size_t row, const std::string& seen)
{
    Change([&](ChangeReport& report) {
        DeleteTableRecord(path_, row, env_, Seen(seen), &report);
        return size_t{0};
    });
}

// Makes a change, then reads the files as they are now whatever happened: a
// failed change may have been rolled back. When the files cannot be read any
// more the source is lost, and the change's own error is reported.
template <typename Make>
size_t ParadoxSource::Change(Make make)
{
    size_t result = 0;
    ChangeReport report;
    // Told whether the change then succeeds or not: the journal was set
    // aside, the copy exists. Merged with what is still untold, which a
    // recovery warning from the last read may be.
    const auto tellReport = [&] {
        if (!report.recoveryNotice.empty() && report.recoveryNotice != toldRecovery_)
            Tell(TableNotice::Kind::Warning, report.recoveryNotice);
        if (!report.newBackupFolder.empty())
            Tell(TableNotice::Kind::Information,
                 "A copy of the library from before your first change is in \"" + report.newBackupFolder + "\"");
    };
    try {
        result = make(report);
        tellReport();
    } catch (...) {
        tellReport();
        try {
            Reload();
        } catch (const Exception&) {
        }
        throw;
    }
    Reload();
    return result;
}

void ParadoxSource::Reload()
{
    table_.reset();
    BeginRead();
}

std::string ParadoxSource::Signature() const
{
    // The table's header (record count, blocks, change count) and both
    // files' sizes.
    const auto table = env_.OpenReadable(path_);
    std::string signature(kSignatureBytes, '\0');
    signature.resize(table->ReadAt(0, signature.data(), signature.size()));
    signature += "|" + std::to_string(table->Size());
    if (memoPath_) signature += "|" + std::to_string(env_.OpenReadable(*memoPath_)->Size());
    if (!asBefore_.empty()) signature += "|as before the unfinished change";
    return signature;
}

bool ParadoxSource::FilesChanged() const
{
    try {
        return Signature() != signature_;
    } catch (const ESystemError&) {
        return true;  // reading them again says what is wrong
    }
}

std::unique_ptr<ByteSource> ParadoxSource::AsRead(FileRole role, std::unique_ptr<ByteSource> file) const
{
    for (const JournalFile& change : asBefore_)
        if (change.role == role) return AsBeforeTheChange(std::move(file), change);
    return file;
}

void ParadoxSource::Load()
{
    table_.reset();
    auto file = AsRead(FileRole::kTable, OpenFileSource(env_, path_));
    memoPath_ = FindSibling(env_, path_, SiblingFileName(path_, kMemoFileExtension));
    // The memo file is opened with the table, so that a table whose lyrics
    // cannot be read fails here, not halfway through a run.
    auto memo = std::make_shared<std::unique_ptr<ByteSource>>();
    ParadoxTable& table = table_.emplace(std::move(file), [memo] { return std::move(*memo); });
    const auto& fields = table.Fields();
    if (std::any_of(fields.begin(), fields.end(), [](const auto& f) { return IsBlobType(f.type); })) {
        if (!memoPath_) {
            table_.reset();
            ThrowTableError(path_, "the memo file (.MB) beside the table is missing");
        }
        try {
            *memo = AsRead(FileRole::kMemo, OpenFileSource(env_, *memoPath_));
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

}  // namespace paradox
