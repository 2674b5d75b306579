// Text between the program and Windows' "W" functions: the program keeps
// texts and paths in UTF-8, the system takes and gives UTF-16 (wchar_t),
// because the narrow "A" functions would squeeze every name through the ANSI
// code page and lose the characters it lacks. The grid's and the edit's
// texts are UTF-16 already (char16_t), which on Windows is wchar_t's size.
// Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are UTF-16 code units");

// UTF-8 to the system's UTF-16.
inline std::wstring Wide(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

// The system's UTF-16 to UTF-8.
inline std::string Utf8(std::wstring_view wide)
{
    if (wide.empty()) return {};
    const int size = static_cast<int>(wide.size());
    const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
    return utf8;
}

// The same UTF-16 code units as the system's wide characters, and back.
inline std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }
inline std::u16string Utf16(std::wstring_view wide) { return std::u16string(wide.begin(), wide.end()); }
