// Finding EasyWorship's libraries: how long FindLibraries takes on a Linux
// machine shaped like a church's, and how long it waits for a place that
// never answers.
//
// The machine, in a temporary folder: two Wine prefixes, one with three
// EasyWorship 2009 profiles of 1,238 songs and the other with a Program Files
// library and its VirtualStore twin, and a mounted Windows drive with 2,000
// user folders (finding looks into each user's VirtualStore, nowhere else).
#include "library/LibraryFinder.h"
#include "os/Env.h"
#include "os/Path.h"
#include "support/EasyWorshipSongs.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kPasses = 5;  // best of
constexpr int kSongs = 1238;
constexpr int kUsers = 2000;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void Library(const fs::path& folder)
{
    fs::create_directories(folder);
    sample::WriteEasyWorshipTable((folder / "Songs.DB").string(), sample::MakeBenchmarkLibrary(kSongs));
}

// The system's Env, but every call below `hung` waits for ever: a network
// mount that went away.
class HungMount final : public Env {
public:
    HungMount(Env& system, std::string hung) : system_(system), hung_(std::move(hung)) {}
    std::unique_ptr<ReadableFile> OpenReadable(const std::string& p) override
    {
        return Hang(p), system_.OpenReadable(p);
    }
    std::vector<std::string> ListFolder(const std::string& p) override { return Hang(p), system_.ListFolder(p); }
    bool Exists(const std::string& p) override { return Hang(p), system_.Exists(p); }
    bool FolderExists(const std::string& p) override { return Hang(p), system_.FolderExists(p); }
    bool IsPlainFile(const std::string& p) override { return Hang(p), system_.IsPlainFile(p); }
    std::optional<int64_t> LastChange(const std::string& p) override { return Hang(p), system_.LastChange(p); }
    void ReplaceFileContents(const std::string& p, std::string_view b) override { system_.ReplaceFileContents(p, b); }
    bool CreateFolder(const std::string& p) override { return system_.CreateFolder(p); }
    void CreateNewFile(const std::string& p, std::string_view b) override { system_.CreateNewFile(p, b); }
    void WriteAt(const std::string& p, uint64_t o, std::string_view b) override { system_.WriteAt(p, o, b); }
    void Resize(const std::string& p, uint64_t s) override { system_.Resize(p, s); }
    void Sync(const std::string& p) override { system_.Sync(p); }
    void SyncFolder(const std::string& p) override { system_.SyncFolder(p); }
    void Remove(const std::string& p) override { system_.Remove(p); }
    void Rename(const std::string& f, const std::string& t) override { system_.Rename(f, t); }
    std::unique_ptr<FileLock> TryLock(const std::string& p, LockMode m) override { return system_.TryLock(p, m); }
    std::string DocumentsFolder() override { return system_.DocumentsFolder(); }
    LocalTime Now() override { return system_.Now(); }
    LocalTime LocalTimeAt(int64_t s) override { return system_.LocalTimeAt(s); }
    SystemFolders Folders() override { return system_.Folders(); }
    std::string HomeFolder() override { return system_.HomeFolder(); }
    std::string CurrentFolder() override { return system_.CurrentFolder(); }
    bool IsTerminal(std::FILE* s) override { return system_.IsTerminal(s); }
    int64_t ProcessId() override { return system_.ProcessId(); }
    bool IsProcessRunning(int64_t id) override { return system_.IsProcessRunning(id); }

private:
    void Hang(const std::string& path)
    {
        if (path.rfind(hung_, 0) != 0) return;
        std::unique_lock<std::mutex> lock(mutex_);
        never_.wait(lock, [] { return false; });
    }
    Env& system_;
    const std::string hung_;
    std::mutex mutex_;
    std::condition_variable never_;
};

}  // namespace

int main()
{
    const fs::path root =
        fs::temp_directory_path() / ("tessaline-find-bench-" + std::to_string(DefaultEnv().ProcessId()));
    const fs::path wine = root / "wine/drive_c";
    for (const char* profile : {"Default", "Jugend", "Chor"})
        Library(wine / "users/Public/Documents/Softouch/EasyWorship" / profile / "Databases/Data");
    const fs::path old = root / "old/drive_c";
    Library(old / "Program Files/Softouch/EasyWorship/Data");
    Library(old / "users/anna/AppData/Local/VirtualStore/Program Files/Softouch/EasyWorship/Data");
    const fs::path drive = root / "mnt/c";
    for (int i = 0; i < kUsers; ++i) fs::create_directories(drive / "Users" / ("user" + std::to_string(i)) / "Desktop");

    SearchPlaces places;
    places.windowsDrives = {wine.string(), old.string(), drive.string()};
    double best = 1e9;
    size_t found = 0;
    for (int pass = 0; pass < kPasses; ++pass) {
        const auto start = Clock::now();
        found = FindLibraries(DefaultEnv(), places).size();
        best = std::min(best, Milliseconds(start));
    }
    std::printf("find: %zu libraries in 3 places (%d user folders on the mounted drive): %.1f ms (best of %d)\n", found,
                kUsers, best, kPasses);

    static HungMount hung(DefaultEnv(), (root / "nas").string());
    places.windowsDrives.push_back((root / "nas").string());
    const auto start = Clock::now();
    const std::vector<FoundLibrary> withHung = FindLibraries(hung, places);
    const double waited = Milliseconds(start);
    const size_t silent = static_cast<size_t>(
        std::count_if(withHung.begin(), withHung.end(), [](const FoundLibrary& l) { return l.notAnswering; }));
    std::printf("find with a place that never answers: %zu libraries, %zu not answering, %.1f ms (limit %lld ms)\n",
                withHung.size() - silent, silent, waited, static_cast<long long>(kPlaceTimeLimit.count()));
    fs::remove_all(root);
    std::fflush(stdout);
    // The look at the hung place never ends; leave without waiting for it.
    std::_Exit(0);
}
