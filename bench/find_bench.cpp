// Finding EasyWorship's libraries: how long FindLibraries takes on a Linux
// machine shaped like a church's, and how long it waits for a place that
// never answers.
//
// The machine, in a temporary folder: two Wine prefixes, one with three
// EasyWorship 2009 profiles of 1,238 songs and the other with a Program Files
// library and its VirtualStore twin, and a mounted Windows drive with 2,000
// user folders (finding looks into each user's VirtualStore, nowhere else).
#include "HungMount.h"
#include "library/LibraryFinder.h"
#include "os/Env.h"
#include "os/Path.h"
#include "support/EasyWorshipSongs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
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
