#include "app/ReplacedSongFiles.h"

#include "library/paradox/LibraryBackup.h"
#include "os/Env.h"
#include "os/Path.h"

namespace {

constexpr const char* kFolderSuffix = " replaced song files";

[[noreturn]] void Refuse(const std::string& path, const std::string& why)
{
    throw EInOutError("The song file \"" + path +
                      "\" was not replaced, because a copy of it could not be made first: " + why);
}

}  // namespace

std::string ReplacedSongFiles::MakeFolder(Env& env, const std::string& path)
{
    std::string backups = env.DocumentsFolder();
    if (backups.empty()) Refuse(path, "the user's documents folder, where the copy goes, is not known");
    const auto make = [&](const std::string& folder) {
        if (!env.FolderExists(folder) && !env.CreateFolder(folder) && !env.FolderExists(folder))
            Refuse(path, "the folder \"" + folder + "\" cannot be created");
    };
    make(backups);
    backups = JoinPath(backups, "Tessaline");
    make(backups);
    backups = paradox::BackupsFolder(env);
    make(backups);

    // A folder of its own, never one that is there already: an earlier
    // run's copies are never mixed with or overwritten by this one's.
    const std::string name = JoinPath(backups, paradox::BackupTimeStamp(env.Now()) + kFolderSuffix);
    std::string folder = name;
    for (int number = 2; !env.CreateFolder(folder); ++number) {
        if (!env.EntryExists(folder)) Refuse(path, "the folder \"" + folder + "\" cannot be created");
        if (number > paradox::kMaxBackupNumber)
            Refuse(path, "there are too many folders named \"" + name + "\" already");
        folder = name + " (" + std::to_string(number) + ")";
    }
    try {
        env.SyncFolder(backups);
    } catch (const ESystemError& e) {
        Refuse(path, e.what());
    }
    return folder;
}

void ReplacedSongFiles::Write(Env& env, const std::string& path, const std::string& bytes)
{
    lastCopy_.clear();
    lastUnchanged_ = false;
    // Only a file of its own holds something to lose: replacing a symbolic
    // link replaces the link, never what it names, and anything else
    // (a folder) is refused by the write itself.
    if (env.IsPlainFile(path)) {
        std::string old;
        try {
            old = ReadWholeFile(env, path);
        } catch (const ESystemError& e) {
            Refuse(path, e.what());
        }
        if (old == bytes) {
            lastUnchanged_ = true;
            return;
        }
        if (folder_.empty()) folder_ = MakeFolder(env, path);
        const std::string copy = JoinPath(folder_, FileNameOfPath(path));
        try {
            env.CreateNewFile(copy, old);
            env.Sync(copy);
            env.SyncFolder(folder_);
        } catch (const ESystemError& e) {
            Refuse(path, e.what());
        }
        lastCopy_ = copy;
    }
    env.ReplaceFileContents(path, bytes);
}
