// The whole import run on an EasyWorship-sized library: 10,000 songs with
// rich-text lyrics of 3 to 5 KB, converted into an empty folder and then a
// second time into the same folder, where every file holds its song already
// and is not written again. The floor to compare with writes the same
// number of files of the same sizes and nothing else. Peak memory is read
// from a fresh process per run, at 1,000 and at 10,000 songs, to show that it
// grows with the library only by the file names the run has given.
//
// The same 10,000 songs then go through the EasyWorship 6/7 reader: a
// library with the index on word.song_id that EasyWorship makes, one
// without it, and one without it whose `word` table holds a million rows.
//
//   import_bench [songs [folder]]     (default 10000 songs in the system's
//                                     temporary folder; the driver)
//   import_bench --make N Songs.DB    (a library to profile with)
//   import_bench --run Songs.DB out   (one run, as the driver starts it)
//
// Before each run the child reads the page the library's songs declare, as
// the converter and the window do when they open it; its time is shown
// apart from the run's.
#include "PeakMemory.h"

#include "EasyWorship6Library.h"
#include "app/ImportRun.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "support/EasyWorshipSongs.h"
#include "text/CodePage.h"
#include "text/rtf/RichText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The child: one run, then its time and peak memory on standard output.
int RunImport(const std::string& table, const std::string& folder)
{
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(table);
    const auto declareStart = Clock::now();
    const int declared = songs.DeclaredCodePage();
    const double declareSeconds = Seconds(declareStart);
    RichTextConverter richText;
    ImportOptions options;
    options.codePage = declared != 0 ? declared : 1252;
    const auto start = Clock::now();
    ImportSongs(DefaultEnv(), folder, songs, richText, nullptr, options);
    std::printf("%.6f %ld %.6f\n", Seconds(start), PeakResidentKiB(), declareSeconds);
    return 0;
}

// The floor: the same number of files of the same sizes, written plainly
// (over the files of an earlier floor run when there are some, as the second
// import run writes over its own).
// With `replace`, each file goes through the song writer's own file step
// (temporary file and rename), which shows what crash safety costs alone.
int RunFloor(const std::string& sizesFrom, const std::string& folder, bool replace)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : fs::directory_iterator(sizesFrom))
        files.emplace_back(e.path().filename().string(), std::string(e.file_size(), 'x'));
    fs::create_directories(folder);
    const auto start = Clock::now();
    for (const auto& [name, bytes] : files) {
        if (replace)
            DefaultEnv().ReplaceFileContents(folder + "/" + name, bytes);
        else
            std::ofstream(folder + "/" + name, std::ios::binary) << bytes;
    }
    std::printf("%.6f %ld 0\n", Seconds(start), PeakResidentKiB());
    return 0;
}

struct Measure {
    double seconds;
    long peakKiB;
    double declareSeconds;  // reading the page the songs declare, before the run
};

Measure Child(const std::string& self, const std::string& args)
{
    const std::string command = "\"" + self + "\" " + args;
    FILE* pipe = popen(command.c_str(), "r");
    Measure m{-1, -1, -1};
    if (pipe == nullptr || std::fscanf(pipe, "%lf %ld %lf", &m.seconds, &m.peakKiB, &m.declareSeconds) != 3) {
        std::fprintf(stderr, "child failed: %s\n", command.c_str());
        std::exit(1);
    }
    pclose(pipe);
    return m;
}

// An EasyWorship 6/7 library of the benchmark's songs in `folder`; without
// the index on word.song_id unless `withIndex`; `extraRows` rows of `word`
// that belong to no song of the library added after the songs' own.
void WriteEasyWorship6Library(const std::string& folder, int count, bool withIndex, int extraRows)
{
    fs::create_directories(folder);
    std::vector<ew6::Song> songs;
    int64_t rowid = 0;
    for (const sample::Song& s : sample::MakeBenchmarkLibrary(count))
        songs.push_back({++rowid, AnsiToUtf8(s.title, 1252), AnsiToUtf8(s.author, 1252), AnsiToUtf8(s.copyright, 1252),
                         AnsiToUtf8(s.words, 1252)});
    ew6::WriteLibrary(folder, songs);
    std::string change = withIndex ? "" : "DROP INDEX word_song_id_idx;";
    if (extraRows > 0)
        change += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                  std::to_string(extraRows) +
                  ") INSERT INTO word (song_id, words) SELECT 10000000 + i, printf('%.*c', 200, 'x') FROM n;";
    if (!change.empty()) ew6::WriteDatabase(folder + "/SongWords.db", change, "SELECT 1", {});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::string(argv[1]) == "--run") return RunImport(argv[2], argv[3]);
    if (argc == 4 && std::string(argv[1]) == "--floor") return RunFloor(argv[2], argv[3], false);
    if (argc == 4 && std::string(argv[1]) == "--floor-replace") return RunFloor(argv[2], argv[3], true);
    if (argc == 4 && std::string(argv[1]) == "--make") {
        sample::WriteEasyWorshipTable(argv[3], sample::MakeBenchmarkLibrary(std::atoi(argv[2])));
        return 0;
    }

    const int songs = argc > 1 ? std::atoi(argv[1]) : 10'000;
    const fs::path work = (argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path()) / "tessaline-import-bench";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string self = fs::canonical("/proc/self/exe").string();

    for (int count : {1'000, songs}) {
        const std::string table = (work / ("Songs" + std::to_string(count) + ".DB")).string();
        sample::WriteEasyWorshipTable(table, sample::MakeBenchmarkLibrary(count));
        const std::string out = (work / ("out" + std::to_string(count))).string();
        const Measure fresh = Child(self, "--run \"" + table + "\" \"" + out + "\"");
        const Measure again = Child(self, "--run \"" + table + "\" \"" + out + "\"");
        const Measure floorFresh = Child(self, "--floor \"" + out + "\" \"" + out + "-floor\"");
        const Measure floorAgain = Child(self, "--floor \"" + out + "\" \"" + out + "-floor\"");
        const Measure replaceFresh = Child(self, "--floor-replace \"" + out + "\" \"" + out + "-replace\"");
        const Measure replaceAgain = Child(self, "--floor-replace \"" + out + "\" \"" + out + "-replace\"");
        const double tableMB =
            (fs::file_size(table) + fs::file_size(work / ("Songs" + std::to_string(count) + ".MB"))) / 1e6;
        std::printf("%6d songs (table and memo %.1f MB)\n", count, tableMB);
        std::printf("  into an empty folder:  %.3f s  %6.0f songs/s  floor %.3f s  ratio %.2f  peak memory %.1f MB\n",
                    fresh.seconds, count / fresh.seconds, floorFresh.seconds, fresh.seconds / floorFresh.seconds,
                    fresh.peakKiB / 1024.0);
        std::printf("  second run, same files: %.3f s  %6.0f songs/s  floor %.3f s  ratio %.2f  peak memory %.1f MB"
                    "  (%.2f of the first run's time)\n",
                    again.seconds, count / again.seconds, floorAgain.seconds, again.seconds / floorAgain.seconds,
                    again.peakKiB / 1024.0, again.seconds / fresh.seconds);
        std::printf("  the file step alone (temporary file and rename): %.3f s empty, %.3f s over existing\n",
                    replaceFresh.seconds, replaceAgain.seconds);
        std::printf("  the page the songs declare, read on opening: %.3f s, %.3f s\n", fresh.declareSeconds,
                    again.declareSeconds);
    }

    std::printf("EasyWorship 6/7, %d songs\n", songs);
    struct Shape {
        const char* what;
        bool withIndex;
        int extraRows;
    };
    for (const Shape& shape : {Shape{"with the song_id index", true, 0}, Shape{"without the song_id index", false, 0},
                               Shape{"without the index, 1,000,000 word rows", false, 1'000'000 - songs}}) {
        const std::string library = (work / "ew6").string();
        fs::remove_all(library);
        WriteEasyWorship6Library(library, songs, shape.withIndex, shape.extraRows);
        const std::string out = (work / "out-ew6").string();
        fs::remove_all(out);
        const Measure fresh = Child(self, "--run \"" + library + "/Songs.db\" \"" + out + "\"");
        const Measure again = Child(self, "--run \"" + library + "/Songs.db\" \"" + out + "\"");
        std::printf(
            "  %-40s into an empty folder: %.3f s %6.0f songs/s, second run into it: %.3f s "
            "(%.2f of the first); peak memory %.1f MB; lyrics database %.1f MB; the page the songs declare %.3f s\n",
            shape.what, fresh.seconds, songs / fresh.seconds, again.seconds, again.seconds / fresh.seconds,
            fresh.peakKiB / 1024.0, fs::file_size(library + "/SongWords.db") / 1e6, fresh.declareSeconds);
    }
    // One song of nothing but empty paragraphs: what the run holds should
    // follow what it writes, not the lyrics' size.
    {
        constexpr size_t kParagraphs = 10'000'000;  // "\\par\r\n": 60 MB of rich text
        std::string lyrics = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\nFirst line\\par\r\n";
        lyrics.reserve(lyrics.size() + kParagraphs * 6 + 32);
        for (size_t i = 0; i < kParagraphs; ++i) lyrics += "\\par\r\n";
        lyrics += "Last line\\par\r\n}";
        const std::string table = (work / "empty-paragraphs" / "Songs.DB").string();
        fs::create_directories(work / "empty-paragraphs");
        sample::WriteEasyWorshipTable(table, {{"Empty paragraphs", "", "", lyrics}});
        const std::string out = (work / "out-empty-paragraphs").string();
        const Measure run = Child(self, "--run \"" + table + "\" \"" + out + "\"");
        std::printf("one song of %.0f MB of empty paragraphs: %.3f s, peak memory %.1f MB (%.1f times the lyrics)\n",
                    lyrics.size() / 1e6, run.seconds, run.peakKiB / 1024.0, run.peakKiB * 1024.0 / lyrics.size());
    }
    fs::remove_all(work);
    return 0;
}
