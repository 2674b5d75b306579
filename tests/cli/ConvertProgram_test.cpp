// tessaline-convert from the outside: exit status, output and files.
#include "../ChildProcess.h"
#include "../GoldenFiles.h"
#include "../library/paradox/UnicodeTable.h"
#include "../library/sqlite/EasyWorship6Library.h"
#include "../library/sqlite/UnicodeLibrary.h"
#include "support/EasyWorshipSongs.h"
#include "support/paradox/TableWriter.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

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
        {{"--code-page", "1251"}, {"Unbenannt 0.sng", "Unbenannt 31379.sng"}},  // no letter is kept by default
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
    paradox::WriteParadoxTable(scratch / "NoWords.DB", shape, {{std::string("x")}});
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
        {{scratch / "NoWords.DB", scratch / "made"},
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

TEST(ConvertProgram, EasyWorship6LibraryGivesTheGoldenFiles)
{
    TempFolder scratch;
    fs::create_directory(scratch / "Data");
    ew6::WriteLibrary(scratch / "Data", ew6::SampleLibrary());
    const std::string out = scratch / "out";
    const Result r = RunConvert({scratch / "Data/Songs.db", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              kReadInWestern +
                  "3 songs written.\n"
                  "1 record without lyrics skipped:\n"
                  "  record 4: Without lyrics\n"
                  "2 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                  "  record 2: B\u00F3g si\u0119 rodzi\n"
                  "  record 3: \u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C\n"
                  "1 file name lost every letter of the title; \"Keep All Letters\" (--keep-letters) keeps them:\n"
                  "  record 3: \u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C ->  .sng\n"
                  "Output folder: " +
                  out + "\n");
    // The Polish and the Russian song are UTF-8 files; the German one, which
    // 1252 holds, is as it always was.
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

TEST(ConvertProgram, UnicodeLibrariesKeepTheirLettersAndWriteCcliNumbersOnlyWhenAsked)
{
    TempFolder scratch;
    fs::create_directory(scratch / "ew6");
    ew6::WriteLibrary(scratch / "ew6", ew6::UnicodeLibrary());
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::UnicodeTable());
    // EasyWorship 6/7 hold every text in Unicode: a song 1252 cannot hold
    // is UTF-8 whole, its title and author too.
    const std::vector<ExpectedSong> ew6Songs = {
        {" .sng", true, "#Title=Тебе поём\r\n#Author=Дмитрий Бортнянский\r\n", "12345",
         "Verse 1\r\nТебе поём,\r\nТебе благословим\r\n"},
        {"  (2).sng", true, "#Title=Χριστός ανέστη\r\n#(c)=Παραδοσιακό\r\n", "0007654321",
         "Chorus\r\nΧριστός ανέστη εκ νεκρών\r\n"},
        {"Bg sie rodzi.sng", true, "#Title=Bóg się rodzi\r\n#Author=Franciszek Karpiński\r\n", "9876",
         "Verse 1\r\nBóg się rodzi, moc truchleje\r\n"},
        {"   .sng", true, "#Title=나 같은 죄인 살리신\r\n#Author=John Newton\r\n", "",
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

TEST(ConvertProgram, SummarySaysWhatBecameOfTheSongNumbers)
{
    TempFolder scratch;
    ew6::WriteLibrary(scratch.Path().string(), ew6::UnicodeLibrary());
    const std::string out = scratch / "out";
    const std::string written = "Read in Windows-1252 (Western European), chosen with --code-page.\n"
                                "6 songs written.\n"
                                "1 name got a number, because an earlier song of this run had the name:\n"
                                "  record 2:   (2).sng\n"
                                "5 songs written in UTF-8, because Windows-1252 cannot hold all of their letters:\n"
                                "  record 1: Тебе поём\n"
                                "  record 2: Χριστός ανέστη\n"
                                "  record 3: Bóg się rodzi\n"
                                "  record 4: 나 같은 죄인 살리신\n"
                                "  record 6: Shalom Chaverim\n"
                                "3 file names lost every letter of the title; \"Keep All Letters\" (--keep-letters) "
                                "keeps them:\n"
                                "  record 1: Тебе поём ->  .sng\n"
                                "  record 2: Χριστός ανέστη ->   (2).sng\n"
                                "  record 4: 나 같은 죄인 살리신 ->    .sng\n";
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
    const Result ccli = RunConvert({"--ccli", "--code-page", "1252", scratch / "Songs.db", out});
    EXPECT_EQ(ccli.status, 0) << ccli.err;
    EXPECT_EQ(ccli.out, written +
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
}

TEST(ConvertProgram, UsageHelpAndVersion)
{
    const Result version = RunConvert({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Tessaline 1.00\n");
    const Result help = RunConvert({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("[--keep-letters] [--ccli] [--quiet] SONGS_DB"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--list [--ccli] SONGS_DB"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("  --ccli           write each song's CCLI song number"), std::string::npos) << help.out;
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
