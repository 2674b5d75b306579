// A file's last change set to a moment on the user's clock, on Windows: the
// tests that show when a library last changed set it this way, so that the
// text they expect holds in whatever time zone the machine is.
#pragma once

#include <windows.h>

#include <filesystem>
#include <system_error>

inline SYSTEMTIME LocalMoment(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    SYSTEMTIME moment{};
    moment.wYear = year;
    moment.wMonth = month;
    moment.wDay = day;
    moment.wHour = hour;
    moment.wMinute = minute;
    return moment;
}

// Gives `file` the last change `local`; false when it cannot.
inline bool SetLastChange(const std::filesystem::path& file, const SYSTEMTIME& local)
{
    SYSTEMTIME universal{};
    FILETIME moment{};
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) || !SystemTimeToFileTime(&universal, &moment))
        return false;
    HANDLE handle =
        CreateFileW(file.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool set = SetFileTime(handle, nullptr, nullptr, &moment);
    CloseHandle(handle);
    return set;
}

// Every file directly in `folder` last changed at `local` (a library's table
// and its companions, whose newest change is the library's).
inline bool SetLastChangeOfFilesIn(const std::filesystem::path& folder, const SYSTEMTIME& local)
{
    std::error_code error;
    bool all = true;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) all = SetLastChange(entry.path(), local) && all;
    return all && !error;
}
