#include "os/Path.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

#ifdef _WIN32

// Windows' paths are split by hand: std::filesystem takes "\\?\" for a
// server's name, so it would cut "\\?\C:\Songs.DB" to the volume
// "\\?\C:", which is not the drive's root folder.
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool HasDrive(std::string_view path, size_t at)
{
    return path.size() >= at + 2 && IsDriveLetter(path[at]) && path[at + 1] == ':';
}

// The end of the first `count` parts after `from`, each with the separator
// that follows it (or the end of the text).
size_t AfterParts(std::string_view path, size_t from, int count)
{
    size_t at = from;
    for (int i = 0; i < count && at < path.size(); ++i) {
        while (at < path.size() && !IsPathSeparator(path[at])) ++at;
        if (at < path.size()) ++at;
    }
    return at;
}

constexpr std::string_view kLongPrefix = "\\\\?\\";
constexpr std::string_view kLongNetworkPrefix = "\\\\?\\UNC\\";

// How many bytes at the start of `path` name its root, with the separator
// after it: "C:\" (3), "C:" (2, the drive's current folder), "\" (1, the
// current drive's root), "\\server\share\", "\\?\C:\",
// "\\?\UNC\server\share\", "\\?\Volume{...}\"; 0 for a relative path.
size_t RootLength(std::string_view path)
{
    if (path.substr(0, kLongNetworkPrefix.size()) == kLongNetworkPrefix)
        return AfterParts(path, kLongNetworkPrefix.size(), 2);
    if (path.substr(0, kLongPrefix.size()) == kLongPrefix) {
        if (HasDrive(path, kLongPrefix.size())) return std::min(path.size(), kLongPrefix.size() + 3);
        return AfterParts(path, kLongPrefix.size(), 1);
    }
    if (path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1])) return AfterParts(path, 2, 2);
    if (HasDrive(path, 0)) return path.size() > 2 && IsPathSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsPathSeparator(path[0]) ? 1 : 0;
}

// The root without the separator that ends it ("C:", "\\server\share").
std::string_view RootName(std::string_view path)
{
    std::string_view root = path.substr(0, RootLength(path));
    if (!root.empty() && IsPathSeparator(root.back())) root.remove_suffix(1);
    return root;
}

// The end of the folder part of `path`: just past its last separator beyond
// the root, else the end of the root.
size_t FolderPartEnd(std::string_view path)
{
    const size_t root = RootLength(path);
    size_t end = path.size();
    while (end > root && !IsPathSeparator(path[end - 1])) --end;
    return end;
}

}  // namespace

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string FolderOfPath(const std::string& path)
{
    const size_t root = RootLength(path);
    size_t end = path.size();
    // A trailing separator belongs to the folder itself.
    if (end > root && IsPathSeparator(path[end - 1])) {
        while (end > root && IsPathSeparator(path[end - 1])) --end;
        return path.substr(0, std::max(end, root));
    }
    end = FolderPartEnd(path);
    while (end > root && IsPathSeparator(path[end - 1])) --end;
    if (end > root) return path.substr(0, end);
    return root > 0 ? path.substr(0, root) : ".";
}

std::string FileNameOfPath(const std::string& path) { return path.substr(FolderPartEnd(path)); }

std::string JoinPath(const std::string& folder, const std::string& name)
{
    // A name with a drive or a server of its own stands alone; one that
    // starts at a drive's root goes to the root of the folder's drive.
    const size_t nameRoot = RootLength(name);
    if (nameRoot == 1) return std::string(RootName(folder)) + name;
    if (nameRoot > 0) return name;
    if (folder.empty()) return name;
    if (IsPathSeparator(folder.back()) || folder.back() == ':') return folder + name;
    return folder + '\\' + name;
}

std::string SiblingPath(const std::string& path, const std::string& name)
{
    return path.substr(0, FolderPartEnd(path)) + name;
}

// A drive with its root, a server's share or the long form; "C:x" and "\x"
// depend on the current folder of a drive.
bool IsAbsolutePath(const std::string& path)
{
    const size_t root = RootLength(path);
    return root > 2 || (root == 2 && IsPathSeparator(path[0]));
}

#else

// Linux: "/" alone separates; std::filesystem's rules are the system's.
bool IsPathSeparator(char c) { return c == '/'; }

std::string FolderOfPath(const std::string& path)
{
    const fs::path p(path);
    // A bare name, or "a/" whose folder is "a" itself: the lexical parent
    // gives "" and "a"; a name in the root keeps its root.
    if (!p.has_relative_path() && p.has_root_path()) return p.string();
    const fs::path parent = p.parent_path();
    return parent.empty() ? "." : parent.string();
}

std::string FileNameOfPath(const std::string& path) { return fs::path(path).filename().string(); }

std::string JoinPath(const std::string& folder, const std::string& name) { return (fs::path(folder) / name).string(); }

std::string SiblingPath(const std::string& path, const std::string& name)
{
    return (fs::path(path).parent_path() / name).string();
}

bool IsAbsolutePath(const std::string& path) { return fs::path(path).is_absolute(); }

#endif

std::string ParentPartOfPath(const std::string& path)
{
    const auto last = std::find_if(path.rbegin(), path.rend(), IsPathSeparator);
    return std::string(path.begin(), last.base());
}

std::string WithTrailingSeparator(const std::string& folder)
{
    if (!folder.empty() && IsPathSeparator(folder.back())) return folder;
    return folder + static_cast<char>(fs::path::preferred_separator);
}

std::string AbsolutePath(const std::string& path, const std::string& currentFolder)
{
    if (path.empty() || IsAbsolutePath(path)) return path;
    return JoinPath(currentFolder, path);
}

std::string SiblingFileName(const std::string& path, std::string_view extension)
{
    // Only the last extension goes: "Songs.2009.DB" becomes "Songs.2009.MB".
    std::string name = FileNameOfPath(path);
    if (const auto dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
    return name + std::string(extension);
}

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [&](char x, char y) { return lower(x) == lower(y); });
}
