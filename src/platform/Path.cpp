#include "platform/Path.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Our paths are UTF-8. On Windows a path made from or turned into a narrow
// string would pass through the ANSI code page and lose every character it
// lacks, so there the path goes through char8_t; on Linux the bytes are the
// path already.
fs::path FsPath(const std::string& path)
{
#ifdef _WIN32
    return fs::path(std::u8string(path.begin(), path.end()));
#else
    return fs::path(path);
#endif
}

std::string Text(const fs::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

}  // namespace

// Windows takes "/" as well as its own "\".
bool IsPathSeparator(char c) { return c == '/' || c == static_cast<char>(fs::path::preferred_separator); }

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
    const fs::path p = FsPath(path);
    // A bare name, or "a/" whose folder is "a" itself: the lexical parent
    // gives "" and "a"; a name in the root keeps its root.
    if (!p.has_relative_path() && p.has_root_path()) return Text(p);
    const fs::path parent = p.parent_path();
    return parent.empty() ? "." : Text(parent);
}

std::string FileNameOfPath(const std::string& path) { return Text(FsPath(path).filename()); }

std::string JoinPath(const std::string& folder, const std::string& name) { return Text(FsPath(folder) / FsPath(name)); }

std::string SiblingPath(const std::string& path, const std::string& name)
{
    return Text(FsPath(path).parent_path() / FsPath(name));
}

bool IsAbsolutePath(const std::string& path) { return FsPath(path).is_absolute(); }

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
