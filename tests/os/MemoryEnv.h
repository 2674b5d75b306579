// An Env whose files live in memory over a simulated disk, as SQLite's test
// VFS keeps them: what the process writes, resizes, creates and removes is
// visible to it at once, but reaches the disk only when flushed — a file's
// bytes by Sync, a folder's entries (which files exist) by SyncFolder.
// PowerCut() throws away everything that was not flushed; WriteEverythingOut()
// is the system outliving a dead process and writing all it wrote. FailAfter(n) lets
// n more changing calls through; the next one dies halfway (a write lands
// half its bytes) and every call after it throws SimulatedCrash, as in a
// dead process.
//
// Song files, folders, the library's backup copies and the user's session go
// to the system's Env, unless the Env is a whole machine (WholeMachine()):
// then every file and folder is in memory too, the documents folder is
// kDocuments, song files are replaced as the system's Env does it (a
// temporary file beside the target, renamed over it), and each death of the
// process (PowerCut, WriteEverythingOut) starts a process of another id, so
// that a crash can be followed through the whole of a grid edit or a run.
#pragma once

#include "EnvWrapper.h"
#include "os/Path.h"
#include "os/TemporaryFiles.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <type_traits>
#include <vector>

struct SimulatedCrash : EInOutError {
    SimulatedCrash() : EInOutError("simulated crash") {}
};

class MemoryEnv final : public EnvWrapper {
public:
    using Files = std::map<std::string, std::string>;

    // Files that are on the disk already, flushed.
    explicit MemoryEnv(const Files& files = {})
    {
        for (const auto& [path, bytes] : files) {
            visible_[path] = bytes;
            flushed_[path] = bytes;
            entries_.insert(path);
            folders_.insert(FolderOfPath(path));
        }
    }

    // Keeps every file and folder in memory from now on; the folders of the
    // files given and kDocuments exist.
    void WholeMachine()
    {
        wholeMachine_ = true;
        for (const std::string& folder : folders_) AddFolderWithParents(folder);
        AddFolderWithParents(kDocuments);
    }
    static inline const std::string kDocuments = JoinPath("/home", "Documents");

    // What the process sees now.
    const Files& Visible() const { return visible_; }

    // The power goes: the process sees what the disk holds. A file whose
    // entry was flushed but whose bytes never were is empty.
    void PowerCut()
    {
        Files survived;
        for (const std::string& path : entries_) survived[path] = flushed_.count(path) ? flushed_.at(path) : "";
        visible_ = survived;
        flushed_ = survived;
        NextProcess();
    }

    void WriteEverythingOut()
    {
        flushed_ = visible_;
        entries_.clear();
        for (const auto& entry : visible_) entries_.insert(entry.first);
        NextProcess();
    }

    void FailAfter(size_t steps) { left_ = steps; }
    // Writes to `path` fail as on a file without write permission; an empty
    // path stands for every file, as on a read-only medium.
    void RefuseWrites(const std::string& path) { readOnly_.insert(path); }
    // `path` becomes a symbolic link to a file of the same bytes elsewhere:
    // read through, never written through (Env.h).
    void MakeSymbolicLink(const std::string& path) { links_.insert(path); }
    bool Crashed() const { return crashed_; }
    // When `path` last changed, as LastChange tells it (unknown unless set).
    void SetLastChange(const std::string& path, int64_t seconds) { lastChanges_[path] = seconds; }
    // What SystemFolders answers on a whole machine.
    void SetSystemFolders(SystemFolders folders) { systemFolders_ = std::move(folders); }

    std::unique_ptr<ReadableFile> OpenReadable(const std::string& path) override
    {
        Alive();
        const auto it = visible_.find(path);
        if (it == visible_.end()) throw ESystemError("open", path, "No such file or directory");
        return std::make_unique<MemoryFile>(path, it->second);
    }

    // A whole machine lists the folders in a folder too, and refuses a
    // folder that does not exist, as the system does.
    std::vector<std::string> ListFolder(const std::string& folder) override
    {
        Alive();
        if (wholeMachine_ && !existingFolders_.count(folder))
            throw ESystemError("list", folder, "No such file or directory");
        std::vector<std::string> names;
        for (const auto& entry : visible_)
            if (FolderOfPath(entry.first) == folder) names.push_back(FileNameOfPath(entry.first));
        for (const std::string& child : existingFolders_)
            if (child != folder && FolderOfPath(child) == folder) names.push_back(FileNameOfPath(child));
        return names;
    }

    std::optional<int64_t> LastChange(const std::string& path) override
    {
        if (!Kept(path)) return EnvWrapper::LastChange(path);
        const auto it = lastChanges_.find(path);
        if (!visible_.count(path) || it == lastChanges_.end()) return std::nullopt;
        return it->second;
    }

    SystemFolders Folders() override { return wholeMachine_ ? systemFolders_ : EnvWrapper::Folders(); }

    bool Exists(const std::string& path) override
    {
        Alive();
        if (!Kept(path)) return EnvWrapper::Exists(path);
        return visible_.count(path) > 0 || (wholeMachine_ && existingFolders_.count(path) > 0);
    }

    // No link here names nothing.
    bool EntryExists(const std::string& path) override
    {
        if (!Kept(path)) return EnvWrapper::EntryExists(path);
        return Exists(path);
    }

    bool IsPlainFolder(const std::string& path) override
    {
        return wholeMachine_ ? existingFolders_.count(path) > 0 : EnvWrapper::IsPlainFolder(path);
    }

    bool IsPlainFile(const std::string& path) override { return visible_.count(path) > 0 && !links_.count(path); }

    bool FolderExists(const std::string& path) override
    {
        if (!wholeMachine_) return EnvWrapper::FolderExists(path);
        Alive();
        return existingFolders_.count(path) > 0;
    }

    // Folders last as soon as they are made: only files are lost at a power cut.
    bool MakeFolder(const std::string& path, std::string* whyNot) override
    {
        if (!wholeMachine_) return EnvWrapper::MakeFolder(path, whyNot);
        if (existingFolders_.count(path) || !existingFolders_.count(FolderOfPath(path))) {
            Alive();
            if (whyNot) *whyNot = existingFolders_.count(path) ? "File exists" : "No such file or directory";
            return false;
        }
        Changing(path, "create the folder");
        AddFolderWithParents(path);
        folders_.insert(path);
        return true;
    }

    void ReplaceFileContents(const std::string& path, std::string_view bytes) override
    {
        if (!wholeMachine_) return EnvWrapper::ReplaceFileContents(path, bytes);
        const std::string temporary = JoinPath(FolderOfPath(path), TemporaryFileName(ProcessId(), ++temporaries_));
        CreateNewFile(temporary, bytes);
        Changing(temporary, "rename");
        visible_[path] = Existing(temporary, "rename");
        visible_.erase(temporary);
    }

    std::string DocumentsFolder() override { return wholeMachine_ ? kDocuments : EnvWrapper::DocumentsFolder(); }
    std::string HomeFolder() override { return wholeMachine_ ? FolderOfPath(kDocuments) : EnvWrapper::HomeFolder(); }
    int64_t ProcessId() override { return wholeMachine_ ? process_ : EnvWrapper::ProcessId(); }
    bool IsProcessRunning(int64_t processId) override
    {
        return wholeMachine_ ? processId == process_ : EnvWrapper::IsProcessRunning(processId);
    }

    void CreateNewFile(const std::string& path, std::string_view bytes) override
    {
        if (!Kept(path)) return EnvWrapper::CreateNewFile(path, bytes);
        if (visible_.count(path)) {
            Alive();
            throw ESystemError("create", path, "File exists");
        }
        if (wholeMachine_ && !existingFolders_.count(FolderOfPath(path))) {
            Alive();
            throw ESystemError("create", path, "No such file or directory");
        }
        if (readOnly_.count(path) || readOnly_.count("")) Changing(path, "create");
        visible_[path];
        WriteAt(path, 0, bytes);
    }

    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override
    {
        Existing(path, "write");
        NotThroughLink(path, "write");
        if (readOnly_.count(path) || readOnly_.count("")) Changing(path, "write");
        if (!Step()) {
            Write(path, offset, bytes.substr(0, bytes.size() / 2));
            throw SimulatedCrash();
        }
        Write(path, offset, bytes);
    }

    void Resize(const std::string& path, uint64_t size) override
    {
        Changing(path, "resize");
        NotThroughLink(path, "resize");
        Existing(path, "resize").resize(static_cast<size_t>(size), '\0');
    }

    void Sync(const std::string& path) override
    {
        if (!Kept(path)) return EnvWrapper::Sync(path);
        if (!Step()) throw SimulatedCrash();  // flushing needs no write permission
        NotThroughLink(path, "flush");
        flushed_[path] = Existing(path, "flush");
    }

    void SyncFolder(const std::string& folder) override
    {
        if (!wholeMachine_ && !folders_.count(folder)) return EnvWrapper::SyncFolder(folder);
        Changing(folder, "flush the folder");
        for (auto it = entries_.begin(); it != entries_.end();)
            it = FolderOfPath(*it) == folder && !visible_.count(*it) ? entries_.erase(it) : std::next(it);
        for (const auto& entry : visible_)
            if (FolderOfPath(entry.first) == folder) entries_.insert(entry.first);
    }

    void Remove(const std::string& path) override
    {
        if (!Kept(path)) return EnvWrapper::Remove(path);
        Changing(path, "delete");
        if (visible_.erase(path) == 0) throw ESystemError("delete", path, "No such file or directory");
    }

    // A folder goes with all it holds, at once and for good, as folders are made.
    void RenameFolder(const std::string& from, const std::string& to)
    {
        Changing(from, "rename");
        if (visible_.count(to) || existingFolders_.count(to)) throw ESystemError("rename", from, "File exists");
        if (!existingFolders_.count(FolderOfPath(to))) throw ESystemError("rename", from, "No such file or directory");
        const auto moved = [&](const std::string& path) { return to + path.substr(from.size()); };
        const auto moveKeys = [&](auto& keyed) {
            std::vector<std::string> inside;
            for (const auto& entry : keyed) {
                const std::string& path = KeyOf(entry);
                if (path == from || Within(path, from)) inside.push_back(path);
            }
            for (const std::string& path : inside) {
                auto node = keyed.extract(path);
                if constexpr (std::is_same_v<std::decay_t<decltype(keyed)>, Files>)
                    node.key() = moved(path);
                else
                    node.value() = moved(path);
                keyed.insert(std::move(node));
            }
        };
        moveKeys(visible_);
        moveKeys(flushed_);
        moveKeys(entries_);
        moveKeys(existingFolders_);
        moveKeys(folders_);
    }

    void RemoveFolder(const std::string& path) override
    {
        if (!wholeMachine_) return EnvWrapper::RemoveFolder(path);
        Changing(path, "delete the folder");
        if (!existingFolders_.count(path)) throw ESystemError("delete the folder", path, "No such file or directory");
        for (const auto& entry : visible_)
            if (FolderOfPath(entry.first) == path) throw ESystemError("delete the folder", path, "Directory not empty");
        for (const std::string& folder : existingFolders_)
            if (folder != path && FolderOfPath(folder) == path)
                throw ESystemError("delete the folder", path, "Directory not empty");
        existingFolders_.erase(path);
        folders_.erase(path);
    }

    void Rename(const std::string& from, const std::string& to) override
    {
        if (!Kept(from)) return EnvWrapper::Rename(from, to);
        if (wholeMachine_ && existingFolders_.count(from)) return RenameFolder(from, to);
        Changing(from, "rename");
        if (visible_.count(to)) throw ESystemError("rename", from, "File exists");
        visible_[to] = Existing(from, "rename");
        visible_.erase(from);
    }

    std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode mode) override
    {
        Alive();
        if (!visible_.count(path)) throw ESystemError("lock", path, "No such file or directory");
        auto& [readers, writer] = locks_[path];
        if (writer || (mode == LockMode::kExclusive && readers > 0)) return nullptr;
        (mode == LockMode::kExclusive ? writer : readers) += 1;
        return std::make_unique<MemoryLock>(locks_[path], mode);
    }

private:
    class MemoryFile final : public ReadableFile {
    public:
        // A copy: a file open for reading keeps the bytes it was opened with.
        MemoryFile(std::string path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
        const std::string& Path() const override { return path_; }
        uint64_t Size() const override { return bytes_.size(); }
        size_t ReadAt(uint64_t offset, void* out, size_t count) const override
        {
            if (offset >= bytes_.size()) return 0;
            const size_t n = std::min(count, bytes_.size() - static_cast<size_t>(offset));
            std::memcpy(out, bytes_.data() + offset, n);
            return n;
        }

    private:
        std::string path_, bytes_;
    };

    struct Holders {
        int readers = 0;
        int writer = 0;
    };
    class MemoryLock final : public FileLock {
    public:
        MemoryLock(Holders& holders, LockMode mode) : holders_(holders), mode_(mode) {}
        ~MemoryLock() override { (mode_ == LockMode::kExclusive ? holders_.writer : holders_.readers) -= 1; }

    private:
        Holders& holders_;
        LockMode mode_;
    };

    // Whether `path` lies in a folder of the files this Env was given; files
    // anywhere else (the library's backup copy) are the system's, unless the
    // Env is a whole machine.
    bool Kept(const std::string& path) const { return wholeMachine_ || folders_.count(FolderOfPath(path)) > 0; }

    static const std::string& KeyOf(const std::string& key) { return key; }
    static const std::string& KeyOf(const Files::value_type& entry) { return entry.first; }
    // Whether `path` lies below `folder`, at any depth.
    static bool Within(std::string path, const std::string& folder)
    {
        for (std::string parent = FolderOfPath(path); parent != path; path = parent, parent = FolderOfPath(path))
            if (parent == folder) return true;
        return false;
    }

    void AddFolderWithParents(std::string folder)
    {
        while (!folder.empty() && existingFolders_.insert(folder).second) {
            const std::string parent = FolderOfPath(folder);
            if (parent == folder) break;
            folder = parent;
        }
    }

    void NextProcess()
    {
        left_.reset();
        crashed_ = false;
        ++process_;
    }

    void Alive() const
    {
        if (crashed_) throw SimulatedCrash();
    }
    // Counts one changing call; false when the process dies in it.
    bool Step()
    {
        Alive();
        if (!left_) return true;
        if (*left_ == 0) {
            crashed_ = true;
            return false;
        }
        --*left_;
        return true;
    }
    void Changing(const std::string& path, const char* what)
    {
        if (readOnly_.count(path) || readOnly_.count("")) {
            Alive();
            throw ESystemError(what, path, "Permission denied");
        }
        if (!Step()) throw SimulatedCrash();
    }
    void NotThroughLink(const std::string& path, const char* what) const
    {
        if (links_.count(path)) throw ESystemError(what, path, "Too many levels of symbolic links");
    }
    std::string& Existing(const std::string& path, const char* what)
    {
        const auto it = visible_.find(path);
        if (it == visible_.end()) throw ESystemError(what, path, "No such file or directory");
        return it->second;
    }
    void Write(const std::string& path, uint64_t offset, std::string_view bytes)
    {
        std::string& file = visible_[path];
        if (file.size() < offset + bytes.size()) file.resize(static_cast<size_t>(offset + bytes.size()), '\0');
        file.replace(static_cast<size_t>(offset), bytes.size(), bytes);
    }

    Files visible_;
    Files flushed_;                  // each file's bytes as its last flush left them
    std::set<std::string> entries_;  // the files the folders' flushed entries name
    std::set<std::string> folders_;  // where the given files lie: what this Env keeps
    std::map<std::string, Holders> locks_;
    std::set<std::string> readOnly_;
    std::set<std::string> links_;
    std::optional<size_t> left_;
    bool crashed_ = false;
    bool wholeMachine_ = false;
    std::set<std::string> existingFolders_;  // a whole machine's folders
    std::map<std::string, int64_t> lastChanges_;
    SystemFolders systemFolders_;
    int64_t process_ = 1000;
    uint64_t temporaries_ = 0;
};
