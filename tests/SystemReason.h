// The system's own text for a failure, as the program reports it after
// 'Cannot create file "..." ': strerror's on Linux, FormatMessage's on
// Windows. Windows and Wine word theirs differently ("Access is denied." and
// "Access denied."), so a test asks the system instead of pinning one.
#pragma once

#include <string>

// Windows' codes for the failures the tests provoke.
enum WindowsError : unsigned long {
    kWindowsPathNotFound = 3,
    kWindowsAccessDenied = 5,
    kWindowsSharingViolation = 32,
};

#ifdef _WIN32

#include <windows.h>

inline std::string SystemReason(const char* /*posixText*/, WindowsError error)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer, length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr,
                          nullptr);
    return utf8;
}

#else

inline std::string SystemReason(const char* posixText, WindowsError /*error*/) { return posixText; }

#endif
