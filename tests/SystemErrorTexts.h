// The system's own texts for the errors the tests provoke, as the product
// reports them after 'Cannot <what> "<path>". ': POSIX's texts on Linux,
// FormatMessage's on Windows. Windows' texts differ between its languages
// and from Wine's ("Access is denied." and "Access denied."), so there they
// are asked of the system.
#pragma once

#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

enum class SystemErrorKind {
    kNoSuchFile,    // a missing file in an existing folder
    kNoSuchFolder,  // a missing folder on the way to a file
    kFileExists,    // creating what is there already
};

#ifdef _WIN32
// FormatMessage's text for `error`, without the line break it ends with.
inline std::string WindowsErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer, length);
    ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    const int size = static_cast<int>(text.size());
    std::string utf8(static_cast<size_t>(
                         ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}
#endif

inline std::string SystemErrorText(SystemErrorKind kind)
{
#ifdef _WIN32
    switch (kind) {
    case SystemErrorKind::kNoSuchFile: return WindowsErrorText(ERROR_FILE_NOT_FOUND);
    case SystemErrorKind::kNoSuchFolder: return WindowsErrorText(ERROR_PATH_NOT_FOUND);
    case SystemErrorKind::kFileExists: return WindowsErrorText(ERROR_FILE_EXISTS);
    }
#else
    switch (kind) {
    case SystemErrorKind::kNoSuchFile:
    case SystemErrorKind::kNoSuchFolder: return "No such file or directory";
    case SystemErrorKind::kFileExists: return "File exists";
    }
#endif
    return {};
}

// Windows' codes for the failures the tests provoke.
enum WindowsError : unsigned long {
    kWindowsPathNotFound = 3,
    kWindowsAccessDenied = 5,
    kWindowsSharingViolation = 32,
    kWindowsAlreadyExists = 183,
};

// `posixText` on Linux, the system's text for `error` on Windows.
#ifdef _WIN32
inline std::string SystemReason(const char* /*posixText*/, WindowsError error) { return WindowsErrorText(error); }
#else
inline std::string SystemReason(const char* posixText, WindowsError /*error*/) { return posixText; }
#endif
