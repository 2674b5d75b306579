/*
 * Finds EasyWorship's library folders and song table on disk through an Env, matching names
 * without regard to ASCII case but keeping the disk's own spelling. NamesIn lists a folder sorted
 * and treats a listing failure as an empty folder, so every search below skips what cannot be read
 * instead of failing. FolderBelow walks a fixed chain of names down from a folder;
 * LibraryFoldersOfProfile applies it to each version folder of a profile, highest version first,
 * then to the profile itself. WindowsDrivesOnThisComputer gathers Wine C: drives and mounted
 * volumes as candidate roots, each path once.
 */
#include "library/EasyWorshipFolders.h"

#include "os/Path.h"

#include <algorithm>
#include <cctype>

namespace {

std::vector<std::string> NamesIn(Env& env, const std::string& folder)
{
    try {
        std::vector<std::string> names = env.ListFolder(folder);
        // Sorting makes the order fixed, so the first of several case spellings that FolderBelow
        // picks is the same on each run.
        std::sort(names.begin(), names.end());
        return names;
    } catch (const std::exception&) {
        return {};
    }
}

// "v6.1" gives {6, 1}.
std::vector<int> VersionNumbers(std::string_view name)
{
    std::vector<int> numbers;
    // -1 marks that no digit run is open; a non-digit closes a run, so "v10b2" gives {10, 2}.
    int number = -1;
    // Callers pass names IsVersionFolder accepted, so skipping the first character skips the 'v'.
    for (char c : name.substr(1)) {
        if (std::isdigit(static_cast<unsigned char>(c))) {
            number = std::max(number, 0) * 10 + (c - '0');
            // The cap keeps a long digit run from overflowing int; all larger numbers compare
            // equal.
            if (number > 99999) number = 99999;
        } else if (number >= 0) {
            numbers.push_back(number);
            number = -1;
        }
    }
    if (number >= 0) numbers.push_back(number);
    return numbers;
}

// Wine keeps each prefix's C: drive in "drive_c".
constexpr std::string_view kWineDriveC = "drive_c";

}  // namespace

std::vector<std::string> Children(Env& env, const std::string& folder, std::string_view name)
{
    std::vector<std::string> children;
    for (const std::string& entry : NamesIn(env, folder)) {
        if (!SameIgnoringAsciiCase(entry, name)) continue;
        const std::string path = JoinPath(folder, entry);
        // A plain file that has the name is skipped: only folders count.
        if (env.FolderExists(path)) children.push_back(path);
    }
    return children;
}

std::vector<std::string> Subfolders(Env& env, const std::string& folder)
{
    std::vector<std::string> folders;
    for (const std::string& entry : NamesIn(env, folder)) {
        const std::string path = JoinPath(folder, entry);
        if (env.FolderExists(path)) folders.push_back(path);
    }
    return folders;
}

std::optional<std::string> FolderBelow(Env& env, const std::string& folder, std::span<const std::string_view> names)
{
    std::string at = folder;
    for (std::string_view name : names) {
        // If the disk holds only "documents", the exact "<at>/Documents" is not among `found`, so
        // found.front() "<at>/documents" is taken; with neither, the walk ends with nullopt.
        const std::string exact = JoinPath(at, std::string(name));
        const std::vector<std::string> found = Children(env, at, name);
        // The disk's own spelling: on Windows the exact one exists whatever
        // the case on the disk, and a path shown to the user should be the
        // disk's. A folder that can be entered but not listed is taken as named.
        if (std::find(found.begin(), found.end(), exact) != found.end() || (found.empty() && env.FolderExists(exact)))
            at = exact;
        else if (!found.empty())
            at = found.front();
        else
            return std::nullopt;
    }
    return at;
}

std::optional<std::string> SongTableIn(Env& env, const std::string& folder)
{
    const std::vector<std::string> names = NamesIn(env, folder);
    // "Songs.DB" of EasyWorship 2009 is the exact name there; any other case
    // is taken when it is the only one.
    for (std::string_view exact : {std::string_view("Songs.DB"), kSongTableName}) {
        if (std::find(names.begin(), names.end(), exact) == names.end()) continue;
        const std::string path = JoinPath(folder, std::string(exact));
        // An exact name that is a folder is skipped and the next candidate is tried.
        if (env.IsPlainFile(path) || !env.FolderExists(path)) return path;
    }
    std::optional<std::string> only;
    for (const std::string& name : names) {
        if (!SameIgnoringAsciiCase(name, kSongTableName)) continue;
        // Two spellings of the table name make the choice ambiguous, so nothing is returned.
        if (only) return std::nullopt;
        only = JoinPath(folder, name);
    }
    // A single match that turns out to be a folder is no table.
    if (only && env.FolderExists(*only)) return std::nullopt;
    return only;
}

bool IsVersionFolder(std::string_view name)
{
    // "v6.1" and "V2" qualify; "v", "vx" and "6.1" do not.
    return name.size() >= 2 && (name[0] == 'v' || name[0] == 'V') && std::isdigit(static_cast<unsigned char>(name[1]));
}

std::vector<std::string> LibraryFoldersOfProfile(Env& env, const std::string& profile)
{
    std::vector<std::string> folders;
    std::vector<std::string> versions;
    for (const std::string& folder : Subfolders(env, profile))
        if (IsVersionFolder(FileNameOfPath(folder))) versions.push_back(folder);
    // Vectors compare element by element, so {6, 1} comes before {6} and {6} before {5, 9};
    // stable_sort keeps equal versions in name order.
    std::stable_sort(versions.begin(), versions.end(), [](const std::string& a, const std::string& b) {
        return VersionNumbers(FileNameOfPath(a)) > VersionNumbers(FileNameOfPath(b));
    });
    for (const std::string& version : versions)
        if (const auto data = FolderBelow(env, version, kDataBelowProfile)) folders.push_back(*data);
    // The profile's own data folder, if any, comes after all version folders.
    if (const auto own = FolderBelow(env, profile, kDataBelowProfile)) folders.push_back(*own);
    return folders;
}

std::vector<std::string> WindowsDrivesOnThisComputer(Env& env, const SystemFolders& system)
{
    std::vector<std::string> drives;
    const auto add = [&](const std::string& drive) {
        if (std::find(drives.begin(), drives.end(), drive) == drives.end()) drives.push_back(drive);
    };
    const std::string home = env.HomeFolder();
    if (!system.winePrefix.empty()) add(JoinPath(system.winePrefix, std::string(kWineDriveC)));
    if (!home.empty()) {
        add(JoinPath(JoinPath(home, ".wine"), std::string(kWineDriveC)));
        const std::string prefixes = JoinPath(home, ".local/share/wineprefixes");
        // Every entry here is taken as a prefix; whether its drive_c exists is left to the caller.
        for (const std::string& name : NamesIn(env, prefixes))
            add(JoinPath(JoinPath(prefixes, name), std::string(kWineDriveC)));
    }
    // "/mnt" is always searched; the per-user media folders only when a user name is known.
    std::vector<std::string> mountFolders = {"/mnt"};
    if (!system.userName.empty()) {
        mountFolders.push_back(JoinPath("/media", system.userName));
        mountFolders.push_back(JoinPath("/run/media", system.userName));
    }
    // Each entry of a mount folder becomes a candidate drive root, folder or not.
    for (const std::string& mounts : mountFolders)
        for (const std::string& name : NamesIn(env, mounts)) add(JoinPath(mounts, name));
    return drives;
}
