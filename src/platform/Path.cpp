#include "platform/Path.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

bool IsPathSeparator(char c) { return c == static_cast<char>(fs::path::preferred_separator); }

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
