// Symbolic links for the tests of the rule that the write-back never writes
// through one. On Windows a link is a reparse point, and Wine 8 cannot make
// one: its CreateSymbolicLinkW reports success and makes nothing. Tests skip
// what needs a link where the system cannot make it, and say so.
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

// Makes `link` a symbolic link to the file `target` (which need not exist);
// false when this system cannot make one.
inline bool MakeSymbolicLink(const std::string& target, const std::string& link)
{
#ifdef _WIN32
    const std::filesystem::path from = std::filesystem::u8path(link), to = std::filesystem::u8path(target);
    // Unprivileged creation needs Windows 10's developer mode; without it, or
    // on an older Windows, the plain call (which needs the right to make links).
    constexpr DWORD kAllowUnprivileged = 0x2;
    if (!::CreateSymbolicLinkW(from.c_str(), to.c_str(), kAllowUnprivileged) &&
        !::CreateSymbolicLinkW(from.c_str(), to.c_str(), 0))
        return false;
    const DWORD attributes = ::GetFileAttributesW(from.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    std::filesystem::create_symlink(target, link);
    return true;
#endif
}

// Whether `path` is a symbolic link itself (on Windows: a reparse point).
inline bool IsSymbolicLink(const std::string& path)
{
#ifdef _WIN32
    const DWORD attributes = ::GetFileAttributesW(std::filesystem::u8path(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
    return std::filesystem::is_symlink(path);
#endif
}

// For GTEST_SKIP() where MakeSymbolicLink failed.
inline const char* const kNoSymbolicLinks =
    "this system cannot make symbolic links (Wine 8 pretends to and makes none)";
