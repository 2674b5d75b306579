// Paths as text: splitting, joining and telling absolute from relative, by
// this system's rules, so that no caller writes its own separator test. On
// Windows a path may start with a drive ("C:\", "C:"), a server's share
// ("\\server\share\") or the long form ("\\?\C:\", "\\?\UNC\..."), and
// splitting and joining keep that root whole. Nothing here touches the disk.
#pragma once

#include <string>
#include <string_view>

// Whether `c` separates folders on this system: "/" on Linux; "\" and "/"
// on Windows.
bool IsPathSeparator(char c);

// Everything up to and including the last separator; empty when there is none.
std::string ParentPartOfPath(const std::string& path);

// `folder` ending in a separator: one is added unless it is there ("" gives
// the separator alone).
std::string WithTrailingSeparator(const std::string& folder);

// The folder that holds `path`: "." for a bare name, the root for a name in
// the root ("/a" gives "/"). A trailing separator belongs to the folder
// itself ("a/b/" gives "a/b").
std::string FolderOfPath(const std::string& path);

// The last part of `path`, after its last separator ("" when it ends in one).
std::string FileNameOfPath(const std::string& path);

// `name` inside `folder`.
std::string JoinPath(const std::string& folder, const std::string& name);

// Whether `path` names the same place from any current folder.
bool IsAbsolutePath(const std::string& path);

// `path` made absolute against `currentFolder`; an absolute or empty path
// stays as it is.
std::string AbsolutePath(const std::string& path, const std::string& currentFolder);

// The path of the entry `name` in the folder of `path`, spelled as `path`
// is: "Songs.DB" and "SongWords.db" give "SongWords.db", "/a/Songs.DB" gives
// "/a/SongWords.db".
std::string SiblingPath(const std::string& path, const std::string& name);

// `path`'s file name with `extension` (".MB") in place of its own.
std::string SiblingFileName(const std::string& path, std::string_view extension);

// Equality without regard to the case of the ASCII letters only, for names
// that are plain ASCII by convention: file names we look for, locale names.
bool SameIgnoringAsciiCase(std::string_view a, std::string_view b);
