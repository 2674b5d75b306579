// The Windows song grid over an EasyWorship-sized table: 10,000 songs with
// rich-text lyrics of 3 to 5 KB. Opening is from the grid's creation to the
// first painted rows, beside the table's own open time as the floor to
// compare with; sorting is a click on the Title header, ascending and then
// descending (every title read once per sort). Needs a display: under Wine
// run it through cmake/wine-run-display.
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "os/WideText.h"
#include "support/EasyWorshipSongs.h"
#include "ui/win32/SongListView.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

namespace {

// The size the header comment describes; the exit status checks the grid's row count against it.
constexpr int kSongs = 10'000;
constexpr int kPasses = 5;  // best of

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

// Set only while a pass's grid exists, so HostProc never forwards a notification to a grid that
// has been freed.
SongListView* notifyTarget = nullptr;

// The grid's notifications reach its parent window as WM_NOTIFY. Those the grid handles return the
// result it filled in, and all others go to DefWindowProcW.
LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && notifyTarget != nullptr) {
        LRESULT result = 0;
        if (notifyTarget->HandleNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int main()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessaline-grid-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::string table = (folder / "Songs.DB").string();
    sample::WriteEasyWorshipTable(table, sample::MakeBenchmarkLibrary(kSongs));

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"TessalineGridBench";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"TessalineGridBench", L"Songs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 840, 520,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    // Without a display the window cannot be created, and the run ends with status 1 before timing
    // anything.
    if (window == nullptr) return 1;

    // Each best starts above any real time, so the first pass's measurement always replaces it.
    double bestOpen = 1e300, bestGrid = 1e300, bestSortUp = 1e300, bestSortDown = 1e300;
    int rows = 0;
    std::wstring first, last;
    for (int pass = 0; pass < kPasses; ++pass) {
        {
            const auto start = Clock::now();
            SongLibrary alone("Table1", DefaultEnv());
            alone.Open(table);
            bestOpen = std::min(bestOpen, Milliseconds(start));
        }
        SongLibrary songs("Table1", DefaultEnv());
        auto start = Clock::now();
        songs.Open(table);
        auto grid = std::make_unique<SongListView>(
            window, 1, songs, [](const std::exception& error) { std::fprintf(stderr, "error: %s\n", error.what()); },
            [](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
        notifyTarget = grid.get();
        // Sizing the grid and then calling UpdateWindow paints it at once, so the measured time
        // ends at painted rows, not at a queued paint.
        grid->SetBounds(RECT{0, 0, 800, 440});
        UpdateWindow(grid->Handle());
        bestGrid = std::min(bestGrid, Milliseconds(start));
        rows = grid->ShownRowCount();

        start = Clock::now();
        // A first click on Title sorts ascending. The second click on the same column reverses the
        // order.
        grid->SortByColumn(SongGridRecords::Title);
        UpdateWindow(grid->Handle());
        bestSortUp = std::min(bestSortUp, Milliseconds(start));
        first = grid->ShownText(0, SongGridRecords::Title);

        start = Clock::now();
        grid->SortByColumn(SongGridRecords::Title);
        UpdateWindow(grid->Handle());
        bestSortDown = std::min(bestSortDown, Milliseconds(start));
        last = grid->ShownText(0, SongGridRecords::Title);

        // Cleared before the grid is destroyed at the end of this pass.
        notifyTarget = nullptr;
    }
    DestroyWindow(window);
    std::filesystem::remove_all(folder);

    std::printf("songs in the table:              %d (grid rows %d)\n", kSongs, rows);
    std::printf("SongLibrary open alone:               %.2f ms (best of %d)\n", bestOpen, kPasses);
    std::printf("open and first painted grid:     %.2f ms (best of %d)\n", bestGrid, kPasses);
    std::printf("sort by Title, ascending:        %.2f ms (best of %d)\n", bestSortUp, kPasses);
    std::printf("sort by Title, descending:       %.2f ms (best of %d)\n", bestSortDown, kPasses);
    std::printf("first title ascending / descending: %s / %s\n", Utf8(first).c_str(), Utf8(last).c_str());
    // Status 0 needs a row for each of the 10,000 songs and two sorts whose top titles differ. For
    // example, 9,999 rows or equal top titles give 1.
    return rows == kSongs && first != last ? 0 : 1;
}
