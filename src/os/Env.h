// Env: the seam between Tessaline's core and the operating system, as
// LevelDB's Env or SQLite's VFS. What the core asks of the system — reading
// files, listing folders, writing song files, the journal's durable writes
// and flushes, the table lock, folders, the user's documents folder, the
// terminal — goes through here. Each operating system has one implementation
// file (EnvPosix.cpp, EnvWindows.cpp). The Env is handed in, as LevelDB hands
// in Options::env: opening a library, its write-back and the import run take
// one, and only the programs' main()s and the old units' own functions
// (CreateSngUnit.h, DUtil.h) ask for the system's, DefaultEnv(). So a test
// can hand in an Env that injects faults or keeps a whole machine in memory.
//
// Besides src/os/, the system is called by the Win32 window (src/ui/win32/),
// the COM mapping (src/compat/) and SQLite, which keeps its own file layer
// for EasyWorship 6/7 libraries (its locks, its journal, a WAL library's
// -shm file); Env only checks those files before SQLite opens them.
//
// Paths are native paths in UTF-8 (on Windows they become UTF-16 at each
// system call, so no name is squeezed through the ANSI code page). Unless a function says otherwise,
// a failure throws ESystemError, whose text is
// 'Cannot <what> "<path>". <the system's reason>'.
#pragma once

#include "compat/SysUtils.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A system call that failed: what was being done, to which path, and why.
class ESystemError : public EInOutError {
public:
    // `notAFile`: the path names something other than a regular file (a
    // folder, a device, a pipe) where a regular file was needed.
    ESystemError(std::string what, std::string path, std::string reason, bool notAFile = false);
    const std::string& Path() const { return path_; }
    // The system's own text, e.g. "No such file or directory".
    const std::string& Reason() const { return reason_; }
    bool NotAFile() const { return notAFile_; }

private:
    std::string path_;
    std::string reason_;
    bool notAFile_;
};

// What TryLock throws for a file whose file system keeps no locks at all: an
// NFS mount without its lock service, some network shares. Reading can go on
// without a lock; changing cannot.
class ENoLocks : public ESystemError {
public:
    using ESystemError::ESystemError;
};

// A regular file open for reading. Its size is taken once, at open.
class ReadableFile {
public:
    virtual ~ReadableFile() = default;
    virtual const std::string& Path() const = 0;
    virtual uint64_t Size() const = 0;
    // Reads up to `count` bytes at `offset` into `out` and returns how many
    // arrived: fewer only where the file ends. Throws ESystemError ("read").
    virtual size_t ReadAt(uint64_t offset, void* out, size_t count) const = 0;
};

// A lock on a file, held until this object is destroyed. Many may share a
// file; one may have it exclusively. It keeps out those that ask for a lock
// that conflicts; it does not stop programs that never ask.
class FileLock {
public:
    virtual ~FileLock() = default;
};

enum class LockMode { kShared, kExclusive };

// A moment as the user's clock shows it, to the second: month 1-12, day 1-31,
// hour 0-23.
struct LocalTime {
    int year, month, day, hour, minute, second;
};

// Where programs are installed and keep what they share, on this system:
// the folders below which EasyWorship keeps its libraries. Native paths; an
// empty one is unknown or has no meaning here.
struct SystemFolders {
    // Windows: Program Files, and on 64-bit Windows Program Files (x86) too.
    std::vector<std::string> programFiles;
    // Windows: the shared ("public") documents folder.
    std::string publicDocuments;
    // Windows: the user's VirtualStore, where Windows redirects the writes
    // of old programs below Program Files.
    std::string virtualStore;
    // Linux: the Wine prefix the user chose ($WINEPREFIX).
    std::string winePrefix;
    // Linux: the user's login name, which names the desktop's mount folders.
    std::string userName;
};

class Env {
public:
    virtual ~Env() = default;

    // ---- Reading
    // Opens a regular file for reading. Never blocks on a pipe or device:
    // anything but a regular file throws ESystemError with NotAFile().
    virtual std::unique_ptr<ReadableFile> OpenReadable(const std::string& path) = 0;
    // The names of a folder's entries (no "." and ".."), unsorted.
    virtual std::vector<std::string> ListFolder(const std::string& folder) = 0;
    // Whether anything exists at `path` (following symbolic links).
    virtual bool Exists(const std::string& path) = 0;
    // Whether `path` names an entry of its folder at all, a symbolic link
    // itself included, even one that names nothing. Never throws.
    virtual bool EntryExists(const std::string& path) = 0;
    // Whether a folder exists at `path` (following symbolic links). Never throws.
    virtual bool FolderExists(const std::string& path) = 0;
    // Whether `path` is a folder itself, not a symbolic link to one. Never throws.
    virtual bool IsPlainFolder(const std::string& path) = 0;
    // Whether `path` is a regular file itself, not a symbolic link to one nor
    // anything else. Never throws.
    virtual bool IsPlainFile(const std::string& path) = 0;
    // When the file at `path` last changed, in seconds since 1970-01-01 UTC;
    // nothing when that cannot be told. Never throws.
    virtual std::optional<int64_t> LastChange(const std::string& path) = 0;

    // ---- Song files and folders
    // Replaces the file at `path` with `bytes` in one step: the bytes go to a
    // temporary file beside it, which is then renamed over the target, so a
    // failed write never leaves half a file and never destroys the file that
    // was there. The new file gets the permissions of a plainly created one.
    // A target without any write permission bit is refused, even for a user
    // whom the system would let write it. Throws EFCreateError with
    // 'Cannot create file "<path>". <the system's reason>' on any failure.
    virtual void ReplaceFileContents(const std::string& path, std::string_view bytes) = 0;
    // Makes one folder; false when it cannot (its parent is missing, a file
    // of that name exists, no permission, ...), and then, when `whyNot` is
    // given, the system's reason there. Never throws.
    virtual bool MakeFolder(const std::string& path, std::string* whyNot) = 0;
    bool CreateFolder(const std::string& path) { return MakeFolder(path, nullptr); }

    // ---- Durable changes (the write-back's journal and the files it guards)
    // These act only on regular files named directly, never through a
    // symbolic link, and never create a file unless they say so: a library
    // folder cannot steer them elsewhere.
    //
    // Creates the file `path`, which must not exist yet (not even as a
    // dangling link), with `bytes`; on failure nothing of it stays. Not
    // durable until Sync.
    virtual void CreateNewFile(const std::string& path, std::string_view bytes) = 0;
    // Writes `bytes` at `offset` of the existing file. Not durable until Sync.
    virtual void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) = 0;
    // Cuts or extends the existing file to `size` bytes. Not durable until Sync.
    virtual void Resize(const std::string& path, uint64_t size) = 0;
    // Flushes the file's data and size to the disk.
    virtual void Sync(const std::string& path) = 0;
    // Flushes a folder's entries, so that a created or removed file stays so
    // after a power cut.
    virtual void SyncFolder(const std::string& folder) = 0;
    // Removes the entry `path` (a symbolic link itself, not what it names).
    virtual void Remove(const std::string& path) = 0;
    // Removes the empty folder `path`.
    virtual void RemoveFolder(const std::string& path) = 0;
    // Gives the entry `from` (a file or a folder) the name `to`, which must
    // not exist yet.
    virtual void Rename(const std::string& from, const std::string& to) = 0;
    // Takes a lock on the existing file `path` without waiting; null when a
    // conflicting lock is held, by another process or another open of the
    // file in this one. The operating system's own record locks, so that a
    // crash leaves none behind and programs under Wine see them. An
    // exclusive lock needs write access to the file. Throws ENoLocks when
    // the file's system keeps no locks.
    virtual std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode mode) = 0;

    // ---- The user and the session
    // The user's documents folder without a trailing separator; empty when
    // it cannot be told.
    virtual std::string DocumentsFolder() = 0;
    // The local date and time now.
    virtual LocalTime Now() = 0;
    // A moment in seconds since 1970-01-01 UTC, as the user's clock shows it.
    virtual LocalTime LocalTimeAt(int64_t seconds) = 0;
    // Where programs are installed and share their data on this system.
    virtual SystemFolders Folders() = 0;
    // The user's home folder; empty when it cannot be told.
    virtual std::string HomeFolder() = 0;
    // The process's current folder; empty when it cannot be told.
    virtual std::string CurrentFolder() = 0;
    // Whether an output stream goes to a person at a terminal.
    virtual bool IsTerminal(std::FILE* stream) = 0;
    // This process's id, and whether a process of that id runs now (true
    // when that cannot be told, so that nothing of a live process is taken
    // for abandoned).
    virtual int64_t ProcessId() = 0;
    virtual bool IsProcessRunning(int64_t processId) = 0;
};

// The operating system's Env, for the life of the program.
Env& DefaultEnv();

// The program's arguments after its name, in UTF-8: on Linux argv as it is;
// on Windows the command line's own UTF-16 text, since argv there holds ANSI.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Makes a console show what std::cout and std::cerr write in UTF-8 as such:
// on Windows, where either is a console, its text goes there in UTF-16
// (os/Console.h), leaving the console's code page as it was; elsewhere,
// where terminals take UTF-8 already, nothing.
void UseUtf8Console();

// The whole file at `path` (a regular file). Throws ESystemError
// 'Cannot read "<path>". <reason>'.
std::string ReadWholeFile(Env& env, const std::string& path);

// Finds the file `name` beside `path` (in the same folder) whatever its
// letter case, as EasyWorship's files come from Windows: the entry of exactly
// that name, else the single entry that differs only in ASCII letter case.
// Nothing when there is none; throws EInOutError naming them when several
// differ only in case, since any choice could be the wrong file. Returns the
// entry's path, spelled as `path` is (SiblingPath).
std::optional<std::string> FindSibling(Env& env, const std::string& path, std::string_view name);

// The same rule on a list of names already read; returns the chosen name.
std::optional<std::string> ChooseNameIgnoringCase(const std::vector<std::string>& names, std::string_view name,
                                                  const std::string& folder);
