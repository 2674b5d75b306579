#include "library/paradox/LibraryBackup.h"

#include "library/paradox/TableError.h"
#include "os/Env.h"
#include "os/Path.h"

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
// How many backups of the same second and library are told apart by " (n)".
constexpr int kMaxNumber = 999;

// The tables backed up in this process, by absolute path.
std::mutex backedUpMutex;
std::set<std::string> backedUp;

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

}  // namespace

std::string BackupFolderName(const LocalTime& time, const std::string& tablePath)
{
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d.%02d", time.year, time.month, time.day, time.hour,
                  time.minute, time.second);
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

    // A folder of its own, never one that is there already: an earlier
    // backup is never mixed with or overwritten by this one.
    const std::string name = JoinPath(backups, BackupFolderName(env.Now(), table));
    std::string folder = name;
    for (int number = 2; !env.CreateFolder(folder); ++number) {
        if (!env.Exists(folder)) refuse("the folder \"" + folder + "\" cannot be created");
        if (number > kMaxNumber) refuse("there are too many folders named \"" + name + "\" already");
        folder = name + " (" + std::to_string(number) + ")";
    }

    std::vector<std::string> written;
    try {
        for (const LibraryFile& file : files) {
            const std::string copy = JoinPath(folder, file.name);
            env.CreateNewFile(copy, file.bytes);
            written.push_back(copy);
            env.Sync(copy);
        }
        env.SyncFolder(folder);
        env.SyncFolder(backups);
    } catch (const ESystemError& e) {
        // Half a copy must not pass for a backup.
        for (const std::string& copy : written) {
            try {
                env.Remove(copy);
            } catch (const ESystemError&) {
            }
        }
        refuse(e.what());
    }
    backedUp.insert(table);
    return folder;
}

}  // namespace paradox
