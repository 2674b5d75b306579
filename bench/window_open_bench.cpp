// Opening an EasyWorship-sized song table in the window: from the open
// handler being called to the first painted grid, 10,000 songs with rich-text
// lyrics of 3 to 5 KB, on Qt's offscreen platform. The grid reads rows on
// demand, so this should stay near the table's own open time (printed too,
// as the floor to compare with). Then a click on the Title header, ascending
// and then descending, to the painted grid.
#include "compat/ComRuntime.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "support/EasyWorshipSongs.h"
#include "ui/qt/ShellClasses.h"
#include "ui/qt/SongGrid.h"
#include "ui/qt/TApplication.h"
#include "ui/qt/TdlImportAccess.h"

#include <QAbstractItemModel>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr int kSongs = 10'000;
constexpr int kPasses = 5;  // best of

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    if (Failed(InitComObj())) return 1;
    RegisterShellClasses(DefaultEnv());

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessaline-window-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    const std::string table = (folder / "Songs.DB").string();
    sample::WriteEasyWorshipTable(table, sample::MakeBenchmarkLibrary(kSongs));

    double bestOpen = 1e300, bestWindow = 1e300, bestSortUp = 1e300, bestSortDown = 1e300;
    int rows = 0;
    QString first, last;
    for (int pass = 0; pass < kPasses; ++pass) {
        {
            const auto start = Clock::now();
            SongLibrary alone("Table1", DefaultEnv());
            alone.Open(table);
            bestOpen = std::min(bestOpen, Milliseconds(start));
        }
        WindowDialogs dialogs;
        dialogs.pickDatabase = [&table](QWidget*, const DatabaseDialogPlaces&) {
            return QString::fromStdString(table);
        };
        TdlImportAccess window(DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()), dialogs);
        window.show();
        QCoreApplication::processEvents();
        const auto start = Clock::now();
        window.logic.OpenDatabaseClick();
        window.songGrid->viewport()->repaint();  // paints now, not at the next event loop turn
        bestWindow = std::min(bestWindow, Milliseconds(start));
        rows = window.songGrid->model()->rowCount();

        const auto sortStart = Clock::now();
        window.songGrid->sortByColumn(0, Qt::AscendingOrder);
        window.songGrid->viewport()->repaint();
        bestSortUp = std::min(bestSortUp, Milliseconds(sortStart));
        first = window.songGrid->model()->index(0, 0).data().toString();

        const auto reverseStart = Clock::now();
        window.songGrid->sortByColumn(0, Qt::DescendingOrder);
        window.songGrid->viewport()->repaint();
        bestSortDown = std::min(bestSortDown, Milliseconds(reverseStart));
        last = window.songGrid->model()->index(0, 0).data().toString();
    }
    std::filesystem::remove_all(folder);

    std::printf("songs in the table:            %d (grid rows %d)\n", kSongs, rows);
    std::printf("SongLibrary open alone:             %.2f ms (best of %d)\n", bestOpen, kPasses);
    std::printf("open handler to painted grid:  %.2f ms (best of %d)\n", bestWindow, kPasses);
    std::printf("sort by Title, ascending:      %.2f ms (best of %d)\n", bestSortUp, kPasses);
    std::printf("sort by Title, descending:     %.2f ms (best of %d)\n", bestSortDown, kPasses);
    std::printf("first title ascending / descending: %s / %s\n", qPrintable(first), qPrintable(last));
    return rows == kSongs && first != last ? 0 : 1;
}
