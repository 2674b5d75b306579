#include "library/paradox/LibraryBackup.h"

#include "library/paradox/TableError.h"
#include "os/Env.h"
#include "os/Path.h"
#include "os/TemporaryFiles.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <set>

namespace paradox {
namespace {

// Where the backups go, inside the documents folder, one level per entry.
constexpr const char* kBackupsFolders[] = {"Tessaline", "Backups"};
// A folder name may have 255 bytes on Linux, 255 characters on Windows; the
// date (19), the numbering and the space between leave plenty for this.
constexpr size_t kMaxLibraryNameBytes = 100;
constexpr int kMaxNumber = kMaxBackupNumber;

// The tables backed up in this process, by absolute path.
std::mutex backedUpMutex;
std::set<std::string> backedUp;
// The copies begun in this process, which number their temporary names.
uint64_t copiesBuilt = 0;

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `name` cut to at most `limit` bytes without splitting a UTF-8 character,
// and without the spaces and dots at its end that Windows drops from names.
std::string ShortenedName(std::string name, size_t limit)
{
    if (name.size() > limit) {
        size_t end = limit;
        while (end > 0 && IsUtf8Continuation(name[end])) --end;
        name.resize(end);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    return name;
}

std::string LibraryName(const std::string& tablePath)
{
    std::string name = FileNameOfPath(FolderOfPath(tablePath));
    if (name.empty() || name == "." || name == "..") {
        name = FileNameOfPath(tablePath);
        name = name.substr(0, name.rfind('.'));
    }
    return ShortenedName(name, kMaxLibraryNameBytes);
}

// Makes `folder` unless it exists; its parent must exist.
bool MakeFolder(Env& env, const std::string& folder)
{
    return env.FolderExists(folder) || env.CreateFolder(folder) || env.FolderExists(folder);
}

// Removes a copy that did not become a backup: its files, then its folder.
// What cannot be removed now goes with a later backup, once this process
// has ended.
void RemoveCopy(Env& env, const std::string& folder)
{
    try {
        for (const std::string& name : env.ListFolder(folder)) env.Remove(JoinPath(folder, name));
        env.RemoveFolder(folder);
    } catch (const ESystemError&) {
    }
}

// The copies in `backups` left under their temporary names by processes that
// no longer run (killed while copying), as the run removes its abandoned
// temporary song files. Only folders of their own: never through a link.
void RemoveAbandonedCopies(Env& env, const std::string& backups)
{
    std::vector<std::string> names;
    try {
        names = env.ListFolder(backups);
    } catch (const ESystemError&) {
        return;
    }
    for (const std::string& name : names) {
        const auto processId = TemporaryFileProcess(name);
        if (!processId || env.IsProcessRunning(*processId)) continue;
        const std::string folder = JoinPath(backups, name);
        if (env.IsPlainFolder(folder)) RemoveCopy(env, folder);
    }
}

}  // namespace

std::string BackupTimeStamp(const LocalTime& time)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d.%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
    return stamp;
}

std::string BackupFolderName(const LocalTime& time, const std::string& tablePath)
{
    const std::string stamp = BackupTimeStamp(time);
    const std::string library = LibraryName(tablePath);
    return library.empty() ? stamp : stamp + (" " + library);
}

std::string BackupsFolder(Env& env)
{
    std::string folder = env.DocumentsFolder();
    if (folder.empty()) return folder;
    for (const char* level : kBackupsFolders) folder = JoinPath(folder, level);
    return folder;
}

std::string BackUpBeforeFirstChange(const std::string& tablePath, const std::vector<LibraryFile>& files, Env& env)
{
    const std::string table = AbsolutePath(tablePath, env.CurrentFolder());
    const std::lock_guard<std::mutex> lock(backedUpMutex);
    if (backedUp.count(table) > 0) return {};
    const auto refuse = [&](const std::string& why) {
        ThrowTableError(tablePath, "the table was not changed, because a copy of the library could not be made "
                                   "before the first change: " +
                                       why);
    };

    std::string backups = env.DocumentsFolder();
    if (backups.empty()) refuse("the user's documents folder, where the copy goes, is not known");
    if (!MakeFolder(env, backups)) refuse("the folder \"" + backups + "\" cannot be created");
    for (const char* level : kBackupsFolders) {
        backups = JoinPath(backups, level);
        if (!MakeFolder(env, backups)) refuse("the folder \"" + backups + "\" cannot be created");
    }

    RemoveAbandonedCopies(env, backups);

    // Built under a temporary name, and given its real name only once every
    // file in it is whole and on the disk: a process killed halfway leaves
    // no folder under a backup's name that the notices could send the user
    // to, only a temporary one, which the next backup removes.
    std::string building;
    for (int attempt = 0;; ++attempt) {
        building = JoinPath(backups, TemporaryFileName(env.ProcessId(), ++copiesBuilt));
        if (env.CreateFolder(building)) break;
        if (!env.Exists(building) || attempt >= kMaxNumber) refuse("the folder \"" + building + "\" cannot be created");
    }
    try {
        for (const LibraryFile& file : files) {
            const std::string copy = JoinPath(building, file.name);
            env.CreateNewFile(copy, file.bytes);
            env.Sync(copy);
        }
        env.SyncFolder(building);
    } catch (const ESystemError& e) {
        RemoveCopy(env, building);
        refuse(e.what());
    }

    // A name of its own, never one that is there already: an earlier backup
    // is never mixed with or overwritten by this one.
    const std::string name = JoinPath(backups, BackupFolderName(env.Now(), table));
    std::string folder = name;
    for (int number = 2;; ++number) {
        try {
            env.Rename(building, folder);
            break;
        } catch (const ESystemError& e) {
            if (env.EntryExists(folder) && number <= kMaxNumber) {
                folder = name + " (" + std::to_string(number) + ")";
                continue;
            }
            RemoveCopy(env, building);
            if (number > kMaxNumber) refuse("there are too many folders named \"" + name + "\" already");
            refuse(e.what());
        }
    }
    try {
        env.SyncFolder(backups);
    } catch (const ESystemError& e) {
        // The copy is whole, but its name may not outlast a power cut.
        refuse(e.what());
    }
    backedUp.insert(table);
    return folder;
}

}  // namespace paradox
