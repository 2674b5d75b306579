#include "app/ImportRun.h"
#include "os/Env.h"

#include "../MemoryTableSource.h"
#include "../SongFileCharacters.h"
#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "../library/sqlite/EasyWorship6Library.h"
#include "../os/EnvWrapper.h"
#include "app/ImportSummary.h"
#include "compat/SysUtils.h"
#include "compat/System.h"
#include "library/SongTable.h"
#include "os/Path.h"
#include "os/TemporaryFiles.h"
#include "text/CodePage.h"
#include "text/rtf/RichText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

// The run over songs in memory: its behaviour does not depend on the file
// format, and the memory source can fail on any record.
SongTable MemoryTable(std::vector<std::string> columns, std::vector<MemoryTableSource::Record> rows,
                      size_t unreadableRecord = SIZE_MAX)
{
    if (columns.empty()) return SongTable("Table1");  // no table open: no columns
    auto source = std::make_unique<MemoryTableSource>(MemoryTableSource::Columns(columns), std::move(rows));
    source->unreadableRecord = unreadableRecord;
    return SongTable("Table1", std::move(source));
}

const std::string kRtfHead = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}";

std::string Rtf(const std::string& body) { return kRtfHead + body + "}"; }

class ImportRun : public ::testing::Test {
protected:
    void SetUp() override { RandSeed = 0; }

    // Column order differs from the lookup order on purpose.
    SongTable Songs(std::vector<MemoryTableSource::Record> rows, size_t unreadable = SIZE_MAX)
    {
        return MemoryTable({"RecID", "copyright", "Words", "AUTHOR", "Title"}, std::move(rows), unreadable);
    }

    TempFolder folder;
    RichTextConverter richText;
    ImportSummary summary;
};

}  // namespace

TEST_F(ImportRun, WritesOneTidySongFilePerRecordWithLyrics)
{
    auto table = Songs({
        {"1", "Public domain",
         Rtf("\\par Verse 1\\par Amazing grace  \\par\\par\\par Verse 2\\par Twas grace\\par\\par"), "John Newton",
         "Amazing Grace"},
        {"2", "", "", "Nobody", "No Lyrics"},
        {"3", "", "plain first line\r\n\r\nsecond slide", "", ""},
        {"4", "", Rtf("Gro\\'df"), "", "?!"},
    });
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary);

    EXPECT_EQ(ReadFileBytes(folder / "Amazing Grace.sng"),
              "#Title=Amazing Grace\r\n#Author=John Newton\r\n#(c)=Public domain\r\n#Editor=Tessaline 1.0\r\n"
              "---\r\nVerse 1\r\nAmazing grace\r\n---\r\nVerse 2\r\nTwas grace\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "plain first line.sng"),
              "#Editor=Tessaline 1.0\r\n---\r\nplain first line\r\n---\r\nsecond slide\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Unbenannt 0.sng"), "#Title=?!\r\n#Editor=Tessaline 1.0\r\n---\r\nGro\xDF\r\n");
    EXPECT_EQ(folder.Names(),
              (std::vector<std::string>{"Amazing Grace.sng", "Unbenannt 0.sng", "plain first line.sng"}));

    EXPECT_EQ(summary.Written(), 3u);
    EXPECT_EQ(summary.Skipped(), 1u);
    EXPECT_TRUE(table.Eof());
    EXPECT_EQ(table.RecNo(), 3u);  // on the last record
}

// One character beyond the code page, anywhere in a song, makes the whole
// song UTF-8: a file has one encoding, and the header's code page bytes
// (ü, ß in 1252) must read the same in it. Songs that fit stay as they were.
TEST_F(ImportRun, ASongTheCodePageCannotHoldIsWrittenWholeInUtf8)
{
    auto table = Songs({
        {"1",
         "\xA9 Kol\xEA"
         "da",
         Rtf("B\\'f3g si\\u281?\\par rodzi"),
         "Gr\xFC\xDF"
         "e",
         "B\xF3g"},
        {"2", "", Rtf("\\u8222?Gro\\'df\\u8220?\\par\\u8230?"), "", "Fits"},
        {"3", "", Rtf("{\\fonttbl{\\f1\\fcharset204 C;}}\\f1 \\'d2\\'e5\\'e1\\'e5"), "", "Cyrillic font"},
        {"4", "", "", "", "No lyrics \\u281?"},
    });
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary);

    EXPECT_EQ(ReadFileBytes(folder / "Bg.sng"), "\xEF\xBB\xBF#Title=Bóg\r\n#Author=Grüße\r\n#(c)=© Kolêda\r\n"
                                                "#Editor=Tessaline 1.0\r\n---\r\nBóg się\r\nrodzi\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Fits.sng"),
              "#Title=Fits\r\n#Editor=Tessaline 1.0\r\n---\r\n\x84Gro\xDF\x93\r\n\x85\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Cyrillic font.sng"),
              "\xEF\xBB\xBF#Title=Cyrillic font\r\n#Editor=Tessaline 1.0\r\n---\r\nТебе\r\n");

    ASSERT_EQ(summary.Written(), 3u);
    const auto utf8 = summary.Utf8Songs();
    ASSERT_EQ(utf8.size(), 2u);
    EXPECT_EQ(utf8[0].record, 0u);
    EXPECT_EQ(utf8[0].title, "Bóg");  // UTF-8 for whoever shows it
    EXPECT_EQ(utf8[1].title, "Cyrillic font");
    EXPECT_FALSE(summary.WrittenFiles()[1].utf8);
}

// What the program cannot read becomes "?" or U+FFFD, and the summary says
// which songs hold it: bytes of a page without a table (OEM), and bytes their
// page leaves undefined once a song goes to UTF-8. In a code page song such
// a byte of the system page is written as it stands, so nothing is lost.
TEST_F(ImportRun, TheSummaryListsTheSongsHoldingCharactersThatCouldNotBeRead)
{
    auto table = Songs({
        {"1", "", Rtf("{\\fonttbl{\\f1\\fcharset255 Terminal;}}\\f1 Psalm \\'84\\'b0"), "", "OEM"},
        {"2", "", Rtf("si\\u281?\\'81"), "", "Undefined"},
        {"3", "", Rtf("Gro\\'df \\'81"), "", "Kept"},
        {"4", "", Rtf("\\u281?"), "", "T\x81"},
    });
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary);

    EXPECT_EQ(ReadFileBytes(folder / "OEM.sng"), "#Title=OEM\r\n#Editor=Tessaline 1.0\r\n---\r\nPsalm ??\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Undefined.sng"),
              "\xEF\xBB\xBF#Title=Undefined\r\n#Editor=Tessaline 1.0\r\n---\r\nsi\u0119\uFFFD\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Kept.sng"), "#Title=Kept\r\n#Editor=Tessaline 1.0\r\n---\r\nGro\xDF \x81\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "T.sng"),
              "\xEF\xBB\xBF#Title=T\uFFFD\r\n#Editor=Tessaline 1.0\r\n---\r\n\u0119\r\n");
    EXPECT_EQ(summary.Report(), "Read in Windows-1252 (Western European): the system has no page of its own and "
                                "the library's songs declare none.\n"
                                "4 songs written.\n"
                                "2 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                                "  record 2: Undefined\n"
                                "  record 4: T\uFFFD\n"
                                "3 songs hold characters that could not be read (shown as \"?\" or U+FFFD):\n"
                                "  record 1: OEM\n"
                                "  record 2: Undefined\n"
                                "  record 4: T\uFFFD\n");
}

// Under a double-byte page every song is UTF-8, its fields and lyrics read
// a character at a time.
TEST_F(ImportRun, UnderADoubleBytePageEverySongIsUtf8)
{
    auto table = Songs({
        {"1", "", Rtf("\\'c4\\'e3\\'ba\\'c3 ok"), "\xD6\xF7", "\xD6\xD0\xCE\xC4"},  // 你好 ok, 主, 中文
        {"2", "", Rtf("Amen"), "", "Amen"},
    });
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary,
                ImportOptions{FileNameLetters::All, false, 936});
    EXPECT_EQ(
        ReadFileBytes(folder / "\u4E2D\u6587.sng"),
        "\xEF\xBB\xBF#Title=\u4E2D\u6587\r\n#Author=\u4E3B\r\n#Editor=Tessaline 1.0\r\n---\r\n\u4F60\u597D ok\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "Amen.sng"),
              "\xEF\xBB\xBF#Title=Amen\r\n#Editor=Tessaline 1.0\r\n---\r\nAmen\r\n");
    EXPECT_EQ(summary.Utf8Songs().size(), 2u);
}

TEST_F(ImportRun, ALibraryOfEqualTitlesKeepsEverySong)
{
    // Real libraries hold the same hymn many times over (other tune, other
    // translation), in any case, and titles that filter to the same name.
    const std::vector<std::string> titles = {"Amazing Grace",
                                             "AMAZING GRACE",
                                             "Amazing Grace!",
                                             "amazing grace (2)",
                                             "Gro\xDF"
                                             "er Gott",
                                             "GRO\xDF"
                                             "ER GOTT",
                                             "Con",
                                             "",
                                             "Doxology"};
    std::vector<MemoryTableSource::Record> rows;
    const size_t kRecords = 1000;
    for (size_t i = 0; i < kRecords; ++i) {
        const std::string lyrics = i % 7 == 3 ? "" : "Same first line\r\nsong " + std::to_string(i);
        rows.push_back({std::to_string(i), "", lyrics, "", titles[i % titles.size()]});
    }
    auto table = Songs(std::move(rows));
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary);

    const size_t withLyrics = kRecords - (kRecords + 3) / 7;
    EXPECT_EQ(summary.Written(), withLyrics);
    EXPECT_EQ(folder.Names().size(), withLyrics);  // no song replaced another
    for (const ImportSummary::WrittenFile& file : summary.WrittenFiles()) {
        const std::string bytes = ReadFileBytes(file.path);
        EXPECT_NE(bytes.find("\r\nsong " + std::to_string(file.record) + "\r\n"), std::string::npos) << file.path;
    }
    // Each distinct name is plain once, every other song's name is numbered:
    // "Amazing Grace", "amazing grace 2", "Großer Gott", "Same first line"
    // (the untitled songs) and "Doxology"; "Con" is reserved, so every song
    // of that title gets a number.
    EXPECT_EQ(summary.NumberedNames().size(), withLyrics - 5);
    EXPECT_TRUE(std::filesystem::exists(FsPath(folder / "AMAZING GRACE (2).sng")));
    EXPECT_TRUE(std::filesystem::exists(FsPath(folder / "Con (2).sng")));
    // Asked by name, Windows would answer for its console device.
    const std::vector<std::string> names = folder.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "Con.sng"), 0);
    EXPECT_EQ(summary.Skipped(), kRecords - withLyrics);
}

TEST_F(ImportRun, EverySongNamedWithLettersAndTheSummaryNamesTheFilesThatLostSome)
{
    const std::string slava = "\xD1\xEB\xE0\xE2\xE0";  // "Слава" in Windows-1251
    const auto run = [&](FileNameLetters letters) {
        auto table = Songs({
            {"1", "", "x", "", slava},                              // no letter of it kept: all are
            {"2", "", "x", "", "Amen " + slava},                    // it keeps some
            {"3", "", "x", "", "?!"},                               // it had none to lose
            {"4", "", "x", "", "12 " + slava + "!"},                // digits are no letters
            {"5", "", "x", "", "Hallelujah \xC0\xEC\xE8\xED\xFC"},  // "Аминь": the byte of "ü" is "ь" here, no umlaut
        });
        ImportSummary runSummary(false, {1251, CodePageReason::Option});
        RandSeed = 0;
        TempFolder into;
        ImportSongs(DefaultEnv(), into.Path().string(), table, richText, &runSummary,
                    ImportOptions{letters, false, 1251});
        std::vector<std::string> names = into.Names();
        std::sort(names.begin(), names.end());
        return std::make_pair(runSummary, names);
    };
    const auto [basic, basicNames] = run(FileNameLetters::Basic);
    EXPECT_EQ(basicNames, (std::vector<std::string>{"12 Слава.sng", "Amen .sng", "Hallelujah .sng", "Unbenannt 0.sng",
                                                    "Слава.sng"}));
    const std::string page = "Read in Windows-1251 (Cyrillic), chosen with --code-page.\n";
    EXPECT_EQ(basic.Report(),
              page + "5 songs written.\n"
                     "2 file names lost letters of their titles; \"Keep All Letters\" (--keep-letters) keeps them:\n"
                     "  record 2: Amen \u0421\u043B\u0430\u0432\u0430 -> Amen .sng\n"
                     "  record 5: Hallelujah \u0410\u043C\u0438\u043D\u044C -> Hallelujah .sng\n");
    EXPECT_EQ(basic.Headline(), "5 songs written, 2 names lost letters.");
    const auto [all, allNames] = run(FileNameLetters::All);
    EXPECT_EQ(allNames, (std::vector<std::string>{"12 Слава.sng", "Amen Слава.sng", "Hallelujah Аминь.sng",
                                                  "Unbenannt 0.sng", "Слава.sng"}));
    EXPECT_EQ(all.Report(), page + "5 songs written.\n");
}

namespace {

// The id of a process that has ended: one started for the purpose and waited for.
int64_t IdOfAProcessThatIsGone()
{
#ifdef _WIN32
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                          &process))
        return 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return process.dwProcessId;
#else
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    if (gone > 0) ::waitpid(gone, nullptr, 0);
    return gone;
#endif
}

}  // namespace

// A run cleans up after an earlier run that was killed while it wrote.
TEST_F(ImportRun, RemovesTheTemporaryFilesOfRunsThatAreGone)
{
    const int64_t gone = IdOfAProcessThatIsGone();
    ASSERT_GT(gone, 0);
    WriteFileBytes(folder / TemporaryFileName(gone, 7), "half a song");
    auto table = Songs({{"1", "", "text", "", "Song"}});
    ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Song.sng"});
}

TEST_F(ImportRun, EmptyTableAndEmptyFolderTextWriteNothing)
{
    auto empty = Songs({});
    ImportSongs(DefaultEnv(), folder.Path().string(), empty, richText, &summary);
    auto one = Songs({{"1", "", "text", "", "Song"}});
    ImportSongs(DefaultEnv(), "", one, richText, &summary);
    EXPECT_TRUE(folder.Names().empty());
    EXPECT_EQ(summary.Written() + summary.Skipped(), 0u);
}

TEST_F(ImportRun, FailuresEndTheRunAndKeepWhatWasWritten)
{
    struct Case {
        std::vector<std::string> columns;
        std::string folder;
        std::string error;
        bool folderMade;
    };
    const std::string out = folder / "out";
    const Case cases[] = {
        {{}, out, "Table1: Field 'Words' not found", true},  // no table open: no columns
        {{"Title", "Author", "Copyright"}, out, "Table1: Field 'Words' not found", true},
        {{"Words", "Title", "Copyright"}, out, "Table1: Field 'Author' not found", true},
        {{"Words", "Title", "Author"}, out, "Table1: Field 'Copyright' not found", true},
        {{"Words"}, Native("zzzz-missing-first-folder/sub"), "Unable to create directory", false},
    };
    for (const Case& c : cases) {
        SongTable table = MemoryTable(c.columns, {});
        try {
            ImportSongs(DefaultEnv(), c.folder, table, richText);
            ADD_FAILURE() << "no error: " << c.error;
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_EQ(std::filesystem::is_directory(FsPath(c.folder)), c.folderMade) << c.error;
        std::filesystem::remove_all(FsPath(out));
    }

    auto table = Songs({{"1", "", "a", "", "One"}, {"2", "", "b", "", "Two"}, {"3", "", "c", "", "Three"}}, 1);
    EXPECT_THROW(ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary), EDatabaseError);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"One.sng"});
    EXPECT_EQ(table.RecNo(), 1u);  // stays on the record being converted
}

TEST_F(ImportRun, AFileThatCannotBeCreatedStopsTheRun)
{
    std::filesystem::create_directory(FsPath(folder / "Two.sng"));
    auto table = Songs({{"1", "", "a", "", "One"}, {"2", "", "b", "", "Two"}, {"3", "", "c", "", "Three"}});
    EXPECT_THROW(ImportSongs(DefaultEnv(), folder.Path().string(), table, richText), EFCreateError);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"One.sng", "Two.sng"}));
    EXPECT_EQ(table.RecNo(), 1u);
}

// An output folder the system will not make stops the run before any song is
// tried, with the folder and the system's reason; the songs' own "Cannot
// create file" would tell only of the first song.
TEST_F(ImportRun, AnOutputFolderThatCannotBeMadeStopsTheRunBeforeAnySong)
{
    WriteFileBytes(folder / "afile", "x");
    struct Case {
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        {folder / "afile", SystemReason("File exists", kWindowsAlreadyExists)},
        // Refused where the file stands, on the way to the folder.
        {folder / Native("afile/songs/new"), SystemReason("File exists", kWindowsAlreadyExists)},
    };
    for (const Case& c : cases) {
        auto table = Songs({{"1", "", "a", "", "One"}, {"2", "", "b", "", "Two"}});
        ImportSummary seen;
        try {
            ImportSongs(DefaultEnv(), c.folder, table, richText, &seen);
            ADD_FAILURE() << "no error for " << c.folder;
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), "Unable to create directory \"" + c.folder + "\". " + c.reason);
        }
        EXPECT_EQ(seen.Written() + seen.Skipped(), 0u) << c.folder;
    }
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"afile"});
}

// Asked between songs, the run stops before the next one: the songs before
// it are whole files, no song after it is tried.
TEST_F(ImportRun, AStopRequestEndsTheRunBetweenTwoSongs)
{
    auto table = Songs({{"1", "", "a", "", "One"}, {"2", "", "b", "", "Two"}, {"3", "", "c", "", "Three"}});
    ImportOptions options;
    options.stopRequested = [this] { return summary.Written() == 2; };
    EXPECT_EQ(ImportSongs(DefaultEnv(), folder.Path().string(), table, richText, &summary, options), RunEnd::Stopped);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"One.sng", "Two.sng"}));
    EXPECT_EQ(ReadFileBytes(folder / "Two.sng"), "#Title=Two\r\n#Editor=Tessaline 1.0\r\n---\r\nb\r\n");

    auto again = Songs({{"1", "", "a", "", "One"}});
    options.stopRequested = [] { return false; };
    EXPECT_EQ(ImportSongs(DefaultEnv(), folder.Path().string(), again, richText, nullptr, options), RunEnd::Finished);
}

namespace {

// Every file of `folder` by name, with its bytes.
std::map<std::string, std::string> FilesIn(const TempFolder& folder, const std::string& sub)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(FsPath(folder / sub)))
        files[Utf8Text(entry.path().filename())] = ReadFileBytes(Utf8Text(entry.path()));
    return files;
}

}  // namespace

TEST_F(ImportRun, SongNumbersBecomeCcliLinesOnlyWhenAskedAndOnlyWhenTheyAreCcliNumbers)
{
    // The song number's column anywhere, in any letter case, as other columns.
    const std::vector<MemoryTableSource::Record> rows = {
        {"1", "Public domain", "a", "John Newton", "Amazing Grace", "CCLI 22025"},
        {"2", "", "b", "", "Den Danske", "Den Danske"},
        {"3", "", "c", "", "Empty", ""},
        {"4", "", "d", "", "Accent", "Caf\xE9 7"},
        {"5", "", "", "", "No lyrics", "4711"},
    };
    std::vector<MemoryTableSource::Record> withoutNumbers = rows;
    for (auto& row : withoutNumbers) row.pop_back();
    const std::vector<std::string> columns = {"RecID", "copyright", "Words", "AUTHOR", "Title"};
    std::vector<std::string> numberedColumns = columns;
    numberedColumns.push_back("song NUMBER");

    struct Run {
        std::string sub;
        bool songNumbers;  // the table has the column
        bool ccli;         // the option
    };
    const Run runs[] = {{"none", false, false}, {"off", true, false}, {"none-on", false, true}, {"on", true, true}};
    std::map<std::string, std::vector<WrittenSong>> written;
    for (const Run& run : runs) {
        SongTable table =
            MemoryTable(run.songNumbers ? numberedColumns : columns, run.songNumbers ? rows : withoutNumbers);
        ImportSummary seen(run.ccli);
        ImportOptions options;
        options.ccliNumbers = run.ccli;
        ImportSongs(DefaultEnv(), folder / run.sub, table, richText, &seen, options);
        written[run.sub] = seen.WrittenFiles();
    }
    // Without the option, and without the column, the files are as they always were.
    const auto plain = FilesIn(folder, "none");
    EXPECT_EQ(FilesIn(folder, "off"), plain);
    EXPECT_EQ(FilesIn(folder, "none-on"), plain);
    // With both, the number goes right before "#Editor"; no other file changes.
    auto expected = plain;
    expected["Amazing Grace.sng"] =
        "#Title=Amazing Grace\r\n#Author=John Newton\r\n#(c)=Public domain\r\n#CCLI=22025\r\n#Editor=Tessaline 1.0\r\n"
        "---\r\na\r\n";
    EXPECT_EQ(FilesIn(folder, "on"), expected);

    // What the summary hears is the same with and without the option.
    for (const char* sub : {"off", "on"}) {
        const std::vector<WrittenSong>& songs = written[sub];
        ASSERT_EQ(songs.size(), 4u) << sub;
        const std::pair<std::string, std::string> numbers[] = {{"22025", ""},
                                                               {"", "Den Danske"},
                                                               {"", ""},
                                                               {"", "Caf\xC3\xA9 7"}};  // the unusable one in UTF-8
        for (size_t i = 0; i < songs.size(); ++i) {
            EXPECT_EQ(songs[i].ccliNumber, numbers[i].first) << sub << " " << i;
            EXPECT_EQ(songs[i].unusableCcli, numbers[i].second) << sub << " " << i;
        }
    }
    for (const WrittenSong& song : written["none-on"])
        EXPECT_TRUE(song.ccliNumber.empty() && song.unusableCcli.empty()) << song.title;
}

TEST_F(ImportRun, ASongNumberBeyondTheCodePageNeverMakesASongUtf8)
{
    // EasyWorship 6/7 hold Unicode: a song goes UTF-8 when a text the file
    // carries needs it, and an unusable song number is never carried.
    ew6::WriteLibrary(folder.Path().string(),
                      {{1, "Amazing Grace", "", "", "{\\rtf1\\ansi Amazing grace\\par}", "\u0414\u0430 12"},
                       {2, "Stille Nacht", "", "", "{\\rtf1\\ansi Stille Nacht\\par}", "#0815"}});
    for (const bool ccli : {false, true}) {
        SongLibrary table("Table1", DefaultEnv());
        table.Open(folder / "Songs.db");
        ImportOptions options;
        options.ccliNumbers = ccli;
        ImportSummary seen(ccli);
        const std::string out = folder / (ccli ? "on" : "off");
        ImportSongs(DefaultEnv(), out, table, richText, &seen, options);
        EXPECT_TRUE(seen.Utf8Songs().empty());
        EXPECT_EQ(ReadFileBytes(out + "/Amazing Grace.sng"),
                  "#Title=Amazing Grace\r\n#Editor=Tessaline 1.0\r\n---\r\nAmazing grace\r\n");
        EXPECT_EQ(ReadFileBytes(out + "/Stille Nacht.sng"), std::string("#Title=Stille Nacht\r\n") +
                                                                (ccli ? "#CCLI=0815\r\n" : "") +
                                                                "#Editor=Tessaline 1.0\r\n---\r\nStille Nacht\r\n");
        ASSERT_EQ(seen.WrittenFiles().size(), 2u);
        EXPECT_EQ(seen.WrittenFiles()[0].unusableCcli, "\u0414\u0430 12");
    }
}

// A song number kept as a number (a column declared REAL) reads as its
// digits: it is a CCLI number like any other, not "1e+06".
TEST_F(ImportRun, ASongNumberKeptAsANumberIsACcliNumber)
{
    std::string schema = ew6::kSongSchema;
    schema.replace(schema.find("reference_number TEXT"), 21, "reference_number REAL");
    ew6::WriteDatabase(folder / "Songs.db", schema,
                       "INSERT INTO song (rowid, title, reference_number) VALUES (?1, ?2, ?3)",
                       {{"1", "Amazing Grace", "1000000"}});
    ew6::WriteDatabase(folder / "SongWords.db", ew6::kWordSchema, "INSERT INTO word (song_id, words) VALUES (?1, ?2)",
                       {{"1", "{\\rtf1\\ansi Amazing grace\\par}"}});
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    ImportOptions options;
    options.ccliNumbers = true;
    ImportSummary seen(true);
    const std::string out = folder / "out";
    ImportSongs(DefaultEnv(), out, table, richText, &seen, options);
    EXPECT_EQ(ReadFileBytes(out + "/Amazing Grace.sng"),
              "#Title=Amazing Grace\r\n#CCLI=1000000\r\n#Editor=Tessaline 1.0\r\n---\r\nAmazing grace\r\n");
    ASSERT_EQ(seen.WrittenFiles().size(), 1u);
    EXPECT_EQ(seen.WrittenFiles()[0].unusableCcli, "");
}

// A raw NUL ends a text for every reader. Lyrics keep the cut, but the
// summary names each song it cut short; NULs after the rich text are
// padding and cut nothing. In a short value the NUL ends the value.
TEST_F(ImportRun, ANulInsideTheLyricsIsReportedAndEndsShortValues)
{
    using namespace std::string_literals;
    ew6::WriteLibrary(folder.Path().string(),
                      {{1, "Amazing Grace", "", "", "{\\rtf1\\ansi Amazing grace\\par How sweet\0 the sound\\par}"s},
                       {2, "Stille\0Nacht"s, "Franz\0 Gruber"s, "PD\0x"s, "{\\rtf1\\ansi Stille Nacht\\par}\0\0"s,
                        "22025\0 99"s},
                       {3, "Lost", "", "", "\0{\\rtf1\\ansi Lost\\par}"s}});
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    ImportOptions options;
    options.ccliNumbers = true;
    ImportSummary seen(true);
    const std::string out = folder / "out";
    ImportSongs(DefaultEnv(), out, table, richText, &seen, options);
    EXPECT_EQ(ReadFileBytes(out + "/Amazing Grace.sng"),
              "#Title=Amazing Grace\r\n#Editor=Tessaline 1.0\r\n---\r\nAmazing grace\r\nHow sweet\r\n");
    EXPECT_EQ(
        ReadFileBytes(out + "/Stille.sng"),
        "#Title=Stille\r\n#Author=Franz\r\n#(c)=PD\r\n#CCLI=22025\r\n#Editor=Tessaline 1.0\r\n---\r\nStille Nacht\r\n");
    EXPECT_FALSE(std::filesystem::exists(FsPath(out + "/Lost.sng")));
    EXPECT_EQ(seen.Report(), "Read in Windows-1252 (Western European): the system has no page of its own and "
                             "the library's songs declare none.\n"
                             "2 songs written.\n"
                             "1 record without lyrics skipped:\n"
                             "  record 3: Lost\n"
                             "2 songs' lyrics end at a damaged byte (a NUL); what followed it in the library is "
                             "not in the song:\n"
                             "  record 1: Amazing Grace\n"
                             "  record 3: Lost\n"
                             "1 CCLI number written.\n");
    EXPECT_EQ(seen.Headline(),
              "2 songs written, 1 record without lyrics skipped, 2 songs' lyrics end at a damaged byte.");

    // EasyWorship 2009's memo: the same, from the code page's bytes.
    auto memo = Songs({{"1", "", Rtf("Gro\\'df\0 Gott"s), "", "Memo"}, {"2", "", Rtf("Ganz") + "\0\0"s, "", "Whole"}});
    ImportSummary memoSeen;
    ImportSongs(DefaultEnv(), folder / "memo", memo, richText, &memoSeen);
    EXPECT_EQ(ReadFileBytes(folder / "memo/Memo.sng"), "#Title=Memo\r\n#Editor=Tessaline 1.0\r\n---\r\nGro\xDF\r\n");
    ASSERT_EQ(memoSeen.LyricsCut().size(), 1u);
    EXPECT_EQ(memoSeen.LyricsCut()[0].record, 0u);
    EXPECT_EQ(memoSeen.LyricsCut()[0].title, "Memo");
}

// Bytes of an EasyWorship 6/7 value that are no UTF-8 become U+FFFD, as in
// the lyrics: a song file marked UTF-8 is well-formed UTF-8, and the song is
// listed as holding characters that could not be read. A U+FFFD the library
// itself holds is a character like any other.
TEST_F(ImportRun, BytesThatAreNoUtf8BecomeReplacementCharactersInEveryValue)
{
    const struct {
        std::string title, author, copyright;
        std::string header;  // the header lines the file shows for them
        bool lost;
    } cases[] = {
        {"Caf\xFF", "", "", "#Title=Caf\uFFFD\r\n", true},                          // no character uses 0xFF
        {"Two", "A\xE2\x82", "", "#Title=Two\r\n#Author=A\uFFFD\uFFFD\r\n", true},  // cut off
        {"Three", "", "\xED\xA0\x80 PD", "#Title=Three\r\n#(c)=\uFFFD\uFFFD\uFFFD PD\r\n", true},  // a surrogate
        {"Over\xC0\xAF", "", "", "#Title=Over\uFFFD\uFFFD\r\n", true},                             // an overlong "/"
        {"Held \uFFFD", "", "", "#Title=Held \uFFFD\r\n", false},
    };
    std::vector<ew6::Song> songs;
    for (size_t i = 0; i < std::size(cases); ++i)
        songs.push_back({static_cast<int64_t>(i + 1), cases[i].title, cases[i].author, cases[i].copyright,
                         "{\\rtf1\\ansi Words\\par}"});
    ew6::WriteLibrary(folder.Path().string(), songs);
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    ImportSongs(DefaultEnv(), folder / "out", table, richText, &summary);

    ASSERT_EQ(summary.WrittenFiles().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const WrittenSong& song = summary.WrittenFiles()[i];
        const std::string file = ReadFileBytes(song.path);
        EXPECT_EQ(FirstForbiddenCharacter(file), std::nullopt) << cases[i].header;
        EXPECT_TRUE(song.utf8) << cases[i].header;
        EXPECT_EQ(file, "\xEF\xBB\xBF" + cases[i].header + "#Editor=Tessaline 1.0\r\n---\r\nWords\r\n");
        EXPECT_EQ(song.lostCharacters, cases[i].lost) << cases[i].header;
    }
}

namespace {

// The system's files under a documents folder of the test's own and a clock
// that stands still, so that two runs share one second as they may.
struct RunEnv : EnvWrapper {
    explicit RunEnv(std::string documents) : documents(std::move(documents)) {}
    std::string DocumentsFolder() override { return documents; }
    LocalTime Now() override { return {2026, 3, 9, 14, 5, 7}; }
    std::string documents;
};

}  // namespace

// A church edits its songs in the reading program and converts again: the
// edited file is copied, flushed, before it is replaced; a file that holds
// the song already is not written again, even a read-only one; and the
// summary says where the copies are.
TEST_F(ImportRun, AReplacedSongFileIsCopiedFirstAndAnUnchangedOneIsLeftAlone)
{
    RunEnv env(folder / "Documents");
    const std::string songs = folder / "Songs";
    const auto run = [&](ImportSummary* observer) {
        auto table = Songs({{"1", "", "a", "", "Edited"}, {"2", "", "b", "", "Same"}, {"3", "", "c", "", "Locked"}});
        ImportSongs(env, songs, table, richText, observer);
    };
    const std::string backups = JoinPath(JoinPath(env.documents, "Tessaline"), "Backups");
    const std::string copies = JoinPath(backups, "2026-03-09 14.05.07 replaced song files");
    const auto songFile = [&](const std::string& name) { return FsPath(JoinPath(songs, name)); };

    run(nullptr);
    const auto written = FilesIn(folder, "Songs");
    ASSERT_EQ(written.size(), 3u);
    EXPECT_FALSE(std::filesystem::exists(FsPath(backups)));  // nothing replaced, no folder

    const std::string edit = "#Title=Edited\r\n---\r\nedited in the reading program\r\n";
    WriteFileBytes(JoinPath(songs, "Edited.sng"), edit);
    const auto earlier = std::filesystem::last_write_time(songFile("Same.sng")) - std::chrono::hours(1);
    for (const char* name : {"Same.sng", "Locked.sng"}) std::filesystem::last_write_time(songFile(name), earlier);
    std::filesystem::permissions(songFile("Locked.sng"), std::filesystem::perms::all,
                                 std::filesystem::perm_options::remove);
    std::filesystem::permissions(songFile("Locked.sng"), std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::add);

    run(&summary);
    EXPECT_EQ(FilesIn(folder, "Songs"), written);
    EXPECT_EQ(FilesIn(folder, JoinPath(JoinPath(JoinPath("Documents", "Tessaline"), "Backups"),
                                       "2026-03-09 14.05.07 replaced song files")),
              (std::map<std::string, std::string>{{"Edited.sng", edit}}));
    for (const char* name : {"Same.sng", "Locked.sng"})
        EXPECT_EQ(std::filesystem::last_write_time(songFile(name)), earlier) << name << " was written again";
    EXPECT_EQ(summary.Written(), 3u);  // an unchanged file is still the run's song
    EXPECT_NE(summary.Report().find("\n1 song file that this run replaced was copied first to \"" + copies +
                                    "\":\n  record 1: Edited.sng\n"),
              std::string::npos)
        << summary.Report();
    EXPECT_EQ(summary.Headline(), "3 songs written, 1 replaced song file copied first.");

    // A second run in the same second gets a folder of its own.
    WriteFileBytes(JoinPath(songs, "Edited.sng"), edit);
    WriteFileBytes(JoinPath(songs, "Same.sng"), "#Title=Same\r\n---\r\nmine\r\n");
    ImportSummary again;
    run(&again);
    EXPECT_EQ(FilesIn(folder, "Songs"), written);
    EXPECT_EQ(FilesIn(folder, JoinPath(JoinPath(JoinPath("Documents", "Tessaline"), "Backups"),
                                       "2026-03-09 14.05.07 replaced song files (2)")),
              (std::map<std::string, std::string>{{"Edited.sng", edit},
                                                  {"Same.sng", "#Title=Same\r\n---\r\nmine\r\n"}}));
    EXPECT_NE(again.Report().find("\n2 song files that this run replaced were copied first to \"" + copies +
                                  " (2)\":\n  record 1: Edited.sng\n  record 2: Same.sng\n"),
              std::string::npos)
        << again.Report();
    std::filesystem::permissions(songFile("Locked.sng"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
}

// Where no copy can be made, the file that differs is not replaced and the
// run stops saying why; what it wrote before stays.
TEST_F(ImportRun, ASongFileThatCannotBeCopiedIsNotReplaced)
{
    RunEnv env("");  // no documents folder
    WriteFileBytes(folder / "Two.sng", "mine");
    auto table = Songs({{"1", "", "a", "", "One"}, {"2", "", "b", "", "Two"}, {"3", "", "c", "", "Three"}});
    try {
        ImportSongs(env, folder.Path().string(), table, richText);
        ADD_FAILURE() << "the run went on";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "The song file \"" + (folder / "Two.sng") +
                                             "\" was not replaced, because a copy of it could not be made first: the "
                                             "user's documents folder, where the copy goes, is not known");
    }
    EXPECT_EQ(ReadFileBytes(folder / "Two.sng"), "mine");
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"One.sng", "Two.sng"}));
}
