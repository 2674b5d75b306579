#include "platform/paradox/RollbackJournal.h"

#include "platform/Env.h"
#include "platform/Path.h"

#include <algorithm>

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

Recovery SetAside(Env& env, const LibraryFiles& files, const std::string& journalPath)
{
    std::string aside = journalPath + ".foreign";
    for (int n = 2; env.Exists(aside); ++n) aside = journalPath + ".foreign-" + std::to_string(n);
    std::string what;
    try {
        env.Rename(journalPath, aside);
        what = "it was moved to \"" + FileNameOfPath(aside) + "\"";
    } catch (const ESystemError& e) {
        what = "it could not be moved aside (" + e.Reason() + ") and is ignored";
    }
    return {Recovery::Outcome::kSetAside,
            files.table + ": the journal of an unfinished change (\"" + FileNameOfPath(journalPath) +
                "\") lies beside the table, but it does not belong to these files (they were replaced or changed "
                "since, or it is not a journal of this program), so it was not applied; " + what};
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

Recovery RecoverFromJournal(const LibraryFiles& files, Env& env)
{
    const std::string journalPath = JournalPathFor(files.table);
    if (!env.Exists(journalPath)) return {};
    std::string bytes;
    try {
        bytes = ReadWholeFile(env, journalPath);
    } catch (const ESystemError&) {
        return SetAside(env, files, journalPath);
    }
    const auto journal = ParseJournal(bytes);
    if (!journal) {
        // Cut short while it was written, so never acted on: the files are as before.
        if (!LooksLikeTornJournal(bytes)) return SetAside(env, files, journalPath);
        TryRemoveJournal(env, journalPath);
        return {Recovery::Outcome::kDiscarded, {}};
    }

    std::vector<FileState> states;
    for (const JournalFile& f : *journal) {
        const auto path = files.PathOf(f.role);
        states.push_back(path ? Inspect(env, *path, f) : FileState::kForeign);
        if (states.back() == FileState::kForeign) return SetAside(env, files, journalPath);
    }
    if (std::all_of(states.begin(), states.end(), [](FileState s) { return s == FileState::kOld; })) {
        TryRemoveJournal(env, journalPath);
        return {Recovery::Outcome::kDiscarded, {}};
    }
    for (size_t i = 0; i < journal->size(); ++i)
        if (states[i] == FileState::kPartly) Restore(env, *files.PathOf((*journal)[i].role), (*journal)[i]);
    RemoveJournal(env, journalPath);
    return {Recovery::Outcome::kRolledBack, {}};
}

void CommitChanges(const LibraryFiles& files, const std::vector<FileChange>& changes, Env& env)
{
    Journal journal;
    for (const FileChange& c : changes)
        if (c.before != c.after) journal.push_back(DescribeChange(c.role, c.before, c.after));
    if (journal.empty()) return;

    const std::string journalPath = JournalPathFor(files.table);
    env.CreateNewFile(journalPath, EncodeJournal(journal));
    try {
        env.Sync(journalPath);
        env.SyncFolder(FolderOfPath(journalPath));
        for (const JournalFile& f : journal) {
            const std::string path = *files.PathOf(f.role);
            for (const JournalRegion& r : f.regions)
                if (!r.after.empty()) env.WriteAt(path, r.offset, r.after);
            if (f.sizeAfter < f.sizeBefore) env.Resize(path, f.sizeAfter);
            env.Sync(path);
        }
    } catch (...) {
        try {
            RecoverFromJournal(files, env);
        } catch (...) {
            // The journal stays hot; the next open rolls it back.
        }
        throw;
    }
    RemoveJournal(env, journalPath);
}

}  // namespace paradox
