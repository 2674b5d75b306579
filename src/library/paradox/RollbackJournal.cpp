#include "library/paradox/RollbackJournal.h"

#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>
#include <string_view>

namespace paradox {
namespace {

enum class FileState {
    kOld,      // every region holds its old bytes, the size is the old size
    kPartly,   // each byte holds its old or its new value
    kForeign,  // anything else: not the file this journal was written for
};

// What `path` holds, compared byte by byte with the journal's regions. A torn
// write leaves a mixture of old and new bytes, which still counts as ours.
FileState Inspect(Env& env, const std::string& path, const JournalFile& f)
{
    if (!env.IsPlainFile(path)) return FileState::kForeign;
    const auto file = env.OpenReadable(path);
    const uint64_t size = file->Size();
    if (size < std::min(f.sizeBefore, f.sizeAfter) || size > std::max(f.sizeBefore, f.sizeAfter))
        return FileState::kForeign;
    bool old = size == f.sizeBefore;
    std::string now;
    for (const JournalRegion& r : f.regions) {
        if (r.offset >= size) continue;  // cut off by the change: restored below
        now.resize(static_cast<size_t>(std::min<uint64_t>(std::max(r.before.size(), r.after.size()), size - r.offset)));
        now.resize(file->ReadAt(r.offset, now.data(), now.size()));
        for (size_t i = 0; i < now.size(); ++i) {
            const bool isOld = i < r.before.size() && now[i] == r.before[i];
            const bool isNew = i < r.after.size() && now[i] == r.after[i];
            if (!isOld && !isNew) return FileState::kForeign;
            old = old && isOld;
        }
    }
    return old ? FileState::kOld : FileState::kPartly;
}

void Restore(Env& env, const std::string& path, const JournalFile& f)
{
    for (const JournalRegion& r : f.regions)
        if (!r.before.empty()) env.WriteAt(path, r.offset, r.before);
    env.Resize(path, f.sizeBefore);
    env.Sync(path);
}

void RemoveJournal(Env& env, const std::string& journalPath)
{
    env.Remove(journalPath);
    env.SyncFolder(FolderOfPath(journalPath));
}

// Deletes the journal when the system lets us; a read-only medium keeps it,
// which is harmless: the next open finds the files old again.
void TryRemoveJournal(Env& env, const std::string& journalPath)
{
    try {
        RemoveJournal(env, journalPath);
    } catch (const ESystemError&) {
    }
}

// A journal that is not applied keeps its bytes, under a name no open looks
// for: it may be all that tells what happened to the files.
constexpr std::string_view kSetAsideSuffix = ".foreign";

Recovery SetAside(Env& env, const LibraryFiles& files, const std::string& journalPath, Recovery::Outcome outcome,
                  const std::string& why)
{
    const std::string setAside = journalPath + std::string(kSetAsideSuffix);
    std::string aside = setAside;
    for (int n = 2; env.EntryExists(aside); ++n) aside = setAside + "-" + std::to_string(n);
    std::string what;
    try {
        env.Rename(journalPath, aside);
        what = "it was moved to \"" + FileNameOfPath(aside) + "\"";
    } catch (const ESystemError& e) {
        what = "it could not be moved aside (" + e.Reason() +
               ") and is ignored. Copy the library's folder, with the journal, to a writable disk and open it there";
    }
    return {outcome,
            files.table + ": the journal of an unfinished change (\"" + FileNameOfPath(journalPath) +
                "\") lies beside the table, but " + why + "; " + what,
            {}};
}

Recovery SetAsideForeign(Env& env, const LibraryFiles& files, const std::string& journalPath)
{
    return SetAside(env, files, journalPath, Recovery::Outcome::kSetAside,
                    "it does not belong to these files (they were replaced or changed since, or it is not a "
                    "journal of this program), so it was not applied");
}

// No change of ours journals more than each file's bytes before and after,
// and a change grows a file by a few blocks at most.
uint64_t JournalSizeLimit(const LibraryFiles& files, Env& env)
{
    uint64_t limit = uint64_t{1} << 20;
    for (const auto& path : {std::optional(files.table), files.memo, files.index}) {
        if (!path) continue;
        try {
            limit += 2 * env.OpenReadable(*path)->Size();
        } catch (const ESystemError&) {
        }
    }
    return limit;
}

// The files a failed commit wrote get their old bytes back, whatever the
// others are. One that is no longer the library's own (a link put in its
// place) was not written through, nor may it be now.
void RollBackWritten(const LibraryFiles& files, const std::vector<const JournalFile*>& written,
                     const std::string& journalPath, Env& env)
{
    for (const JournalFile* f : written) {
        const std::string path = *files.PathOf(f->role);
        if (Inspect(env, path, *f) == FileState::kPartly) Restore(env, path, *f);
    }
    RemoveJournal(env, journalPath);
}

}  // namespace

std::optional<std::string> LibraryFiles::PathOf(FileRole role) const
{
    switch (role) {
    case FileRole::kTable: return table;
    case FileRole::kMemo: return memo;
    case FileRole::kIndex: return index;
    }
    return std::nullopt;
}

std::string JournalPathFor(const std::string& tablePath) { return tablePath + "-journal"; }

std::vector<std::string> JournalsSetAsideFor(const std::string& tablePath, Env& env)
{
    const std::string setAside = FileNameOfPath(JournalPathFor(tablePath)) + std::string(kSetAsideSuffix);
    std::vector<std::string> names;
    try {
        for (std::string& name : env.ListFolder(FolderOfPath(tablePath))) {
            if (name.compare(0, setAside.size(), setAside) != 0) continue;
            const std::string_view number = std::string_view(name).substr(setAside.size());
            // ".foreign", or ".foreign-<n>" as a second one is named
            if (number.empty() ||
                (number.size() > 1 && number[0] == '-' &&
                 std::all_of(number.begin() + 1, number.end(), [](char c) { return c >= '0' && c <= '9'; })))
                names.push_back(std::move(name));
        }
    } catch (const ESystemError&) {
    }
    std::sort(names.begin(), names.end());
    return names;
}

Recovery RecoverFromJournal(const LibraryFiles& files, Env& env)
{
    const std::string journalPath = JournalPathFor(files.table);
    // A link that names nothing is a journal that is not a plain file too:
    // left there, it would make every change fail at its own journal.
    if (!env.EntryExists(journalPath)) return {};
    if (!env.IsPlainFile(journalPath)) return SetAsideForeign(env, files, journalPath);
    std::string bytes;
    try {
        const auto file = env.OpenReadable(journalPath);
        if (file->Size() > JournalSizeLimit(files, env))
            return SetAside(env, files, journalPath, Recovery::Outcome::kSetAside,
                            "it has " + std::to_string(file->Size()) +
                                " bytes, more than any change of these files could need, so it is not a journal of "
                                "this program and was not read");
        bytes.resize(static_cast<size_t>(file->Size()));
        bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
    } catch (const ESystemError&) {
        return SetAsideForeign(env, files, journalPath);
    }
    const auto journal = ParseJournal(bytes);
    if (!journal) {
        // Cut short before it was sealed, so never acted on: the files are as before.
        if (WasNeverSealed(bytes)) {
            TryRemoveJournal(env, journalPath);
            return {Recovery::Outcome::kDiscarded, {}, {}};
        }
        if (!HasJournalMagic(bytes)) return SetAsideForeign(env, files, journalPath);
        return SetAside(env, files, journalPath, Recovery::Outcome::kUnreadable,
                        "it is damaged and cannot be read, so the change it guarded could not be undone");
    }

    std::vector<FileState> states;
    for (const JournalFile& f : *journal) {
        const auto path = files.PathOf(f.role);
        states.push_back(path ? Inspect(env, *path, f) : FileState::kForeign);
        if (states.back() == FileState::kForeign) return SetAsideForeign(env, files, journalPath);
    }
    if (std::all_of(states.begin(), states.end(), [](FileState s) { return s == FileState::kOld; })) {
        TryRemoveJournal(env, journalPath);
        return {Recovery::Outcome::kDiscarded, {}, {}};
    }
    try {
        for (size_t i = 0; i < journal->size(); ++i)
            if (states[i] == FileState::kPartly) Restore(env, *files.PathOf((*journal)[i].role), (*journal)[i]);
    } catch (const ESystemError& e) {
        // A medium that cannot be written: whatever was restored, each byte
        // is still old or new, and the journal stays to finish it elsewhere.
        return {Recovery::Outcome::kReadAsBefore,
                files.table + ": the journal of an unfinished change (\"" + FileNameOfPath(journalPath) +
                    "\") lies beside the table, but the library's files cannot be written here (" + e.Reason() +
                    "), so the change was not undone in them. The songs are read as they were before that change, "
                    "and nothing was written. Open the library from a writable disk to undo the change for good.",
                std::move(*journal)};
    }
    RemoveJournal(env, journalPath);
    return {Recovery::Outcome::kRolledBack, {}, {}};
}

void CommitChanges(const LibraryFiles& files, const std::vector<FileChange>& changes, Env& env)
{
    Journal journal;
    for (const FileChange& c : changes)
        if (c.before != c.after) journal.push_back(DescribeChange(c.role, c.before, c.after));
    if (journal.empty()) return;

    const std::string journalPath = JournalPathFor(files.table);
    const std::string bytes = EncodeJournal(journal);
    env.CreateNewFile(journalPath, bytes);
    std::vector<const JournalFile*> written;
    try {
        env.Sync(journalPath);
        env.WriteAt(journalPath, kJournalSealOffset, JournalSeal(bytes.size()));
        env.Sync(journalPath);
        env.SyncFolder(FolderOfPath(journalPath));
        for (const JournalFile& f : journal) {
            const std::string path = *files.PathOf(f.role);
            written.push_back(&f);
            for (const JournalRegion& r : f.regions)
                if (!r.after.empty()) env.WriteAt(path, r.offset, r.after);
            if (f.sizeAfter < f.sizeBefore) env.Resize(path, f.sizeAfter);
            env.Sync(path);
        }
    } catch (...) {
        try {
            RollBackWritten(files, written, journalPath, env);
        } catch (...) {
            // The journal stays hot; the next open rolls it back.
        }
        throw;
    }
    RemoveJournal(env, journalPath);
}

}  // namespace paradox
