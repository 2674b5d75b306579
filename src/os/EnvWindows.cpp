// The Env of Windows, with the process's code page, arguments and locale
// order: the core's Win32 calls. Paths are UTF-8
// inside the program and become UTF-16 at each call ("W" functions), because
// the narrow "A" functions would squeeze every name through the ANSI code
// page and lose the characters it lacks.
#include "os/Env.h"
#include "os/SystemCodePage.h"

#include "os/Console.h"
#include "os/LocaleOrder.h"
#include "os/Path.h"
#include "os/TemporaryFiles.h"
#include "os/WideText.h"

#include <io.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

namespace {

// The byte that TryLock locks, far beyond any table's end: Windows' locks
// are mandatory, so a lock on the data itself would stop other programs from
// reading it, where the lock only means to keep out other writers.
constexpr uint64_t kLockByteOffset = 0x40000000;

// Every other program may read, write, rename and delete while we hold a
// file open, as on POSIX; the locks are what coordinate writers.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The system's own text for an error code, in the user's language, without
// the line break Windows ends it with.
std::string SystemErrorText(DWORD error)
{
    wchar_t* buffer = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length != 0 ? std::wstring(buffer, length) : L"Error " + std::to_wstring(error);
    if (buffer != nullptr) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return Utf8(text);
}

[[noreturn]] void Fail(const std::string& what, const std::string& path, DWORD error)
{
    throw ESystemError(what, path, SystemErrorText(error));
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD error)
{
    throw EFCreateError(CannotCreateFileMessage(path, SystemErrorText(error)));
}

// A file handle, closed on every way out.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle()
    {
        if (IsOpen()) ::CloseHandle(handle_);
    }
    Handle(Handle&& other) noexcept : handle_(other.handle_) { other.handle_ = INVALID_HANDLE_VALUE; }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    Handle& operator=(Handle&& other) noexcept
    {
        if (this != &other) {
            if (IsOpen()) ::CloseHandle(handle_);
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE Get() const { return handle_; }
    // Closes now, for the callers that must know whether the close failed.
    bool Close()
    {
        const bool closed = ::CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

Handle Open(const std::string& path, DWORD access, DWORD disposition, DWORD flags)
{
    return Handle(::CreateFileW(Wide(path).c_str(), access, kShareAll, nullptr, disposition, flags, nullptr));
}

// How long a write waits for a file that another program holds for a moment
// (a virus scanner, the search indexer, Lumacant reading a song) before it
// reports the error, and the pause between two tries.
constexpr ULONGLONG kBusyWaitMilliseconds = 2000;
constexpr DWORD kBusyPauseMilliseconds = 50;

// Whether `error` at `path` says that another program holds the file just
// now, so that the same call may succeed a moment later. "Access denied"
// also means a file whose deletion is pending or that is being replaced; a
// read-only file or a folder is refused for good and is not waited for.
bool IsBusy(DWORD error, const std::string& path)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION) return true;
    if (error != ERROR_ACCESS_DENIED) return false;
    const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) == 0;
}

// Runs `attempt` (0 on success, else the system's error code) again while
// the file at `path` is busy, for a bounded time; gives the last outcome,
// which is also left as the thread's last error.
template <typename Attempt>
DWORD RetryWhileBusy(const std::string& path, Attempt attempt)
{
    const ULONGLONG start = ::GetTickCount64();
    DWORD error = attempt();
    while (error != 0 && IsBusy(error, path) && ::GetTickCount64() - start < kBusyWaitMilliseconds) {
        ::Sleep(kBusyPauseMilliseconds);
        error = attempt();
    }
    ::SetLastError(error);
    return error;
}

// Open, waiting a moment for a file that another program holds.
Handle OpenWhenFree(const std::string& path, DWORD access, DWORD disposition, DWORD flags)
{
    Handle handle(INVALID_HANDLE_VALUE);
    RetryWhileBusy(path, [&] {
        handle = Open(path, access, disposition, flags);
        return handle.IsOpen() ? DWORD{0} : ::GetLastError();
    });
    return handle;
}

OVERLAPPED At(uint64_t offset)
{
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}

// Whether an open handle is a file on a disk, not a folder, a device or a
// pipe; with `refuseReparsePoints`, not a reparse point either (a symbolic
// link or junction opened as itself). A handle opened through a link is the
// file it names: that one may still carry the attribute when it is, say, a
// cloud or deduplicated file that a filter serves, and reads fine.
bool IsRegularFile(HANDLE handle, bool refuseReparsePoints)
{
    if (::GetFileType(handle) != FILE_TYPE_DISK) return false;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) return false;
    const DWORD refused = FILE_ATTRIBUTE_DIRECTORY | (refuseReparsePoints ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    return (info.dwFileAttributes & refused) == 0;
}

// The attributes of what `path` names, following a symbolic link; nothing
// when there is nothing there.
std::optional<DWORD> FollowedAttributes(const std::string& path)
{
    const std::wstring wide = Wide(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return attributes;
    // Opening follows the link; backup semantics let a folder open too.
    const Handle handle(
        ::CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!handle.IsOpen() || !::GetFileInformationByHandle(handle.Get(), &info)) return std::nullopt;
    return info.dwFileAttributes;
}

// Opens an existing regular file named directly: never through a symbolic
// link or junction (the reparse point itself is opened and refused, whatever
// its kind: when in doubt, nothing is written), never a folder, device or pipe.
Handle OpenPlain(const std::string& path, DWORD access, const char* what)
{
    Handle handle =
        OpenWhenFree(path, access, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.IsOpen()) Fail(what, path, ::GetLastError());
    if (!IsRegularFile(handle.Get(), true)) throw ESystemError(what, path, "not a file", true);
    return handle;
}

// Writes all of `bytes` at `offset`; 0, else the system's error code.
DWORD WriteAllAt(HANDLE handle, uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        OVERLAPPED at = At(offset);
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(handle, bytes.data(), chunk, &written, &at)) return ::GetLastError();
        bytes.remove_prefix(written);
        offset += written;
    }
    return 0;
}

void WriteAllAt(const std::string& path, HANDLE handle, uint64_t offset, std::string_view bytes)
{
    if (const DWORD error = WriteAllAt(handle, offset, bytes); error != 0) Fail("write", path, error);
}

class WindowsReadableFile final : public ReadableFile {
public:
    WindowsReadableFile(std::string path, Handle handle, uint64_t size)
        : path_(std::move(path)), handle_(std::move(handle)), size_(size)
    {
    }
    const std::string& Path() const override { return path_; }
    uint64_t Size() const override { return size_; }

    size_t ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        auto* dst = static_cast<char*>(out);
        size_t done = 0;
        while (done < count) {
            OVERLAPPED at = At(offset + done);
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(count - done, 1u << 30));
            DWORD n = 0;
            if (!::ReadFile(handle_.Get(), dst + done, chunk, &n, &at)) {
                const DWORD error = ::GetLastError();
                if (error == ERROR_HANDLE_EOF) break;
                Fail("read", path_, error);
            }
            if (n == 0) break;
            done += n;
        }
        return done;
    }

private:
    std::string path_;
    Handle handle_;
    uint64_t size_;
};

class WindowsFileLock final : public FileLock {
public:
    explicit WindowsFileLock(Handle handle) : handle_(std::move(handle)) {}
    ~WindowsFileLock() override
    {
        OVERLAPPED at = At(kLockByteOffset);
        ::UnlockFileEx(handle_.Get(), 0, 1, 0, &at);
    }

private:
    Handle handle_;
};

// Creates a new, uniquely named file in `folder` for writing.
Handle CreateTemporaryBeside(const std::string& folder, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    const int64_t processId = ::GetCurrentProcessId();
    for (;;) {
        tempPath = JoinPath(folder, TemporaryFileName(processId, counter++));
        // As O_EXCL on POSIX: a link of that name, even a dangling one, is an
        // entry that exists, never a way to create a file elsewhere.
        Handle handle = Open(tempPath, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
        if (handle.IsOpen() || ::GetLastError() != ERROR_FILE_EXISTS) return handle;
    }
}

std::string KnownFolder(const KNOWNFOLDERID& id)
{
    wchar_t* path = nullptr;
    std::string folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Utf8(path);
    ::CoTaskMemFree(path);
    while (folder.size() > 3 && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

// Whether Windows is 64-bit, where Program Files has a twin for 32-bit
// programs. A 64-bit program runs only there; a 32-bit one asks whether it
// runs under WOW64, which IsWow64Process (XP SP2 on) answers false for a
// 64-bit process.
bool IsOn64BitWindows()
{
#ifdef _WIN64
    return true;
#else
    BOOL wow64 = FALSE;
    return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
#endif
}

// Program Files of 64-bit programs, seen from a 32-bit or a 64-bit one: the
// shell does not name it to 32-bit programs (FOLDERID_ProgramFilesX64 is
// refused to them), the system's environment does, from Windows 7 on.
std::string NativeProgramFiles()
{
    // Asked first for its length (with the terminator), so that no fixed
    // buffer cuts a folder longer than 260 characters.
    const DWORD needed = ::GetEnvironmentVariableW(L"ProgramW6432", nullptr, 0);
    if (needed == 0) return {};
    std::vector<wchar_t> folder(needed, L'\0');
    const DWORD length = ::GetEnvironmentVariableW(L"ProgramW6432", folder.data(), needed);
    if (length == 0 || length >= needed) return {};
    return Utf8(std::wstring_view(folder.data(), length));
}

// 100-nanosecond steps from 1601-01-01, Windows' epoch, to 1970-01-01.
constexpr int64_t kUnixEpochInFileTime = 116444736000000000;
constexpr int64_t kFileTimeStepsPerSecond = 10000000;

int64_t UnixSeconds(const FILETIME& time)
{
    const int64_t steps = (static_cast<int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (steps - kUnixEpochInFileTime) / kFileTimeStepsPerSecond;
}

FILETIME FileTimeOf(int64_t seconds)
{
    const uint64_t steps = static_cast<uint64_t>(seconds * kFileTimeStepsPerSecond + kUnixEpochInFileTime);
    return {static_cast<DWORD>(steps), static_cast<DWORD>(steps >> 32)};
}

class WindowsEnv final : public Env {
public:
    std::unique_ptr<ReadableFile> OpenReadable(const std::string& path) override
    {
        // Backup semantics let a folder open, so that it is reported as
        // "not a file" as on POSIX rather than as a refused access.
        Handle handle = Open(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (!handle.IsOpen()) Fail("open", path, ::GetLastError());
        // Reading follows a link, as on POSIX.
        if (!IsRegularFile(handle.Get(), false)) throw ESystemError("open", path, "not a file", true);
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(handle.Get(), &size)) Fail("open", path, ::GetLastError());
        return std::make_unique<WindowsReadableFile>(path, std::move(handle), static_cast<uint64_t>(size.QuadPart));
    }

    std::vector<std::string> ListFolder(const std::string& folder) override
    {
        WIN32_FIND_DATAW entry{};
        const HANDLE find = ::FindFirstFileExW(Wide(JoinPath(folder, "*")).c_str(), FindExInfoBasic, &entry,
                                               FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
        std::vector<std::string> names;
        if (find == INVALID_HANDLE_VALUE) {
            // A drive's root may have no entries at all, not even "." and "..".
            const DWORD error = ::GetLastError();
            if (error == ERROR_FILE_NOT_FOUND && FolderExists(folder)) return names;
            Fail("list the folder", folder, error);
        }
        do {
            const std::wstring_view name = entry.cFileName;
            if (name != L"." && name != L"..") names.push_back(Utf8(name));
        } while (::FindNextFileW(find, &entry));
        const DWORD error = ::GetLastError();
        ::FindClose(find);
        if (error != ERROR_NO_MORE_FILES) Fail("list the folder", folder, error);
        return names;
    }

    bool Exists(const std::string& path) override { return FollowedAttributes(path).has_value(); }

    // The link itself: GetFileAttributesW does not follow reparse points.
    bool EntryExists(const std::string& path) override
    {
        return ::GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    bool FolderExists(const std::string& path) override
    {
        const auto attributes = FollowedAttributes(path);
        return attributes && (*attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool IsPlainFolder(const std::string& path) override
    {
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
               (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    }

    bool IsPlainFile(const std::string& path) override
    {
        const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) == 0;
    }

    std::optional<int64_t> LastChange(const std::string& path) override
    {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (!::GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
        return UnixSeconds(data.ftLastWriteTime);
    }

    void ReplaceFileContents(const std::string& path, std::string_view bytes) override
    {
        if (path.empty()) ThrowCannotCreate(path, ERROR_PATH_NOT_FOUND);
        if (const auto attributes = FollowedAttributes(path)) {
            // Windows refuses a file in a folder's place, and a read-only
            // file, with "access denied"; say so before writing anything.
            if ((*attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0)
                ThrowCannotCreate(path, ERROR_ACCESS_DENIED);
        }

        std::string tempPath;
        Handle handle = CreateTemporaryBeside(FolderOfPath(path), tempPath);
        if (!handle.IsOpen()) ThrowCannotCreate(path, ::GetLastError());

        DWORD error = WriteAllAt(handle.Get(), 0, bytes);
        if (!handle.Close() && error == 0) error = ::GetLastError();
        if (error == 0) {
            // The song file may be open in another program for a moment.
            error = RetryWhileBusy(path, [&] {
                return ::MoveFileExW(Wide(tempPath).c_str(), Wide(path).c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                           ? DWORD{0}
                           : ::GetLastError();
            });
        }
        if (error != 0) {
            ::DeleteFileW(Wide(tempPath).c_str());
            ThrowCannotCreate(path, error);
        }
    }

    bool MakeFolder(const std::string& path, std::string* whyNot) override
    {
        if (::CreateDirectoryW(Wide(path).c_str(), nullptr)) return true;
        if (whyNot) *whyNot = SystemErrorText(::GetLastError());
        return false;
    }

    void CreateNewFile(const std::string& path, std::string_view bytes) override
    {
        // CREATE_NEW fails on any entry of that name; with the reparse point
        // opened as itself, a dangling link counts as one.
        Handle handle =
            OpenWhenFree(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT);
        if (!handle.IsOpen()) Fail("create", path, ::GetLastError());
        if (const DWORD error = WriteAllAt(handle.Get(), 0, bytes); error != 0) {
            handle.Close();
            ::DeleteFileW(Wide(path).c_str());
            Fail("write", path, error);
        }
    }

    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override
    {
        const Handle handle = OpenPlain(path, GENERIC_WRITE, "write");
        WriteAllAt(path, handle.Get(), offset, bytes);
    }

    void Resize(const std::string& path, uint64_t size) override
    {
        const Handle handle = OpenPlain(path, GENERIC_WRITE, "resize");
        FILE_END_OF_FILE_INFO end{};
        end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
        if (!::SetFileInformationByHandle(handle.Get(), FileEndOfFileInfo, &end, sizeof end))
            Fail("resize", path, ::GetLastError());
    }

    void Sync(const std::string& path) override
    {
        // FlushFileBuffers needs a handle with write access; it flushes what
        // any handle of the file wrote.
        const Handle handle = OpenPlain(path, GENERIC_WRITE, "flush");
        if (!::FlushFileBuffers(handle.Get())) Fail("flush", path, ::GetLastError());
    }

    void SyncFolder(const std::string& folder) override
    {
        // NTFS journals its folder entries itself; there is nothing to flush,
        // but a missing folder is still an error.
        if (!FolderExists(folder)) Fail("flush the folder", folder, ERROR_PATH_NOT_FOUND);
    }

    void Remove(const std::string& path) override
    {
        const DWORD error =
            RetryWhileBusy(path, [&] { return ::DeleteFileW(Wide(path).c_str()) ? DWORD{0} : ::GetLastError(); });
        if (error != 0) Fail("delete", path, error);
    }

    void RemoveFolder(const std::string& path) override
    {
        const DWORD error =
            RetryWhileBusy(path, [&] { return ::RemoveDirectoryW(Wide(path).c_str()) ? DWORD{0} : ::GetLastError(); });
        if (error != 0) Fail("delete the folder", path, error);
    }

    void Rename(const std::string& from, const std::string& to) override
    {
        // Without MOVEFILE_REPLACE_EXISTING the move fails when `to` exists.
        const DWORD error = RetryWhileBusy(from, [&] {
            return ::MoveFileExW(Wide(from).c_str(), Wide(to).c_str(), MOVEFILE_WRITE_THROUGH) ? DWORD{0}
                                                                                               : ::GetLastError();
        });
        if (error != 0) Fail("rename", from, error);
    }

    std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode mode) override
    {
        const bool exclusive = mode == LockMode::kExclusive;
        Handle handle = OpenWhenFree(path, exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL);
        if (!handle.IsOpen()) Fail("lock", path, ::GetLastError());
        // The lock belongs to this handle: two opens conflict even within one
        // process, as two programs do.
        OVERLAPPED at = At(kLockByteOffset);
        const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
        if (!::LockFileEx(handle.Get(), flags, 0, 1, 0, &at)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return nullptr;
            if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
                throw ENoLocks("lock", path, SystemErrorText(error));
            Fail("lock", path, error);
        }
        return std::make_unique<WindowsFileLock>(std::move(handle));
    }

    std::string DocumentsFolder() override { return KnownFolder(FOLDERID_Documents); }

    LocalTime Now() override
    {
        SYSTEMTIME now{};
        ::GetLocalTime(&now);
        return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
    }

    LocalTime LocalTimeAt(int64_t seconds) override
    {
        const FILETIME moment = FileTimeOf(seconds);
        SYSTEMTIME universal{}, local{};
        if (!::FileTimeToSystemTime(&moment, &universal)) return {1970, 1, 1, 0, 0, 0};
        if (!::SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) local = universal;
        return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
    }

    SystemFolders Folders() override
    {
        SystemFolders folders;
        // On 64-bit Windows EasyWorship may be in either Program Files (a
        // 32-bit program is told "Program Files (x86)" when it asks for
        // Program Files; the native folder has a name of its own).
        if (IsOn64BitWindows()) {
            folders.programFiles = {NativeProgramFiles(), KnownFolder(FOLDERID_ProgramFilesX86)};
        } else {
            folders.programFiles = {KnownFolder(FOLDERID_ProgramFiles)};
        }
        std::erase(folders.programFiles, std::string());
        folders.publicDocuments = KnownFolder(FOLDERID_PublicDocuments);
        const std::string localAppData = KnownFolder(FOLDERID_LocalAppData);
        if (!localAppData.empty()) folders.virtualStore = JoinPath(localAppData, "VirtualStore");
        return folders;
    }

    std::string HomeFolder() override { return KnownFolder(FOLDERID_Profile); }

    std::string CurrentFolder() override
    {
        const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
        if (size == 0) return {};
        std::wstring buffer(size, L'\0');
        const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
        if (length == 0 || length >= size) return {};
        buffer.resize(length);
        return Utf8(buffer);
    }

    bool IsTerminal(std::FILE* stream) override
    {
        // A console, not the NUL device (which _isatty also takes for one).
        const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
        DWORD mode = 0;
        return handle != INVALID_HANDLE_VALUE && ::GetFileType(handle) == FILE_TYPE_CHAR &&
               ::GetConsoleMode(handle, &mode) != 0;
    }

    int64_t ProcessId() override { return ::GetCurrentProcessId(); }

    bool IsProcessRunning(int64_t processId) override
    {
        if (processId <= 0 || processId > static_cast<int64_t>(UINT32_MAX)) return false;
        const Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId)));
        if (!process.IsOpen()) {
            // No such process; any other refusal (another user's process)
            // leaves it running as far as we can tell.
            return ::GetLastError() != ERROR_INVALID_PARAMETER;
        }
        DWORD exitCode = 0;
        return !::GetExitCodeProcess(process.Get(), &exitCode) || exitCode == STILL_ACTIVE;
    }
};

}  // namespace

Env& DefaultEnv()
{
    static WindowsEnv env;
    return env;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    // argv holds the arguments in the ANSI code page, with "?" for what it
    // lacks; the command line itself is UTF-16.
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

namespace {

// Writes UTF-8 to a console in UTF-16, each whole character as it comes; a
// character cut between two writes waits for its rest.
class ConsoleBuffer final : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : console_(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        pending_.push_back(traits_type::to_char_type(c));
        return WriteWhole() ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        pending_.append(text, static_cast<size_t>(count));
        return WriteWhole() ? count : 0;
    }

private:
    // The length of `pending_` without a character whose bytes have not all
    // come yet.
    size_t WholeLength() const
    {
        size_t end = pending_.size();
        size_t back = 0;
        while (back < 3 && back < end && (static_cast<unsigned char>(pending_[end - 1 - back]) & 0xC0) == 0x80) ++back;
        if (back == end) return end;
        const auto lead = static_cast<unsigned char>(pending_[end - 1 - back]);
        const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        return length > back + 1 ? end - 1 - back : end;
    }
    bool WriteWhole()
    {
        const size_t whole = WholeLength();
        if (whole == 0) return true;
        const std::wstring wide = Wide(pending_.substr(0, whole));
        pending_.erase(0, whole);
        for (size_t done = 0; done < wide.size();) {
            DWORD written = 0;
            const DWORD count = static_cast<DWORD>(std::min<size_t>(wide.size() - done, 8192));
            if (!::WriteConsoleW(console_, wide.data() + done, count, &written, nullptr) || written == 0) return false;
            done += written;
        }
        return true;
    }

    HANDLE console_;
    std::string pending_;
};

std::atomic<bool> interruptRequested{false};

}  // namespace

std::unique_ptr<std::streambuf> ConsoleTextBuffer(void* handle)
{
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) return nullptr;
    return std::make_unique<ConsoleBuffer>(handle);
}

// Changing the console's code page would outlast the program (a console is
// shared with the shell that started it), and a Ctrl+C could end the program
// before it set the page back: the text goes to the console in UTF-16 instead.
void UseUtf8Console()
{
    // Kept for good: the streams flush into them as the program exits.
    static std::streambuf* const out = ConsoleTextBuffer(::GetStdHandle(STD_OUTPUT_HANDLE)).release();
    static std::streambuf* const err = ConsoleTextBuffer(::GetStdHandle(STD_ERROR_HANDLE)).release();
    if (out) std::cout.rdbuf(out);
    if (err) std::cerr.rdbuf(err);
}

BOOL WINAPI ConsoleControlHandler(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interruptRequested.store(true);
    return TRUE;
}

void CatchInterrupts() { ::SetConsoleCtrlHandler(ConsoleControlHandler, TRUE); }

bool InterruptRequested() { return interruptRequested.load(); }

void ForgetInterrupt() { interruptRequested.store(false); }

int SystemCodePage() { return CodePageForWindowsAcp(::GetACP()); }

int CompareInLocaleIgnoringCase(const std::string& localeName, std::u16string_view a, std::u16string_view b)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide strings are UTF-16");
    const auto* left = reinterpret_cast<const wchar_t*>(a.data());
    const auto* right = reinterpret_cast<const wchar_t*>(b.data());
    const std::wstring locale = Wide(localeName);
    const int order =
        ::CompareStringEx(locale.empty() ? LOCALE_NAME_USER_DEFAULT : locale.c_str(), LINGUISTIC_IGNORECASE, left,
                          static_cast<int>(a.size()), right, static_cast<int>(b.size()), nullptr, nullptr, 0);
    if (order != 0) return order - CSTR_EQUAL;
    // Only invalid arguments fail; an ordinal order still keeps a list sorted.
    return ::CompareStringOrdinal(left, static_cast<int>(a.size()), right, static_cast<int>(b.size()), TRUE) -
           CSTR_EQUAL;
}
