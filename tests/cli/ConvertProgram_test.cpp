// tessaline-convert from the outside: exit status, output and files.
#include "../ChildProcess.h"
#include "../GoldenFiles.h"
#include "../SongFileCharacters.h"
#include "../SystemErrorTexts.h"
#include "../library/paradox/UnicodeTable.h"
#include "../library/sqlite/EasyWorship6Library.h"
#include "../library/sqlite/UnicodeLibrary.h"
#include "app/Version.h"
#include "os/Path.h"
#include "support/EasyWorshipSongs.h"
#include "support/paradox/TableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#ifndef _WIN32
#include <pty.h>
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Result = ChildOutcome;

// Runs the program with `args`, without a shell (in the C locale on POSIX).
Result RunConvert(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TESSALINE_CONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess::Run(argv);
}

// The current folder of the test process, for the time of one object; a
// program it starts begins there.
class InFolder {
public:
    explicit InFolder(const fs::path& folder) : before_(fs::current_path()) { fs::current_path(folder); }
    ~InFolder() { fs::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path before_;
};

#ifdef _WIN32
// The system's text for "access denied", which Windows gives for a folder
// opened as a file.
std::string AccessDeniedText()
{
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, ERROR_ACCESS_DENIED, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring wide = text != nullptr ? text : L"";
    ::LocalFree(text);
    while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r')) wide.pop_back();
    const std::u8string utf8 = fs::path(wide).u8string();
    return std::string(utf8.begin(), utf8.end());
}
#endif

// The first line of a run's summary where the songs declare no page: the
// system's page on Windows (Wine's is Western); the test's C locale names none.
#ifdef _WIN32
const std::string kReadInWestern = "Read in Windows-1252 (Western European), the system's page.\n";
#else
const std::string kReadInWestern =
    "Read in Windows-1252 (Western European): the system has no page of its own and the library's songs declare "
    "none.\n";
#endif

const std::string kSamples = TESSALINE_SOURCE "/samples/Songs.DB";
const fs::path kGolden = TESSALINE_SOURCE "/tests/golden/sample";

#ifndef _WIN32
// The environment variable `name` set to `value` for the time of one object.
class WithVariable {
public:
    WithVariable(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~WithVariable()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    WithVariable(const WithVariable&) = delete;
    WithVariable& operator=(const WithVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};
#endif

}  // namespace

TEST(ConvertProgram, SampleLibraryGivesTheGoldenFilesEveryRun)
{
    TempFolder scratch;
    const std::string out = scratch / "out";
    for (int run = 0; run < 2; ++run) {  // the second run replaces with the same bytes
        const Result r = RunConvert({kSamples, out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, kReadInWestern +
                             "12 songs written.\n"
                             "1 record without lyrics skipped:\n"
                             "  record 11: Lobe den Herren\n"
                             "1 name got a number, because an earlier song of this run had the name:\n"
                             "  record 6: Doxology (2).sng\n"
                             "Output folder: " +
                             out + "\n");
        ExpectSameFiles(out, kGolden);
    }
}

TEST(ConvertProgram, RelativeFolderIsTakenFromTheCurrentFolderAndListPrintsUtf8)
{
    TempFolder scratch;
    const Result r = [&] {
        const InFolder there(scratch.Path());
        return RunConvert({"--quiet", kSamples, "rel"});
    }();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");  // quiet
    ExpectSameFiles(scratch.Path() / "rel", kGolden);

    const Result list = RunConvert({"--list", kSamples});
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("Gro\xC3\x9F"
                            "er Gott, wir loben dich\tIgnaz Franz\tGemeinfrei\n"),
              std::string::npos);
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 13);
}

TEST(ConvertProgram, SummaryNamesRecordsWithoutLyricsAndEveryNumberedName)
{
    TempFolder scratch;
    // In key order (title, author), so the record numbers are those of the list.
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {
                                                            {"Aux", "", "", "aux"},
                                                            {"Doxology", "Ken", "", "praise"},
                                                            {"Doxology", "Patri", "", "glory"},
                                                            {"Doxology", "Zed", "", ""},
                                                            {"Gr\xF6\xDF"
                                                             "e",
                                                             "", "", ""},
                                                            {"Silent", "", "", ""},
                                                        });
    const std::string out = scratch / "out";
    const Result r = RunConvert({scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kReadInWestern +
                         "3 songs written.\n"
                         "3 records without lyrics skipped:\n"
                         "  record 4: Doxology\n"
                         "  record 5: Gr\xC3\xB6\xC3\x9F"
                         "e\n"
                         "  record 6: Silent\n"
                         "2 names got a number, because an earlier song of this run had the name:\n"
                         "  record 1: Aux (2).sng\n"
                         "  record 3: Doxology (2).sng\n"
                         "Output folder: " +
                         out + "\n");
    EXPECT_EQ(SortedFileNames(out), (std::vector<std::string>{"Aux (2).sng", "Doxology (2).sng", "Doxology.sng"}));
    EXPECT_NE(ReadFileBytes(out + "/Doxology (2).sng").find("\r\nglory\r\n"), std::string::npos);
}

TEST(ConvertProgram, KeepLettersNamesFilesInTheLibrarysScript)
{
    TempFolder scratch;
    const std::string slava = "\xD1\xEB\xE0\xE2\xE0";  // "Слава" in Windows-1251
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{slava, "A", "", "x"}, {slava + "!", "B", "", "y"}});
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        // no letter is kept by the basic rule, so all are
        {{"--code-page", "1251"}, {"Слава (2).sng", "Слава.sng"}},
        {{"--code-page", "1251", "--keep-letters"}, {"Слава (2).sng", "Слава.sng"}},
    };
    for (const Case& c : cases) {
        const std::string out = scratch / "out";
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--quiet", scratch / "Songs.DB", out});
        const Result r = RunConvert(args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(SortedFileNames(out), c.names) << c.options.back();
        fs::remove_all(out);
    }
}

TEST(ConvertProgram, LineBreaksInTitleAuthorAndCopyrightStayInTheirHeaderLines)
{
    TempFolder scratch;
    // EasyWorship 2009's ANSI fields and EasyWorship 6/7's columns (a
    // multi-line copyright box) both hold line breaks.
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"Verse\r\n---\r\nNot a lyric", "Ann\rBob",
                                                          "\xA9 2002 Thankyou Music\r\nCCLI 3798438", "La la"}});
    fs::create_directory(scratch / "Data");
    ew6::WriteLibrary(scratch / "Data", {{1, "Verse\r\n---\r\nNot a lyric", "Ann\nBob",
                                          "\u00A9 2002 Thankyou Music\r\nCCLI 3798438", "La la"}});
    for (const std::string& library : {scratch / "Songs.DB", scratch / "Data/Songs.db"}) {
        const std::string out = scratch / "out";
        const Result r = RunConvert({"--quiet", "--code-page", "1252", library, out});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(SortedFileNames(out), std::vector<std::string>{"Verse  Not a lyric.sng"}) << library;
        for (const auto& written : fs::directory_iterator(out))
            EXPECT_EQ(
                ReadFileBytesAt(written.path()),
                "#Title=Verse --- Not a lyric\r\n#Author=Ann Bob\r\n#(c)=\xA9 2002 Thankyou Music CCLI 3798438\r\n"
                "#Editor=Tessaline 1.0\r\n---\r\nLa la\r\n")
                << library;
        fs::remove_all(out);
    }
}

// A Korean EasyWorship 2009 table: its fields and lyrics are Windows-949
// pairs, read whole; nothing is written in 949, so every song is UTF-8.
TEST(ConvertProgram, AKoreanTableIsReadWholeAndWrittenInUtf8)
{
    TempFolder scratch;
    // In key order (title bytes), so the record numbers are those of the list.
    sample::WriteEasyWorshipTable(
        scratch / "Songs.DB",
        {
            {"Amen", "\xFF", "", sample::EasyWorshipRichText({"Amen"})},  // 0xFF is no character of 949
            {"\xB0\xA8\xBB\xE7", "\xB1\xE8", "",
             sample::EasyWorshipRichText({"\xB0\xA8\xBB\xE7\xC7\xD8", "", "\xC1\xD6\xB4\xD4"})},
            {"\xC1\xD6\xB4\xD4\xC0\xC7 \xBB\xE7\xB6\xFB", "", "2001 \xB1\xE8",
             sample::EasyWorshipRichText({"\xBB\xE7\xB6\xFB\xC7\xD8\xBF\xE4", "\xC7\xCF\xB3\xAA\xB4\xD4"})},
        });
    const std::string out = scratch / "out";
    const Result r = RunConvert({"--code-page", "949", "--keep-letters", scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Read in Windows-949 (Korean), chosen with --code-page.\n"
                     "3 songs written.\n"
                     "3 songs written in UTF-8, because no song is written in Windows-949, a double-byte code page:\n"
                     "  record 1: Amen\n"
                     "  record 2: \uAC10\uC0AC\n"
                     "  record 3: \uC8FC\uB2D8\uC758 \uC0AC\uB791\n"
                     "1 song holds characters that could not be read (shown as \"?\" or U+FFFD):\n"
                     "  record 1: Amen\n"
                     "Output folder: " +
                         out + "\n");
    EXPECT_EQ(SortedFileNames(out),
              (std::vector<std::string>{"Amen.sng", "\uAC10\uC0AC.sng", "\uC8FC\uB2D8\uC758 \uC0AC\uB791.sng"}));
    EXPECT_EQ(ReadFileBytes(out + "/Amen.sng"),
              "\xEF\xBB\xBF#Title=Amen\r\n#Author=\uFFFD\r\n#Editor=Tessaline 1.0\r\n---\r\nAmen\r\n");
    EXPECT_EQ(ReadFileBytes(out + "/\uAC10\uC0AC.sng"),
              "\xEF\xBB\xBF#Title=\uAC10\uC0AC\r\n#Author=\uAE40\r\n#Editor=Tessaline 1.0\r\n---\r\n"
              "\uAC10\uC0AC\uD574\r\n---\r\n\uC8FC\uB2D8\r\n");
    EXPECT_EQ(ReadFileBytes(out + "/\uC8FC\uB2D8\uC758 \uC0AC\uB791.sng"),
              "\xEF\xBB\xBF#Title=\uC8FC\uB2D8\uC758 \uC0AC\uB791\r\n#(c)=2001 \uAE40\r\n"
              "#Editor=Tessaline 1.0\r\n---\r\n\uC0AC\uB791\uD574\uC694\r\n\uD558\uB098\uB2D8\r\n");

    const Result list = RunConvert({"--list", "--code-page", "949", scratch / "Songs.DB"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Amen\t\uFFFD\t\n"
                        "\uAC10\uC0AC\t\uAE40\t\n"
                        "\uC8FC\uB2D8\uC758 \uC0AC\uB791\t\t2001 \uAE40\n");
}

TEST(ConvertProgram, DeviceNamesFollowedBySpacesGetANumberSoEverySongIsWritten)
{
    TempFolder scratch;
    // Each title but the first filters to a device name and a space ("Con "),
    // which Windows opens as the device.
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {
                                                            {"Amazing Grace", "", "", "a"},
                                                            {"Aux -", "", "", "b"},
                                                            {"Con \x85", "", "", "c"},
                                                            {"Lpt1 !", "", "", "d"},
                                                            {"Nul ?", "", "", "e"},
                                                        });
    const std::string out = scratch / "out";
    const Result r = RunConvert({"--code-page", "1252", scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("Read in Windows-1252 (Western European), chosen with --code-page.\n"
                          "5 songs written.\n",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(SortedFileNames(out), (std::vector<std::string>{"Amazing Grace.sng", "Aux  (2).sng", "Con  (2).sng",
                                                              "Lpt1  (2).sng", "Nul  (2).sng"}));
    EXPECT_NE(ReadFileBytes(out + "/Con  (2).sng").find("\r\nc\r\n"), std::string::npos);
}

TEST(ConvertProgram, ErrorsAreOneLineWithTheErrorBoxText)
{
    TempFolder scratch;
    // A table without lyrics column: the folder is made before the lookup.
    paradox::TableSpec shape;
    shape.fields = {{"Title", paradox::FieldType::Alpha, 50}};
    fs::create_directories(scratch / "other");
    paradox::WriteParadoxTable(scratch / "other/NoWords.DB", shape, {{std::string("x")}});
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"One", "", "", "a"}, {"Two", "", "", "b"}});
    fs::create_directories(scratch / "blocked/Two.sng");

#ifdef _WIN32
    // Windows refuses to open a folder as a file with "access denied".
    const std::string folderAsFile = scratch / "blocked\\Two.sng" + "\". " + AccessDeniedText();
#else
    const std::string folderAsFile = scratch / "blocked/Two.sng" + "\". Is a directory.";
#endif
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int status;
        bool folderMade;
        std::string folder;
    };
    const Case cases[] = {
        {{scratch / "other/NoWords.DB", scratch / "made"},
         "tessaline-convert: Table1: Field 'Words' not found.\n",
         1,
         true,
         scratch / "made"},
        {{scratch / "Songs.DB", scratch / "blocked"},
         "tessaline-convert: Cannot create file \"" + folderAsFile + "\n",
         1,
         true,
         scratch / "blocked"},
    };
    for (const Case& c : cases) {
        const Result r = RunConvert(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::is_directory(c.folder), c.folderMade);
    }
    // The song before the failing one stays, and the summary says so.
    EXPECT_TRUE(fs::is_regular_file(scratch / "blocked/One.sng"));

    const Result missing = RunConvert({scratch / "nothing.DB", "out"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err.rfind("tessaline-convert: ", 0), 0u) << missing.err;
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
}

// A journal set aside by an open that then fails on the table: the user
// reads of it before the error, on this run and on every later one while it
// lies beside the table.
TEST(ConvertProgram, AJournalSetAsideIsToldBeforeTheErrorOfAnOpenThatFails)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"One", "", "", "a"}});
    fs::resize_file(scratch / "Songs.DB", 100);  // cut in its header
    std::ofstream(scratch / "Songs.DB-journal", std::ios::binary) << "not a journal of this program";

    const std::vector<std::string> firstLines = {"moved to \"Songs.DB-journal.foreign\"",
                                                 "lies beside the table (\"Songs.DB-journal.foreign\")"};
    for (const std::string& firstLine : firstLines) {
        const Result r = RunConvert({scratch / "Songs.DB", scratch / "out"});
        EXPECT_EQ(r.status, 1);
        std::istringstream lines(r.err);
        std::string notice, error, more;
        std::getline(lines, notice);
        std::getline(lines, error);
        EXPECT_FALSE(std::getline(lines, more)) << r.err;
        EXPECT_EQ(notice.rfind("tessaline-convert: ", 0), 0u) << r.err;
        EXPECT_NE(notice.find(firstLine), std::string::npos) << r.err;
        EXPECT_EQ(error.rfind("tessaline-convert: ", 0), 0u) << r.err;
        EXPECT_EQ(error.find("journal"), std::string::npos) << r.err;
    }
}

TEST(ConvertProgram, EasyWorship6LibraryGivesTheGoldenFiles)
{
    TempFolder scratch;
    fs::create_directory(scratch / "Data");
    ew6::WriteLibrary(scratch / "Data", ew6::SampleLibrary());
    const std::string out = scratch / "out";
    const Result r = RunConvert({scratch / "Data/Songs.db", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kReadInWestern +
                         "3 songs written.\n"
                         "1 record without lyrics skipped:\n"
                         "  record 4: Without lyrics\n"
                         "2 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                         "  record 2: B\u00F3g si\u0119 rodzi\n"
                         "  record 3: \u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C\n"
                         "1 file name lost letters of its title; \"Keep All Letters\" (--keep-letters) keeps them:\n"
                         "  record 2: B\u00F3g si\u0119 rodzi -> Bg sie rodzi.sng\n"
                         "Output folder: " +
                         out + "\n");
    // The Polish and the Russian song are UTF-8 files; the German one, which
    // 1252 holds, is as it always was. The Russian title keeps its letters,
    // none of which the basic rule keeps.
    ExpectSameFiles(out, TESSALINE_SOURCE "/tests/golden/ew6");

    // The list shows the library's own letters, not the code page's.
    const Result list = RunConvert({"--list", scratch / "Data/Songs.db"});
    EXPECT_EQ(list.status, 0);
    EXPECT_NE(list.out.find("B\u00F3g si\u0119 rodzi\tFranciszek Karpi\u0144ski\tKol\u0119da, \u0141\u00F3d\u017A\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.out.find("\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C\t\t\n"), std::string::npos);

    // With every letter kept, the UTF-8 songs are named in their own scripts.
    const std::string lettersOut = scratch / "letters";
    const Result letters = RunConvert({"--keep-letters", "--quiet", scratch / "Data/Songs.db", lettersOut});
    EXPECT_EQ(letters.status, 0) << letters.err;
    EXPECT_EQ(SortedFileNames(lettersOut),
              (std::vector<std::string>{"B\u00F3g si\u0119 rodzi.sng", "Gro\u00DFer Gott wir loben dich.sng",
                                        "\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C.sng"}));
}

namespace {

// One song file as a run with Windows-1252 writes it: `header` up to the
// "#CCLI" line, which the file has only with --ccli and a usable number.
struct ExpectedSong {
    std::string name;
    bool utf8;
    std::string header;
    std::string ccli;
    std::string lines;
};

void ExpectSongFiles(const fs::path& folder, const std::vector<ExpectedSong>& songs, bool ccli, const std::string& what)
{
    std::vector<std::string> names;
    for (const ExpectedSong& song : songs) names.push_back(song.name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(SortedFileNames(folder), names) << what;
    for (const ExpectedSong& song : songs) {
        const std::string expected = (song.utf8 ? "\xEF\xBB\xBF" : "") + song.header +
                                     (ccli && !song.ccli.empty() ? "#CCLI=" + song.ccli + "\r\n" : "") +
                                     "#Editor=Tessaline 1.0\r\n---\r\n" + song.lines;
        const fs::path file(std::u8string(song.name.begin(), song.name.end()));
        EXPECT_EQ(ReadFileBytesAt(folder / file), expected) << what << ": " << song.name;
    }
}

}  // namespace

// A Sinhala title of 52 letters, 293 bytes: vowel signs, viramas (al-lakuna),
// the zero-width joiner of "shri", "kristus" and "prashansa", and commas.
const std::string kSinhalaTitle =
    "\u0DC1\u0DCA\u200D\u0DBB\u0DD3 "                                                            // shri
    "\u0DBA\u0DDA\u0DC3\u0DD4\u0DC3\u0DCA "                                                      // yesus
    "\u0D9A\u0DCA\u200D\u0DBB\u0DD2\u0DC3\u0DCA\u0DAD\u0DD4\u0DC3\u0DCA "                        // kristus
    "\u0DC0\u0DC4\u0DB1\u0DCA\u0DC3\u0DDA "                                                      // wahanse
    "\u0D85\u0DB4\u0D9C\u0DDA "                                                                  // apage
    "\u0D9C\u0DD0\u0DBD\u0DC0\u0DD4\u0DB8\u0DCA\u0D9A\u0DBB\u0DD4 "                              // galawumkaru
    "\u0DC0\u0DB1 \u0DC3\u0DDA\u0D9A, "                                                          // wana seka,
    "\u0DAF\u0DD9\u0DC0\u0DD2\u0DBA\u0DB1\u0DCA "                                                // dewiyan
    "\u0DC0\u0DC4\u0DB1\u0DCA\u0DC3\u0DDA\u0DA7 "                                                // wahanseta
    "\u0DB4\u0DCA\u200D\u0DBB\u0DC1\u0D82\u0DC3\u0DCF "                                          // prashansa
    "\u0DC0\u0DDA\u0DC0\u0DCF, \u0DC3\u0DCA\u0DAD\u0DD4\u0DAD\u0DD2 \u0DC0\u0DDA\u0DC0\u0DCF, "  // wewa, stuti wewa,
    "\u0DC4\u0DBD\u0DCA\u0DBD\u0DD9\u0DBD\u0DD6\u0DBA\u0DCF";                                    // hallelujah

TEST(ConvertProgram, ASinhalaTitleNamesItsFileInWholeLetters)
{
    TempFolder scratch;
    const auto lyrics = [](const std::string& line) {
        return ew6::Ew6RichText({{"Verse 1", {sample::RichTextUnicodeEscapes(line)}}});
    };
    ew6::WriteLibrary(scratch.Path().string(), {{1, kSinhalaTitle, "", "", lyrics("\u0DC1\u0DCA\u200D\u0DBB\u0DD3")},
                                                {2, kSinhalaTitle, "", "", lyrics("\u0DC0\u0DDA\u0DC0\u0DCF")}});
    // Forty characters as a reader counts them, 192 bytes; the space after
    // them goes. The next, "pra" (pa, al-lakuna, joiner, ra), would make
    // 205 bytes; cut by bytes alone, "pa" and its al-lakuna would stay.
    const std::string name =
        "\u0DC1\u0DCA\u200D\u0DBB\u0DD3 \u0DBA\u0DDA\u0DC3\u0DD4\u0DC3\u0DCA "
        "\u0D9A\u0DCA\u200D\u0DBB\u0DD2\u0DC3\u0DCA\u0DAD\u0DD4\u0DC3\u0DCA \u0DC0\u0DC4\u0DB1\u0DCA\u0DC3\u0DDA "
        "\u0D85\u0DB4\u0D9C\u0DDA \u0D9C\u0DD0\u0DBD\u0DC0\u0DD4\u0DB8\u0DCA\u0D9A\u0DBB\u0DD4 \u0DC0\u0DB1 "
        "\u0DC3\u0DDA\u0D9A \u0DAF\u0DD9\u0DC0\u0DD2\u0DBA\u0DB1\u0DCA \u0DC0\u0DC4\u0DB1\u0DCA\u0DC3\u0DDA\u0DA7";
    ASSERT_EQ(name.size(), 192u);
    for (const char* keep : {"", "--keep-letters"}) {
        const std::string out = scratch / "out";
        std::vector<std::string> args = {"--code-page", "1252", scratch / "Songs.db", out};
        if (*keep != '\0') args.insert(args.begin(), keep);
        const Result r = RunConvert(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string summary = "Read in Windows-1252 (Western European), chosen with --code-page.\n2 songs written.\n";
        summary += "1 name got a number, because an earlier song of this run had the name:\n";
        summary += "  record 2: " + name + " (2).sng\n";
        summary += "2 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n";
        summary += "  record 1: " + kSinhalaTitle + "\n";
        summary += "  record 2: " + kSinhalaTitle + "\n";
        summary += "Output folder: " + out + "\n";
        EXPECT_EQ(r.out, summary) << keep;
        ExpectSongFiles(out,
                        {{name + ".sng", true, "#Title=" + kSinhalaTitle + "\r\n", "",
                          "Verse 1\r\n\u0DC1\u0DCA\u200D\u0DBB\u0DD3\r\n"},
                         {name + " (2).sng", true, "#Title=" + kSinhalaTitle + "\r\n", "",
                          "Verse 1\r\n\u0DC0\u0DDA\u0DC0\u0DCF\r\n"}},
                        false, keep);
        fs::remove_all(out);
    }
}

TEST(ConvertProgram, GreekAndCyrillicLibrariesNameEverySongWithItsLetters)
{
    TempFolder scratch;
    // EasyWorship 2009 in Windows-1251: every title in the code page, in key order.
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {
                                                            {"?!", "", "", "d"},
                                                            {"\xC0\xEB\xEB\xE8\xEB\xF3\xE8\xFF, Amen", "", "", "c"},
                                                            {"\xCF\xF1\xE0\xEB\xEE\xEC 23", "", "", "a"},  // Псалом 23
                                                            {"\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC", "", "", "b"},
                                                        });
    const std::string cyrillicOut = scratch / "cyrillic";
    const Result cyrillic = RunConvert({"--code-page", "1251", scratch / "Songs.DB", cyrillicOut});
    EXPECT_EQ(cyrillic.status, 0) << cyrillic.err;
    EXPECT_EQ(cyrillic.out, "Read in Windows-1251 (Cyrillic), chosen with --code-page.\n"
                            "4 songs written.\n"
                            "1 file name lost letters of its title; \"Keep All Letters\" (--keep-letters) keeps them:\n"
                            "  record 2: Аллилуия, Amen ->  Amen.sng\n"
                            "Output folder: " +
                                cyrillicOut + "\n");
    ExpectSongFiles(cyrillicOut,
                    {{"Псалом 23.sng", false, "#Title=\xCF\xF1\xE0\xEB\xEE\xEC 23\r\n", "", "a\r\n"},
                     {"Тебе поём.sng", false, "#Title=\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC\r\n", "", "b\r\n"},
                     {" Amen.sng", false, "#Title=\xC0\xEB\xEB\xE8\xEB\xF3\xE8\xFF, Amen\r\n", "", "c\r\n"},
                     {"Unbenannt 0.sng", false, "#Title=?!\r\n", "", "d\r\n"}},
                    false, "Windows-1251");

    // EasyWorship 6 read in Windows-1253: the Greek songs are written in the
    // code page, the Russian one in UTF-8.
    const auto lyrics = [](const std::string& line) {
        return ew6::Ew6RichText({{"Verse 1", {sample::RichTextUnicodeEscapes(line)}}});
    };
    fs::create_directory(scratch / "ew6");
    ew6::WriteLibrary(scratch / "ew6", {{1, "Κύριε ελέησον", "", "", lyrics("Κύριε")},
                                        {2, "Χριστός ανέστη", "", "", lyrics("Χριστός")},
                                        {3, "Псалом 23", "", "", lyrics("Господь")}});
    const std::string greekOut = scratch / "greek";
    const Result greek = RunConvert({"--code-page", "1253", scratch / "ew6/Songs.db", greekOut});
    EXPECT_EQ(greek.status, 0) << greek.err;
    // The basic rule keeps the bytes of "Ä Ö Ü ß ä ö ü" only where they are
    // those letters: in Windows-1253 that of "ü" is "ό", which a Greek title
    // must not keep alone.
    EXPECT_EQ(greek.out, "Read in Windows-1253 (Greek), chosen with --code-page.\n"
                         "3 songs written.\n"
                         "1 song written in UTF-8, because Windows-1253 cannot hold all of its letters:\n"
                         "  record 3: Псалом 23\n"
                         "Output folder: " +
                             greekOut + "\n");
    ExpectSongFiles(greekOut,
                    {{"Κύριε ελέησον.sng", false, "#Title=\xCA\xFD\xF1\xE9\xE5 \xE5\xEB\xDD\xE7\xF3\xEF\xED\r\n", "",
                      "Verse 1\r\n\xCA\xFD\xF1\xE9\xE5\r\n"},
                     {"Χριστός ανέστη.sng", false, "#Title=\xD7\xF1\xE9\xF3\xF4\xFC\xF2 \xE1\xED\xDD\xF3\xF4\xE7\r\n",
                      "", "Verse 1\r\n\xD7\xF1\xE9\xF3\xF4\xFC\xF2\r\n"},
                     {"Псалом 23.sng", true, "#Title=Псалом 23\r\n", "", "Verse 1\r\nГосподь\r\n"}},
                    false, "Windows-1253");
}

TEST(ConvertProgram, UnicodeLibrariesKeepTheirLettersAndWriteCcliNumbersOnlyWhenAsked)
{
    TempFolder scratch;
    fs::create_directory(scratch / "ew6");
    ew6::WriteLibrary(scratch / "ew6", ew6::UnicodeLibrary());
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::UnicodeTable());
    // EasyWorship 6/7 hold every text in Unicode: a song 1252 cannot hold
    // is UTF-8 whole, its title and author too.
    const std::vector<ExpectedSong> ew6Songs = {
        {"Тебе поём.sng", true, "#Title=Тебе поём\r\n#Author=Дмитрий Бортнянский\r\n", "12345",
         "Verse 1\r\nТебе поём,\r\nТебе благословим\r\n"},
        {"Χριστός ανέστη.sng", true, "#Title=Χριστός ανέστη\r\n#(c)=Παραδοσιακό\r\n", "0007654321",
         "Chorus\r\nΧριστός ανέστη εκ νεκρών\r\n"},
        {"Bg sie rodzi.sng", true, "#Title=Bóg się rodzi\r\n#Author=Franciszek Karpiński\r\n", "9876",
         "Verse 1\r\nBóg się rodzi, moc truchleje\r\n"},
        {"나 같은 죄인 살리신.sng", true, "#Title=나 같은 죄인 살리신\r\n#Author=John Newton\r\n", "",
         "Verse 1\r\n나 같은 죄인 살리신\r\n"},
        {"Amazing Grace.sng", false, "#Title=Amazing Grace\r\n#Author=John Newton\r\n#(c)=Public Domain\r\n", "",
         "Verse 1\r\nAmazing grace! How sweet the sound\r\nThat saved a wretch like me\r\n"},
        {"Shalom Chaverim.sng", true, "#Title=Shalom Chaverim\r\n", "", "Verse 1\r\nShalom chaverim\r\nשלום חברים\r\n"},
    };
    // EasyWorship 2009 holds its short columns in the code page: they come
    // over as 1252 reads them, in UTF-8 where the lyrics need it.
    const std::vector<ExpectedSong> ew2009Songs = {
        {"Amazing Grace.sng", false, "#Title=Amazing Grace\r\n#Author=John Newton\r\n#(c)=Public Domain\r\n", "12345",
         "Amazing grace! How sweet the sound\r\nThat saved a wretch like me\r\n"},
        {"Bg si rodzi.sng", true, "#Title=B\xC3\xB3g si\xC3\xAA rodzi\r\n#Author=Franciszek Karpi\xC3\xB1ski\r\n", "",
         "Bóg się rodzi, moc truchleje\r\n"},
        {"Christos anesti.sng", true, "#Title=Christos anesti\r\n", "9876", "Χριστός ανέστη εκ νεκρών\r\n"},
        {"Na gateun joein.sng", true, "#Title=Na gateun joein\r\n#Author=John Newton\r\n", "",
         "나 같은 죄인 살리신\r\n"},
        {"Shalom Chaverim.sng", true, "#Title=Shalom Chaverim\r\n", "", "Shalom chaverim\r\nשלום חברים\r\n"},
        {"Tebe poyom.sng", true, "#Title=Tebe poyom\r\n#Author=D. Bortnyansky\r\n", "00076543",
         "Тебе поём,\r\nТебе благословим\r\n"},
    };
    struct Case {
        std::string library;
        const std::vector<ExpectedSong>& songs;
    };
    const Case cases[] = {{scratch / "ew6/Songs.db", ew6Songs}, {scratch / "Songs.DB", ew2009Songs}};
    for (const Case& c : cases) {
        for (const bool ccli : {false, true}) {
            const std::string out = scratch / "out";
            std::vector<std::string> args = {"--quiet", "--code-page", "1252", c.library, out};
            if (ccli) args.insert(args.begin(), "--ccli");
            const Result r = RunConvert(args);
            EXPECT_EQ(r.status, 0) << r.err;
            ExpectSongFiles(out, c.songs, ccli, c.library + (ccli ? " --ccli" : ""));
            fs::remove_all(out);
        }
    }
}

// EasyWorship's soft line break (Shift+Enter, \u11? in its rich text, U+000B
// in its text) and the other characters that end a line give lines of their
// own; no other control character reaches a song file, from the lyrics or
// from a header value, in either library. A song 1252 holds but for a line
// separator or control character stays a 1252 song.
TEST(ConvertProgram, SoftLineBreaksAreLinesAndNoControlCharacterReachesASongFile)
{
    TempFolder scratch;
    fs::create_directory(scratch / "ew6");
    const std::string label = "{\\pard\\sdparawysiwghidden\\qc\\plain\\sdewtemplatestyle101\\fs146{\\*\\sdfsreal "
                              "72.9}\\sdfsauto Verse 1\\par}";
    ew6::WriteLibrary(
        scratch / "ew6",
        {
            // As EasyWorship writes them: \uN escapes in ASCII rich text.
            {1, "Soft\u2028breaks\u0007", "Ann\u0085Bob", "\uFEFF\u00A9 2020",
             ew6::Ew6RichText({{"Verse 1",
                                {"One\\u11?two", "Three\\line four\\u8232?five", "Six\\u12?seven\\u7?\\u27?",
                                 "Eight\\u133?nine\\u65279?"}}})},
            // Raw UTF-8 of a song pasted in: 1252 holds every letter.
            {2, "Gr\u00FC\u00DF\u2029Gott", "", "",
             "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\r\n" + label +
                 "\\pard Gr\u00FC\u00DF\u2028Gott\u0085mit\\par Euch\u000Calle\u0007\u001B\uFEFF\u0096\\par}"},
            // Letters beyond 1252: a UTF-8 song, its header values too.
            {3, "Tebe\u2028poyom", "\u0414\u043C\u0438\u0442\u0440\u0438\u0439\u0085\u0411\u043E\u0440\u0442\u007F",
             "\u0096\uFEFF",
             ew6::Ew6RichText({{"Chorus",
                                {"\\u1058?\\u1077?\\u1073?\\u1077?\\u11?\\u1087?\\u1086?\\u1105?\\u1084?"
                                 "\\u133?x\\u65279?\\u150?\\u8233?y"}}})},
        });
    sample::WriteEasyWorshipTable(
        scratch / "Songs.DB", {
                                  // Plain text, as other programs wrote the memo.
                                  {"Plain", "", "", "Plain\x0Blyrics\x07\r\nend\x0C"},
                                  // Raw, \'hh and \uN forms; 1252's own 0x85 is "...", a letter.
                                  {"Soft\x0B"
                                   "breaks\x07",
                                   "Ann\x85", "\x1B\xA9 2020",
                                   "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\r\n\\pard One\\'0btwo\\par Three\x0B"
                                   "four\\line five\\u8232?six\\par Seven\\'0c\\'07\x1B"
                                   "eight\\u133?nine\\u65279?\\'85\\par}"},
                                  // Letters beyond 1252: in UTF-8, that 0x85 is U+2026.
                                  {"Tebe\x0Bpoyom", "D.\x85", "",
                                   "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tahoma;}}\\pard "
                                   "\\u1058?\\u1077?\\u1073?\\u1077?\\u11?\\'85\\u8232?x\\'07\\u150?\\par}"},
                              });
    const std::vector<ExpectedSong> ew6Songs = {
        {"Soft breaks.sng", false, "#Title=Soft breaks\r\n#Author=Ann Bob\r\n#(c)=\xA9 2020\r\n", "",
         "Verse 1\r\nOne\r\ntwo\r\nThree\r\nfour\r\nfive\r\nSix\r\nseven\r\nEight\r\nnine\r\n"},
        {"Gr\u00FC\u00DF Gott.sng", false, "#Title=Gr\xFC\xDF Gott\r\n", "",
         "Verse 1\r\nGr\xFC\xDF\r\nGott\r\nmit\r\nEuch\r\nalle\r\n"},
        {"Tebe poyom.sng", true, "#Title=Tebe poyom\r\n#Author=Дмитрий Борт\r\n", "",
         "Chorus\r\nТебе\r\nпоём\r\nx\r\ny\r\n"},
    };
    const std::vector<ExpectedSong> ew2009Songs = {
        {"Plain.sng", false, "#Title=Plain\r\n", "", "Plain\r\nlyrics\r\nend\r\n"},
        {"Soft breaks.sng", false, "#Title=Soft breaks\r\n#Author=Ann\x85\r\n#(c)=\xA9 2020\r\n", "",
         "One\r\ntwo\r\nThree\r\nfour\r\nfive\r\nsix\r\nSeven\r\neight\r\nnine\x85\r\n"},
        {"Tebe poyom.sng", true, "#Title=Tebe poyom\r\n#Author=D.\u2026\r\n", "", "Тебе\r\n\u2026\r\nx\r\n"},
    };
    struct Case {
        std::string library;
        const std::vector<ExpectedSong>& songs;
    };
    const Case cases[] = {{scratch / "ew6/Songs.db", ew6Songs}, {scratch / "Songs.DB", ew2009Songs}};
    for (const Case& c : cases) {
        const std::string out = scratch / "out";
        const Result r = RunConvert({"--quiet", "--code-page", "1252", c.library, out});
        EXPECT_EQ(r.status, 0) << r.err;
        ExpectSongFiles(out, c.songs, false, c.library);
        for (const auto& written : fs::directory_iterator(out))
            EXPECT_EQ(FirstForbiddenCharacter(ReadFileBytesAt(written.path())), std::nullopt) << c.library;
        fs::remove_all(out);
    }
}

TEST(ConvertProgram, SummarySaysWhatBecameOfTheSongNumbers)
{
    TempFolder scratch;
#ifndef _WIN32
    // Replaced files are copied to the documents folder: one of the test's own.
    const WithVariable home("HOME", scratch / "home");
    const WithVariable config("XDG_CONFIG_HOME", scratch / "home/.config");
    fs::create_directories(FsPath(scratch / "home"));
#endif
    ew6::WriteLibrary(scratch.Path().string(), ew6::UnicodeLibrary());
    const std::string out = scratch / "out";
    const std::string written = "Read in Windows-1252 (Western European), chosen with --code-page.\n"
                                "6 songs written.\n"
                                "5 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                                "  record 1: Тебе поём\n"
                                "  record 2: Χριστός ανέστη\n"
                                "  record 3: Bóg się rodzi\n"
                                "  record 4: 나 같은 죄인 살리신\n"
                                "  record 6: Shalom Chaverim\n"
                                "1 file name lost letters of its title; \"Keep All Letters\" (--keep-letters) "
                                "keeps them:\n"
                                "  record 3: Bóg się rodzi -> Bg sie rodzi.sng\n";
    const std::string unusable = "  record 4: 나 같은 죄인 살리신: \"Den Danske\"\n"
                                 "  record 6: Shalom Chaverim: \"12345678901\"\n"
                                 "Output folder: " +
                                 out + "\n";
    const Result plain = RunConvert({"--code-page", "1252", scratch / "Songs.db", out});
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.out, written +
                             "3 songs have a CCLI number; \"Keep CCLI Numbers\" (--ccli) writes them.\n"
                             "2 song numbers are not CCLI numbers (1 to 10 digits) and would get no #CCLI line:\n" +
                             unusable);
    // Into the same folder: the three songs that gain a "#CCLI" line replace
    // their files, which are copied first.
    const Result ccli = RunConvert({"--ccli", "--code-page", "1252", scratch / "Songs.db", out});
    EXPECT_EQ(ccli.status, 0) << ccli.err;
    std::smatch copies;
    ASSERT_TRUE(std::regex_search(ccli.out, copies, std::regex("copied first to \"([^\"]+ replaced song files)\"")))
        << ccli.out;
#ifndef _WIN32
    EXPECT_EQ(copies[1].str().rfind(scratch / "home", 0), 0u) << copies[1];
#endif
    EXPECT_EQ(ccli.out, written + "3 song files that this run replaced were copied first to \"" + copies[1].str() +
                            "\":\n"
                            "  record 1: Тебе поём.sng\n"
                            "  record 2: Χριστός ανέστη.sng\n"
                            "  record 3: Bg sie rodzi.sng\n"
                            "3 CCLI numbers written.\n"
                            "2 song numbers are not CCLI numbers (1 to 10 digits) and got no #CCLI line:\n" +
                            unusable);

    // --list shows the song number as the library holds it, with --ccli only.
    const Result list = RunConvert({"--list", "--ccli", scratch / "Songs.db"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Тебе поём\tДмитрий Бортнянский\t\t12345\n"
                        "Χριστός ανέστη\t\tΠαραδοσιακό\t 0007654321 \n"
                        "Bóg się rodzi\tFranciszek Karpiński\t\tCCLI 9876\n"
                        "나 같은 죄인 살리신\tJohn Newton\t\tDen Danske\n"
                        "Amazing Grace\tJohn Newton\tPublic Domain\t\n"
                        "Shalom Chaverim\t\t\t12345678901\n");
    const Result threeColumns = RunConvert({"--list", scratch / "Songs.db"});
    EXPECT_EQ(threeColumns.out.substr(0, threeColumns.out.find('\n')), "Тебе поём\tДмитрий Бортнянский\t");
    fs::remove_all(FsPath(copies[1].str()));
}

TEST(ConvertProgram, UsageHelpAndVersion)
{
    for (const char* option : {"--version", "-V"}) {
        const Result version = RunConvert({option});
        EXPECT_EQ(version.status, 0);
        EXPECT_EQ(version.out, "tessaline-convert (Tessaline) " TESSALINE_VERSION_TEXT "\n"
                               "Copyright (c) 2026 The Tessaline authors\n"
                               "License MIT: <https://opensource.org/licenses/MIT>.\n"
                               "This is free software: you are free to change and redistribute it.\n"
                               "There is NO WARRANTY, to the extent permitted by law.\n")
            << option;
    }
    const Result help = RunConvert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("[--keep-letters] [--ccli] [--quiet] [--report FILE]\n"
                            "                         SONGS_DB [OUTPUT_FOLDER]\n"),
              std::string::npos)
        << help.out;
    EXPECT_NE(help.out.find("--list [--ccli] SONGS_DB"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --ccli           write each song's CCLI song number"), std::string::npos) << help.out;
    // It ends with examples: a conversion, a listing, a conversion with its report.
    const size_t examples = help.out.find("\nExamples:\n");
    ASSERT_NE(examples, std::string::npos) << help.out;
    const std::string tail = help.out.substr(examples);
    EXPECT_NE(tail.find("  tessaline-convert Songs.DB songs\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("  tessaline-convert --list Songs.DB\n"), std::string::npos) << tail;
    EXPECT_NE(tail.find("  tessaline-convert --report report.txt Songs.DB songs\n"), std::string::npos) << tail;
    const std::vector<std::string> wrongUses[] = {{},
                                                  {"--code-page", "437", "a.db"},
                                                  {"--bogus", "a.db"},
                                                  {"a", "b", "c"}};
    for (const std::vector<std::string>& args : wrongUses) {
        const Result r = RunConvert(args);
        EXPECT_EQ(r.status, 2) << args.size() << " arguments";
        EXPECT_NE(r.err.find("Usage: tessaline-convert"), std::string::npos) << args.size() << " arguments";
    }
}

namespace {

// A Romanian library as EasyWorship 2009 kept it: titles and authors in the
// bytes of Windows-1250 (0xBA ş, 0xE3 ă, 0xE2 â), lyrics whose rich text
// declares the page by `header`.
void WriteRomanianTable(const std::string& path, const std::string& header)
{
    const std::string head = "{\\rtf1\\ansi" + header + "\\deff0\\f0 ";
    sample::WriteEasyWorshipTable(path, {
                                            {"Bucurie ve\xBAnic\xE3", "Ion Creang\xE3", "",
                                             head + "Slav\\'e3 ve\\'banic\\'e3\\par Amin\\par}"},
                                            {"C\xE2nt\xE3m", "", "", head + "C\\'e2nt\\'e3m\\par}"},
                                        });
}

// The font's character set, as EasyWorship writes it on a Western PC, and
// the document's page alone.
const std::string kEasternFont = "\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}";
const std::string kEasternDocument = "\\ansicpg1250{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}";

const std::string kDeclaredButReadIn1252 =
    "tessaline-convert: the songs of this library declare Windows-1250 (Central European), but are read in "
    "Windows-1252 (Western European), chosen with --code-page; --code-page 1250 reads them in theirs.\n";

}  // namespace

#ifndef _WIN32
// A system without a page of its own (C.UTF-8): the songs' own declaration
// decides, for the titles as for the lyrics.
TEST(ConvertProgram, ALibraryIsReadInThePageItsSongsDeclareWhereTheSystemHasNone)
{
    for (const std::string& header : {kEasternFont, kEasternDocument}) {
        SCOPED_TRACE(header);
        TempFolder scratch;
        WriteRomanianTable(scratch / "Songs.DB", header);
        const std::string out = scratch / "out";
        const Result r =
            ChildProcess::RunInLocale({TESSALINE_CONVERT, "--keep-letters", scratch / "Songs.DB", out}, "C.UTF-8");
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "Read in Windows-1250 (Central European), the page this library's songs declare; the system "
                         "has none of its own.\n"
                         "2 songs written.\n"
                         "Output folder: " +
                             out + "\n");
        EXPECT_EQ(SortedFileNames(out),
                  (std::vector<std::string>{"Bucurie ve\u015Fnic\u0103.sng", "C\u00E2nt\u0103m.sng"}));
        // Both songs in the page they were written in, byte for byte.
        EXPECT_EQ(ReadFileBytes(out + "/Bucurie ve\u015Fnic\u0103.sng"),
                  "#Title=Bucurie ve\xBAnic\xE3\r\n#Author=Ion Creang\xE3\r\n#Editor=Tessaline 1.0\r\n---\r\n"
                  "Slav\xE3 ve\xBAnic\xE3\r\nAmin\r\n");
        EXPECT_EQ(ReadFileBytes(out + "/C\u00E2nt\u0103m.sng"),
                  "#Title=C\xE2nt\xE3m\r\n#Editor=Tessaline 1.0\r\n---\r\nC\xE2nt\xE3m\r\n");

        const Result list = ChildProcess::RunInLocale({TESSALINE_CONVERT, "--list", scratch / "Songs.DB"}, "C");
        EXPECT_EQ(list.err, "");
        EXPECT_EQ(list.out, "Bucurie ve\u015Fnic\u0103\tIon Creang\u0103\t\nC\u00E2nt\u0103m\t\t\n");
    }
}

// A system with a page of its own keeps it; where the songs declare another,
// the run and the list say so once, and how to read them in theirs.
TEST(ConvertProgram, TheSystemsPageWinsAndADisagreeingDeclarationIsTold)
{
    TempFolder scratch;
    WriteRomanianTable(scratch / "Songs.DB", kEasternFont);
    const Result romanian =
        ChildProcess::RunInLocale({TESSALINE_CONVERT, "--quiet", scratch / "Songs.DB", scratch / "ro"}, "ro_RO.UTF-8");
    EXPECT_EQ(romanian.status, 0) << romanian.err;
    EXPECT_EQ(romanian.err, "");
    EXPECT_EQ(ReadFileBytes(scratch / "ro/Bucurie venic.sng"),
              "#Title=Bucurie ve\xBAnic\xE3\r\n#Author=Ion Creang\xE3\r\n#Editor=Tessaline 1.0\r\n---\r\n"
              "Slav\xE3 ve\xBAnic\xE3\r\nAmin\r\n");

    const std::string told =
        "tessaline-convert: the songs of this library declare Windows-1250 (Central European), but are read in "
        "Windows-1252 (Western European), the system's page; --code-page 1250 reads them in theirs.\n";
    const Result western =
        ChildProcess::RunInLocale({TESSALINE_CONVERT, scratch / "Songs.DB", scratch / "en"}, "en_US.UTF-8");
    EXPECT_EQ(western.status, 0) << western.err;
    EXPECT_EQ(western.err, told);
    EXPECT_EQ(western.out.substr(0, western.out.find('\n')),
              "Read in Windows-1252 (Western European), the system's page.");
    const Result list = ChildProcess::RunInLocale({TESSALINE_CONVERT, "--list", scratch / "Songs.DB"}, "en_US.UTF-8");
    EXPECT_EQ(list.err, told);
    EXPECT_EQ(list.out, "Bucurie ve\u00BAnic\u00E3\tIon Creang\u00E3\t\nC\u00E2nt\u00E3m\t\t\n");
}
#endif

// --code-page always wins; the songs are read in its page, and the user is
// told which page they declare.
TEST(ConvertProgram, TheCodePageOptionWinsOverTheSongsDeclaration)
{
    TempFolder scratch;
    WriteRomanianTable(scratch / "Songs.DB", kEasternFont);
    const std::string out = scratch / "out";
    const Result r = RunConvert({"--code-page", "1252", "--keep-letters", scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, kDeclaredButReadIn1252);
    EXPECT_EQ(r.out, "Read in Windows-1252 (Western European), chosen with --code-page.\n"
                     "2 songs written.\n"
                     "2 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                     "  record 1: Bucurie ve\u00BAnic\u00E3\n"
                     "  record 2: C\u00E2nt\u00E3m\n"
                     "Output folder: " +
                         out + "\n");
    // The titles are read in 1252; the lyrics name their own character set.
    EXPECT_EQ(SortedFileNames(out),
              (std::vector<std::string>{"Bucurie ve\u00BAnic\u00E3.sng", "C\u00E2nt\u00E3m.sng"}));
    EXPECT_EQ(ReadFileBytes(out + "/Bucurie ve\u00BAnic\u00E3.sng"),
              "\xEF\xBB\xBF#Title=Bucurie ve\u00BAnic\u00E3\r\n#Author=Ion Creang\u00E3\r\n#Editor=Tessaline 1.0\r\n"
              "---\r\nSlav\u0103 ve\u015Fnic\u0103\r\nAmin\r\n");
    EXPECT_EQ(ReadFileBytes(out + "/C\u00E2nt\u00E3m.sng"),
              "\xEF\xBB\xBF#Title=C\u00E2nt\u00E3m\r\n#Editor=Tessaline 1.0\r\n---\r\nC\u00E2nt\u0103m\r\n");

    const Result list = RunConvert({"--list", "--code-page", "1252", scratch / "Songs.DB"});
    EXPECT_EQ(list.err, kDeclaredButReadIn1252);

    // The page they declare, chosen, reads them right on every system.
    const Result chosen = RunConvert({"--code-page", "1250", "--quiet", scratch / "Songs.DB", scratch / "chosen"});
    EXPECT_EQ(chosen.err, "");
    EXPECT_EQ(ReadFileBytes(scratch / "chosen/Bucurie venic.sng"),
              "#Title=Bucurie ve\xBAnic\xE3\r\n#Author=Ion Creang\xE3\r\n#Editor=Tessaline 1.0\r\n---\r\n"
              "Slav\xE3 ve\xBAnic\xE3\r\nAmin\r\n");
}

#ifndef _WIN32
TEST(ConvertProgram, FindListsTheLibrariesOfWinePrefixesNewestFirstAndEveryPickMeansItsSongTable)
{
    TempFolder scratch;
    const std::string data2009 =
        scratch / "home/.wine/drive_c/users/Public/Documents/Softouch/EasyWorship/Default/Databases/Data";
    const std::string church = scratch / "prefix/drive_c/users/Public/Documents/Softouch/Easyworship/Kirche";
    const std::string data6 = church + "/v6.1/Databases/Data";
    for (const std::string& folder : {data2009, data6}) fs::create_directories(FsPath(folder));
    for (const char* name : {"Songs.DB", "Songs.MB", "Songs.PX"})
        fs::copy_file(FsPath(TESSALINE_SOURCE "/samples/" + std::string(name)), FsPath(data2009 + "/" + name));
    ew6::WriteLibrary(data6, ew6::SampleLibrary());
    const auto now = fs::file_time_type::clock::now();
    for (const char* name : {"Songs.DB", "Songs.MB"}) fs::last_write_time(FsPath(data2009 + "/" + name), now - 48h);
    fs::create_directories(FsPath(scratch / "empty"));

    const WithVariable home("HOME", scratch / "home");
    const WithVariable prefix("WINEPREFIX", scratch / "prefix");
    const Result found = RunConvert({"--find"});
    ASSERT_EQ(found.status, 0) << found.err;
    std::vector<std::string> ours;
    std::istringstream lines(found.out);
    for (std::string line; std::getline(lines, line);)
        if (line.find(scratch.Path().string()) != std::string::npos) ours.push_back(line);
    ASSERT_EQ(ours.size(), 2u) << found.out;
    const std::regex time("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d");
    const std::string pattern6 = "EasyWorship 6/7\t" + std::to_string(ew6::SampleLibrary().size()) + "\t";
    EXPECT_EQ(ours[0].rfind(pattern6, 0), 0u) << ours[0];
    EXPECT_NE(ours[0].find("\tKirche\t" + data6 + "/Songs.db"), std::string::npos) << ours[0];
    EXPECT_EQ(ours[1].rfind("EasyWorship 2009 or earlier\t13\t", 0), 0u) << ours[1];
    EXPECT_NE(ours[1].find("\tDefault\t" + data2009 + "/Songs.DB"), std::string::npos) << ours[1];
    for (const std::string& line : ours) EXPECT_TRUE(std::regex_search(line, time)) << line;

    struct Pick {
        std::string picked;
        size_t songs;  // 0: refused
        std::string err;
    };
    const Pick picks[] = {
        {data2009, 13, ""},
        {FolderOfPath(data2009), 13, ""},
        {data2009 + "/Songs.MB", 13, ""},
        {church, ew6::SampleLibrary().size(), ""},
        {data6 + "/SongWords.db", ew6::SampleLibrary().size(), ""},
        {data2009 + "/Songs.PX", 0,
         "tessaline-convert: \"Songs.PX\" is not EasyWorship's song table; its songs are in \"Songs.DB\" in the same "
         "folder.\n"},
        {scratch / "empty", 0, "tessaline-convert: No EasyWorship song library in \"" + scratch / "empty" + "\". "},
    };
    for (const Pick& p : picks) {
        const Result r = RunConvert({"--list", p.picked});
        EXPECT_EQ(r.status, p.songs ? 0 : 1) << p.picked;
        EXPECT_EQ(r.err.substr(0, p.err.size()), p.err) << p.picked;
        EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), p.songs) << p.picked;
    }
}
#endif

// What the library holds is printed one song per line, whatever it holds:
// line breaks, tabs, escape sequences and other controls show as escapes,
// so that no value can split a song's line, forge a line of the summary,
// or reach the terminal as a command.
TEST(ConvertProgram, LibraryTextIsPrintedOneLinePerSong)
{
    TempFolder scratch;
    ew6::WriteLibrary(scratch.Path().string(),
                      {{1, "Two\r\nLines", "Tab\there", "Back\\slash", "{\\rtf1\\ansi one\\par}",
                        "22025\r\n  record 99: Forged Song"},
                       {2, "Esc\x1b[31mRed", "Del\x7f", "C1\u0085NEL", "{\\rtf1\\ansi two\\par}", "\abell"}});
    const Result list = RunConvert({"--list", "--ccli", scratch / "Songs.db"});
    EXPECT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(list.out, "Two\\r\\nLines\tTab\\there\tBack\\\\slash\t22025\\r\\n  record 99: Forged Song\n"
                        "Esc\\x1b[31mRed\tDel\\x7f\tC1\\x85NEL\t\\x07bell\n");

    const Result run = RunConvert({"--ccli", "--code-page", "1252", scratch / "Songs.db", scratch / "out"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(": \"22025\\r\\n  record 99: Forged Song\"\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": \"\\x07bell\"\n"), std::string::npos) << run.out;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_FALSE(line.starts_with("  record 99")) << run.out;
        for (const char c : line)
            EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << ::testing::PrintToString(line);
    }
}

TEST(ConvertProgram, ASecondRunSaysWhereTheSongFilesItReplacedWereCopied)
{
    TempFolder scratch;
#ifndef _WIN32
    // The copies go to the documents folder: one of the test's own.
    const WithVariable home("HOME", scratch / "home");
    const WithVariable config("XDG_CONFIG_HOME", scratch / "home/.config");
    fs::create_directories(FsPath(scratch / "home"));
#endif
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"Amen", "", "", "so be it"}, {"Glory", "", "", "praise"}});
    const std::string out = scratch / "out";
    ASSERT_EQ(RunConvert({scratch / "Songs.DB", out}).status, 0);
    const std::string glory = ReadFileBytes(out + "/Glory.sng");
    const std::string edited = "#Title=Glory\r\n---\r\npraise, as we sing it\r\n";
    WriteFileBytes(out + "/Glory.sng", edited);

    const Result r = RunConvert({scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    std::smatch copied;
    ASSERT_TRUE(std::regex_search(r.out, copied,
                                  std::regex("\n1 song file that this run replaced was copied first to "
                                             "\"([^\"]+ replaced song files)\":\n  record 2: Glory.sng\n")))
        << r.out;
    EXPECT_EQ(ReadFileBytes(copied[1].str() + kNativeSeparator + "Glory.sng"), edited);
    EXPECT_EQ(ReadFileBytes(out + "/Glory.sng"), glory);
#ifndef _WIN32
    EXPECT_EQ(copied[1].str().rfind(scratch / "home", 0), 0u) << copied[1];
#endif
    fs::remove_all(FsPath(copied[1].str()));
}

// An output folder that cannot be made ends the run before any song, with
// the folder as the run names it and the system's reason.
TEST(ConvertProgram, AnOutputFolderThatCannotBeMadeIsTheOneError)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"One", "", "", "a"}});
    WriteFileBytes(scratch / "afile", "x");
    const auto withFullStop = [](std::string reason) { return reason.back() == '.' ? reason : reason + '.'; };
    struct Case {
        std::string folder;
        std::string reason;
    };
    const Case cases[] = {
        {scratch / "afile", SystemReason("File exists", kWindowsAlreadyExists)},
        {scratch / Native("afile/songs"), SystemReason("File exists", kWindowsAlreadyExists)},
    };
    for (const Case& c : cases) {
        const Result r = RunConvert({scratch / "Songs.DB", c.folder});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "tessaline-convert: Unable to create directory \"" + c.folder + "\". " +
                             withFullStop(c.reason) + "\n");
    }
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "Songs.PX", "afile"}));
}

namespace {

// `count` records without lyrics, titled "Empty 1"... (in key order), and
// two songs: enough for every list of the summary to need cutting on a terminal.
void WriteLibraryWithEmptyRecords(const std::string& path, int count)
{
    std::vector<sample::Song> songs = {{"A song", "", "", "la"}, {"B song", "", "", "la"}};
    for (int i = 1; i <= count; ++i) {
        std::string number = std::to_string(i);
        songs.push_back({"Empty " + std::string(3 - number.size(), '0') + number, "", "", ""});
    }
    sample::WriteEasyWorshipTable(path, songs);
}

}  // namespace

// --report writes the whole summary to a file, as standard output has it off
// a terminal; a report that cannot be written is an error.
TEST(ConvertProgram, TheReportFileHoldsTheWholeSummary)
{
    TempFolder scratch;
    WriteLibraryWithEmptyRecords(scratch / "Songs.DB", 25);
    const std::string out = scratch / "out";
    const Result r = RunConvert({"--report", scratch / "report.txt", scratch / "Songs.DB", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("  record 27: Empty 025\n"), std::string::npos) << r.out;  // not a terminal: nothing cut
    EXPECT_EQ(ReadFileBytes(scratch / "report.txt"), r.out);

    // Replaced in one step: an earlier report goes, no temporary file stays.
    const Result quiet = RunConvert({"--quiet", "--report=" + (scratch / "report.txt"), scratch / "Songs.DB", out});
    EXPECT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");
    EXPECT_EQ(ReadFileBytes(scratch / "report.txt"), r.out);
    EXPECT_EQ(scratch.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "Songs.PX", "out", "report.txt"}));

    const std::string unwritable = scratch / Native("missing/report.txt");
    const Result failed = RunConvert({"--report", unwritable, scratch / "Songs.DB", out});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, r.out);
    EXPECT_EQ(failed.err.rfind("tessaline-convert: Cannot create file \"" + unwritable + "\". ", 0), 0u) << failed.err;
}

#ifndef _WIN32
namespace {

// Runs the program on a new pseudo-terminal, as from a person's shell, and
// gives what the terminal showed, without the carriage returns it adds.
Result RunOnTerminal(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {TESSALINE_CONVERT};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    for (std::string& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    Result result;
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid < 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return result;
    }
    if (pid == 0) {
        ::execv(pointers[0], pointers.data());
        ::_exit(127);
    }
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            result.out.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;  // EIO: the program and its terminal are gone
    }
    ::close(terminal);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    result.out.erase(std::remove(result.out.begin(), result.out.end(), '\r'), result.out.end());
    return result;
}

}  // namespace

// On a terminal each list shows its first 20 entries and says how many more
// the report file holds; the file holds them all.
TEST(ConvertProgram, OnATerminalEachListIsCutAndTheReportKeepsAll)
{
    TempFolder scratch;
    WriteLibraryWithEmptyRecords(scratch / "Songs.DB", 25);
    const Result r = RunOnTerminal({"--report", scratch / "report.txt", scratch / "Songs.DB", scratch / "out"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("25 records without lyrics skipped:\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  record 22: Empty 020\n  ... and 5 more (--report FILE writes them all)\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Empty 021"), std::string::npos) << r.out;
    const std::string report = ReadFileBytes(scratch / "report.txt");
    EXPECT_NE(report.find("  record 27: Empty 025\nOutput folder: "), std::string::npos) << report;
    EXPECT_EQ(report.find("more"), std::string::npos) << report;
}

// Ctrl+C in the middle of a long run: the song being written is finished,
// none after it is begun, and the summary says how far the run got.
TEST(ConvertProgram, CtrlCStopsTheRunBetweenTwoSongsAndSaysHowFarItGot)
{
    TempFolder scratch;
    constexpr int kSongs = 2000;
    std::vector<sample::Song> songs;
    const std::string verse(40, 'l');
    for (int i = 0; i < kSongs; ++i) {
        const std::string lyrics = "{\\rtf1\\ansi " + verse + "\\par " + verse + "\\par\\par " + verse + "}";
        songs.push_back({"Song " + std::to_string(10000 + i), "", "", lyrics});
    }
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", songs);
    const std::string out = scratch / "out";
    ChildProcess child({TESSALINE_CONVERT, scratch / "Songs.DB", out});
    // The first song file tells that the run is under way.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    const auto anySong = [&] {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(out, error))
            if (entry.path().extension() == ".sng") return true;
        return false;
    };
    while (!anySong() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    child.Interrupt();
    const Result r = child.Wait();

    EXPECT_EQ(r.status, 130) << r.err;
    std::smatch stopped;
    ASSERT_TRUE(std::regex_match(r.err, stopped,
                                 std::regex("tessaline-convert: stopped: ([0-9]+) of 2000 songs written to (.*)\n")))
        << r.err;
    EXPECT_EQ(stopped[2].str(), out);
    const size_t written = std::stoul(stopped[1].str());
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, 2000u);
    EXPECT_EQ(r.out, kReadInWestern + std::to_string(written) + " songs written.\n");
    // Every file is a whole song, and no temporary file is left.
    const std::vector<std::string> names = SortedFileNames(out);
    EXPECT_EQ(names.size(), written);
    for (const std::string& name : names) {
        ASSERT_EQ(FsPath(name).extension(), ".sng") << name;
        EXPECT_EQ(ReadFileBytes(out + "/" + name), "#Title=" + name.substr(0, name.size() - 4) +
                                                       "\r\n#Editor=Tessaline 1.0\r\n---\r\n" + verse + "\r\n" + verse +
                                                       "\r\n---\r\n" + verse + "\r\n");
    }
}
#endif
