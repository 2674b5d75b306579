// The Env of Linux and other POSIX systems, with the process's code page.
#include "os/Env.h"

#include "os/Console.h"
#include "os/Path.h"
#include "os/RenameWithoutReplacing.h"
#include "os/SpecialFolders.h"
#include "os/SystemCodePage.h"
#include "os/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

std::string SystemErrorText(int errorNumber) { return std::strerror(errorNumber); }

[[noreturn]] void Fail(const std::string& what, const std::string& path, int errorNumber)
{
    throw ESystemError(what, path, SystemErrorText(errorNumber));
}

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// A file descriptor, closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // Opens `path`; on failure throws ESystemError 'Cannot <what> ...'.
    Descriptor(const std::string& path, int flags, const char* what)
        : fd_(::open(path.c_str(), flags | O_CLOEXEC, 0666))
    {
        if (fd_ < 0) Fail(what, path, errno);
    }
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.Release()) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    // Hands the descriptor over to a new owner.
    int Release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes now, for the callers that must know whether the close failed.
    int Close()
    {
        const int result = ::close(fd_);
        fd_ = -1;
        return result;
    }

private:
    int fd_;
};

class PosixReadableFile final : public ReadableFile {
public:
    PosixReadableFile(std::string path, int fd, uint64_t size) : path_(std::move(path)), fd_(fd), size_(size) {}
    const std::string& Path() const override { return path_; }
    uint64_t Size() const override { return size_; }

    size_t ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        auto* dst = static_cast<char*>(out);
        size_t done = 0;
        while (done < count) {
            const ssize_t n = ::pread(fd_.Get(), dst + done, count - done, static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail("read", path_, errno);
            if (n == 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }

private:
    std::string path_;
    Descriptor fd_;
    uint64_t size_;
};

class PosixFileLock final : public FileLock {
public:
    explicit PosixFileLock(int fd) : fd_(fd) {}  // closing the descriptor releases the lock

private:
    Descriptor fd_;
};

struct FolderCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Opens a new, uniquely named file in `folder`. The name does not derive from
// the target's, so a target name near the system's length limit still works.
int CreateTemporaryBeside(const std::string& folder, std::string& tempPath)
{
    static std::atomic<unsigned> counter{0};
    static const pid_t processId = ::getpid();
    for (;;) {
        tempPath = JoinPath(folder, TemporaryFileName(processId, counter++));
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
}

// The kernel's rename that fails where `to` exists. glibc declares it from
// 2.28 on; older ones reach the kernel directly.
int RenameNoReplace(const char* from, const char* to)
{
#if defined(RENAME_NOREPLACE)
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#elif defined(SYS_renameat2)
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 1 /* RENAME_NOREPLACE */));
#else
    (void)from;
    (void)to;
    errno = ENOSYS;
    return -1;
#endif
}

int WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, int errorNumber)
{
    throw EFCreateError(CannotCreateFileMessage(path, SystemErrorText(errorNumber)));
}

// Opens an existing regular file named directly: never through a symbolic
// link, never a device or pipe.
Descriptor OpenPlain(const std::string& path, int flags, const char* what)
{
    Descriptor fd(path, flags | O_NOFOLLOW | O_NONBLOCK, what);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) Fail(what, path, errno);
    if (!S_ISREG(st.st_mode)) throw ESystemError(what, path, "not a file", true);
    return fd;
}

void WriteAllAt(const std::string& path, int fd, uint64_t offset, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) Fail("write", path, errno);
        bytes.remove_prefix(static_cast<size_t>(n));
        offset += static_cast<uint64_t>(n);
    }
}

class PosixEnv final : public Env {
public:
    std::unique_ptr<ReadableFile> OpenReadable(const std::string& path) override
    {
        // Non-blocking, so that a pipe in a file's place cannot hang the open.
        Descriptor fd(path, O_RDONLY | O_NONBLOCK, "open");
        struct stat st {};
        if (::fstat(fd.Get(), &st) != 0) Fail("open", path, errno);
        if (!S_ISREG(st.st_mode)) throw ESystemError("open", path, "not a file", true);
        auto file = std::make_unique<PosixReadableFile>(path, fd.Get(), static_cast<uint64_t>(st.st_size));
        fd.Release();
        return file;
    }

    std::vector<std::string> ListFolder(const std::string& folder) override
    {
        const std::unique_ptr<DIR, FolderCloser> dir(::opendir(folder.c_str()));
        if (!dir) Fail("list the folder", folder, errno);
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir.get())) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        return names;
    }

    bool Exists(const std::string& path) override
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0;
    }

    bool EntryExists(const std::string& path) override
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0;
    }

    bool FolderExists(const std::string& path) override
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool IsPlainFolder(const std::string& path) override
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    bool IsPlainFile(const std::string& path) override
    {
        struct stat st {};
        return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }

    void ReplaceFileContents(const std::string& path, std::string_view bytes) override
    {
        if (path.empty()) ThrowCannotCreate(path, ENOENT);
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) ThrowCannotCreate(path, EISDIR);
            // Read-only is a property of the file, not of who runs us: as root the
            // system would let us replace it, but the user marked it to be kept.
            if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) ThrowCannotCreate(path, EACCES);
        }

        std::string tempPath;
        Descriptor fd(CreateTemporaryBeside(FolderOfPath(path), tempPath));
        if (fd.Get() < 0) ThrowCannotCreate(path, errno);

        int error = WriteAll(fd.Get(), bytes);
        if (fd.Close() != 0 && error == 0) error = errno;
        if (error == 0 && ::rename(tempPath.c_str(), path.c_str()) != 0) error = errno;
        if (error != 0) {
            ::unlink(tempPath.c_str());
            ThrowCannotCreate(path, error);
        }
    }

    bool MakeFolder(const std::string& path, std::string* whyNot) override
    {
        if (::mkdir(path.c_str(), 0777) == 0) return true;
        if (whyNot) *whyNot = SystemErrorText(errno);
        return false;
    }

    void CreateNewFile(const std::string& path, std::string_view bytes) override
    {
        // O_EXCL with O_CREAT fails on any entry of that name, a dangling link included.
        const Descriptor fd(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, "create");
        try {
            WriteAllAt(path, fd.Get(), 0, bytes);
        } catch (const ESystemError&) {
            ::unlink(path.c_str());
            throw;
        }
    }

    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override
    {
        WriteAllAt(path, OpenPlain(path, O_WRONLY, "write").Get(), offset, bytes);
    }

    void Resize(const std::string& path, uint64_t size) override
    {
        const Descriptor fd = OpenPlain(path, O_WRONLY, "resize");
        if (::ftruncate(fd.Get(), static_cast<off_t>(size)) != 0) Fail("resize", path, errno);
    }

    void Sync(const std::string& path) override
    {
        // fsync flushes the file's pages whichever descriptor wrote them.
        const Descriptor fd = OpenPlain(path, O_RDONLY, "flush");
        if (::fsync(fd.Get()) != 0) Fail("flush", path, errno);
    }

    void SyncFolder(const std::string& folder) override
    {
        const Descriptor fd(folder, O_RDONLY | O_DIRECTORY, "flush the folder");
        // Some file systems cannot flush a folder; their entries are then
        // as durable as they get, which is not a reason to fail the change.
        if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) Fail("flush the folder", folder, errno);
    }

    void Remove(const std::string& path) override
    {
        if (::unlink(path.c_str()) != 0) Fail("delete", path, errno);
    }

    void RemoveFolder(const std::string& path) override
    {
        if (::rmdir(path.c_str()) != 0) Fail("delete the folder", path, errno);
    }

    void Rename(const std::string& from, const std::string& to) override
    {
        static constexpr RenameCalls kSystemCalls = {RenameNoReplace, ::link, ::unlink, ::lstat, ::rename};
        if (const int error = RenameWithoutReplacing(from.c_str(), to.c_str(), kSystemCalls); error != 0)
            Fail("rename", from, error);
    }

    std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode mode) override
    {
        const bool exclusive = mode == LockMode::kExclusive;
        Descriptor fd(path, (exclusive ? O_RDWR : O_RDONLY) | O_NONBLOCK, "lock");
        // Open-file-description locks: they belong to this open, so two opens
        // conflict even within one process, as two programs do; and they are
        // record locks, which Wine's translation of Windows' locks meets
        // (flock's locks it would not see). The whole file: any range that
        // another program locks conflicts.
        struct flock range {};
        range.l_type = exclusive ? F_WRLCK : F_RDLCK;
        range.l_whence = SEEK_SET;
        if (::fcntl(fd.Get(), F_OFD_SETLK, &range) != 0) {
            if (errno == EAGAIN || errno == EACCES) return nullptr;
            if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS)
                throw ENoLocks("lock", path, SystemErrorText(errno));
            Fail("lock", path, errno);
        }
        auto lock = std::make_unique<PosixFileLock>(fd.Get());
        fd.Release();
        return lock;
    }

    std::string DocumentsFolder() override
    {
        const std::string home = HomeFolder();
        std::string config = Environment("XDG_CONFIG_HOME");
        if (config.empty() && !home.empty()) config = home + "/.config";
        if (!config.empty()) {
            std::string settings;
            try {
                settings = ReadWholeFile(*this, JoinPath(config, "user-dirs.dirs"));
            } catch (const ESystemError&) {
                // No desktop settings: the default below.
            }
            std::string documents = ParseUserDirsValue(settings, "XDG_DOCUMENTS_DIR", home);
            while (documents.size() > 1 && documents.back() == '/') documents.pop_back();
            if (!documents.empty()) return documents;
        }
        return home.empty() ? "" : home + "/Documents";
    }

    LocalTime Now() override { return LocalTimeAt(std::time(nullptr)); }

    LocalTime LocalTimeAt(int64_t seconds) override
    {
        const std::time_t moment = static_cast<std::time_t>(seconds);
        std::tm local{};
        if (::localtime_r(&moment, &local) == nullptr) ::gmtime_r(&moment, &local);
        return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    }

    SystemFolders Folders() override
    {
        SystemFolders folders;
        folders.winePrefix = Environment("WINEPREFIX");
        folders.userName = Environment("USER");
        return folders;
    }

    std::optional<int64_t> LastChange(const std::string& path) override
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) return std::nullopt;
        return static_cast<int64_t>(info.st_mtime);
    }

    std::string HomeFolder() override { return Environment("HOME"); }

    std::string CurrentFolder() override
    {
        std::string buffer(256, '\0');
        for (;;) {
            if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.c_str();
            if (errno != ERANGE) return {};
            buffer.resize(buffer.size() * 2);
        }
    }

    bool IsTerminal(std::FILE* stream) override { return ::isatty(::fileno(stream)) == 1; }

    int64_t ProcessId() override { return ::getpid(); }

    bool IsProcessRunning(int64_t processId) override
    {
        if (processId <= 0 || processId != static_cast<pid_t>(processId)) return false;
        // Signal 0 only asks; EPERM means it runs under another user.
        return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
    }
};

}  // namespace

Env& DefaultEnv()
{
    static PosixEnv env;
    return env;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}

void UseUtf8Console() {}

namespace {

// Lock-free, so the signal handler may set it.
std::atomic<bool> interruptRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int) { interruptRequested.store(true); }

}  // namespace

void CatchInterrupts()
{
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    ::sigemptyset(&action.sa_mask);
    // Reads and writes in progress go on: the run looks at the flag itself.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
}

bool InterruptRequested() { return interruptRequested.load(); }

void ForgetInterrupt() { interruptRequested.store(false); }

int SystemCodePage()
{
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const std::string value = Environment(name); !value.empty()) return CodePageForLocale(value);
    return 0;  // no locale: no language
}
