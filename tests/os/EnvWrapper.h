// An Env that passes every call to another, for tests that change only a
// few of its answers (as LevelDB's EnvWrapper).
#pragma once

#include "os/Env.h"

// Forwards every Env call, unchanged, to the Env given at construction. A test can derive from it
// and override only the calls whose answers it wants to change, while every other call still
// reaches the real one. A subclass that overrides a call and still wants the real effect can call
// EnvWrapper's version of it.
class EnvWrapper : public Env {
public:
    // Uses the process-wide DefaultEnv unless another is given. The target is held by reference,
    // so it must outlive this wrapper.
    explicit EnvWrapper(Env& target = DefaultEnv()) : target_(target) {}

    // The file object comes straight from the target, so later reads through it go to the target
    // and no override in a subclass sees them.
    std::unique_ptr<ReadableFile> OpenReadable(const std::string& path) override { return target_.OpenReadable(path); }
    std::vector<std::string> ListFolder(const std::string& folder) override { return target_.ListFolder(folder); }
    bool Exists(const std::string& path) override { return target_.Exists(path); }
    bool EntryExists(const std::string& path) override { return target_.EntryExists(path); }
    bool FolderExists(const std::string& path) override { return target_.FolderExists(path); }
    bool IsPlainFile(const std::string& path) override { return target_.IsPlainFile(path); }
    bool IsPlainFolder(const std::string& path) override { return target_.IsPlainFolder(path); }
    std::optional<int64_t> LastChange(const std::string& path) override { return target_.LastChange(path); }
    void ReplaceFileContents(const std::string& path, std::string_view bytes) override
    {
        target_.ReplaceFileContents(path, bytes);
    }
    bool MakeFolder(const std::string& path, std::string* whyNot) override { return target_.MakeFolder(path, whyNot); }
    void CreateNewFile(const std::string& path, std::string_view bytes) override { target_.CreateNewFile(path, bytes); }
    void WriteAt(const std::string& path, uint64_t offset, std::string_view bytes) override
    {
        target_.WriteAt(path, offset, bytes);
    }
    void Resize(const std::string& path, uint64_t size) override { target_.Resize(path, size); }
    void Sync(const std::string& path) override { target_.Sync(path); }
    void SyncFolder(const std::string& folder) override { target_.SyncFolder(folder); }
    void Remove(const std::string& path) override { target_.Remove(path); }
    void RemoveFolder(const std::string& path) override { target_.RemoveFolder(path); }
    void Rename(const std::string& from, const std::string& to) override { target_.Rename(from, to); }
    // The lock object is the target's own, so releasing it is handled there, not here.
    std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode mode) override
    {
        return target_.TryLock(path, mode);
    }
    std::string DocumentsFolder() override { return target_.DocumentsFolder(); }
    LocalTime Now() override { return target_.Now(); }
    LocalTime LocalTimeAt(int64_t seconds) override { return target_.LocalTimeAt(seconds); }
    SystemFolders Folders() override { return target_.Folders(); }
    std::string HomeFolder() override { return target_.HomeFolder(); }
    std::string CurrentFolder() override { return target_.CurrentFolder(); }
    bool IsTerminal(std::FILE* stream) override { return target_.IsTerminal(stream); }
    int64_t ProcessId() override { return target_.ProcessId(); }
    bool IsProcessRunning(int64_t processId) override { return target_.IsProcessRunning(processId); }

private:
    // A reference, not an owned object: the wrapper never creates or destroys the target and
    // cannot be pointed at another one.
    Env& target_;
};
