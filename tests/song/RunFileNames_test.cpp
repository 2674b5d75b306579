// The names one run gives: no song of the run replaces another.
#include "song/CreateSngUnit.h"

#include "../TempFolder.h"
#include "compat/System.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

namespace {

struct Song {
    std::string title, text;
    bool utf8 = false;  // the song is written in UTF-8, its title too
};

class RunFileNamesTest : public ::testing::Test {
protected:
    void SetUp() override { RandSeed = 0; }  // the first drawn name is "Unbenannt 0"

    // Saves `songs` in order as one run into a fresh folder; the file names
    // written, in order.
    std::vector<std::string> SaveRun(const std::vector<Song>& songs, FileNameLetters letters = FileNameLetters::Basic)
    {
        const std::string into = folder / ("run" + std::to_string(++runs));
        RunFileNames names(letters, page);
        std::vector<std::string> written;
        lostLetters.clear();
        for (const Song& s : songs) {
            TSimpleSNG song;
            song.CodePage = page;
            if (s.utf8) song.Encoding = TSimpleSNG::TextEncoding::Utf8;
            song.SetTitle(s.title);
            song.SetLinesText(s.text);
            song.Tidy();
            written.push_back(Utf8Text(FsPath(song.SaveToFolder(into, &names)).filename()));
            lostLetters.push_back(names.LastLostLetters());
        }
        EXPECT_EQ(fs::is_directory(into) ? std::distance(fs::directory_iterator(into), {}) : 0,
                  static_cast<long>(written.size()))
            << "a song replaced another";
        return written;
    }

    TempFolder folder;
    int page = 1252;  // the run's code page
    int runs = 0;
    std::vector<bool> lostLetters;  // of the last run, song by song
};

}  // namespace

TEST_F(RunFileNamesTest, ANameGivenAlreadyGetsTheLeastFreeNumber)
{
    struct Case {
        const char* what;
        int codePage;
        std::vector<Song> songs;
        std::vector<std::string> names;
    };
    const std::string sixty(60, 'x'), fifty(50, 'x');
    const Case cases[] = {
        {"equal titles; brackets are filtered, so a title never equals a numbered name",
         1252,
         {{"Amazing Grace", "a"}, {"amazing grace", "b"}, {"Amazing Grace (2)", "c"}, {"AMAZING GRACE!", "d"}},
         {"Amazing Grace.sng", "amazing grace (2).sng", "Amazing Grace 2.sng", "AMAZING GRACE (3).sng"}},
        {"umlauts fold by the code page's case pairs",
         1252,
         {{"Gr\xFC\xDF"
           "e",
           "a"},
          {"GR\xDC\xDF"
           "E",
           "b"},
          {"\xC4pfel", "c"},
          {"\xE4pfel", "d"}},
         {"Grüße.sng", "GRÜßE (2).sng", "Äpfel.sng", "äpfel (2).sng"}},
        {"untitled songs are named after their first line, or drawn",
         1252,
         {{"", "Hallelujah\r\nmore"}, {"", "  \r\nhallelujah"}, {"?!", "x"}, {"Unbenannt 0", "y"}},
         {"Hallelujah.sng", "hallelujah (2).sng", "Unbenannt 0.sng", "Unbenannt 0 (2).sng"}},
        {"Windows' device names count as given, in any case",
         1252,
         {{"Con", "a"},
          {"con", "b"},
          {"NUL!", "c"},
          {"lpt1", "d"},
          {"Com9", "e"},
          {"COM10", "f"},
          {"Aux.", "g"},
          {"Prn", "h"},
          {"Console", "i"}},
         {"Con (2).sng", "con (3).sng", "NUL (2).sng", "lpt1 (2).sng", "Com9 (2).sng", "COM10.sng", "Aux (2).sng",
          "Prn (2).sng", "Console.sng"}},
        {"the name is cut to 50 bytes before it gets its number",
         1252,
         {{sixty, "a"}, {fifty + "yy", "b"}},
         {fifty + ".sng", fifty + " (2).sng"}},
        {"bytes the page leaves undefined are no umlauts there, and no letters",
         874,
         {{"A\xDC", "a"}, {"A\xFC", "b"}},
         {"A.sng", "A (2).sng"}},
        {"Cyrillic letters fold by the Cyrillic page",
         1251,
         {{"\xC4\xE4", "a"}, {"\xE4\xC4", "b"}, {"\xE4\xE4", "c"}},
         {"Дд.sng", "дД (2).sng", "дд (3).sng"}},
    };
    for (const Case& c : cases) {
        page = c.codePage;
        EXPECT_EQ(SaveRun(c.songs), c.names) << c.what;
    }
}

TEST_F(RunFileNamesTest, ADeviceNameFollowedBySpacesOrDotsIsStillADevice)
{
    struct Case {
        std::string name, given;
    };
    const Case cases[] = {
        {"Con ", "Con  (2)"},  // from a title such as "Con ..."
        {"nul   ", "nul    (2)"}, {"AUX.", "AUX. (2)"}, {"Lpt9 . .", "Lpt9 . . (2)"},
        {"com1 ", "com1  (2)"},   {"Con x", "Con x"},  // only what ends the name is dropped
        {"Console ", "Console "}, {"COM10 ", "COM10 "}, {" . ", " . "},
    };
    for (const Case& c : cases) {
        RunFileNames names(FileNameLetters::Basic, 1252);
        EXPECT_EQ(names.Give(c.name), c.given) << '"' << c.name << '"';
        EXPECT_EQ(names.LastGotNumber(), c.given != c.name) << '"' << c.name << '"';
    }
}

TEST_F(RunFileNamesTest, KeepingAllLettersKeepsThoseOfTheCodePageAndStillDropsWhatWindowsRefuses)
{
    struct Case {
        int codePage;
        std::string title;
        std::string basicName, allLettersName;
    };
    const Case cases[] = {
        // no letter kept by the basic rule: all are kept
        {1251, "\xD1\xEB\xE0\xE2\xE0 \xC1\xEE\xE3\xF3!", "Слава Богу.sng", "Слава Богу.sng"},
        // the bytes of "Ä" and "ü" are other letters in Windows-1253: the
        // basic rule keeps none, so the title keeps all
        {1253, "\xC4\xFC\xEE\xE1 \xF3\xF4\xEF\xED \xC8\xE5\xFC", "Δόξα στον Θεό.sng", "Δόξα στον Θεό.sng"},
        {1250,
         "B\xF3g si\xEA rodzi, \xA3\xF3"
         "d\x9F",
         "Bg si rodzi d.sng", "Bóg się rodzi Łódź.sng"},
        {1252,
         "Caf\xE9 Ni\xF1o's \xAB"
         "F\xEAte\xBB \x96 \xBD",
         "Caf Nios Fte  .sng", "Café Niños Fête.sng"},
        {1252, "a\\b/c:d*e?f\"g<h>i|j\tk\x7Fl.m", "abcdefghijklm.sng", "abcdefghijklm.sng"},
        {874, "A\xA1\xD4\xF0", "A.sng", "Aกิ๐.sng"},  // a Thai vowel mark and a Thai digit are kept
    };
    for (const Case& c : cases) {
        page = c.codePage;
        EXPECT_EQ(SaveRun({{c.title, "x"}}), std::vector<std::string>{c.basicName}) << c.allLettersName;
        EXPECT_EQ(SaveRun({{c.title, "x"}}, FileNameLetters::All), std::vector<std::string>{c.allLettersName});
    }
    // The 50-byte cut holds for every letter too.
    EXPECT_EQ(SongFileNameFromText(std::string(60, '\xE0'), FileNameLetters::All, 1251), std::string(50, '\xE0'));
}

TEST_F(RunFileNamesTest, ARunStillReplacesFilesFromBeforeIt)
{
    const std::string into = folder / "out";
    fs::create_directory(into);
    const std::string same = into + kNativeSeparator + "Same.sng";
    WriteFileBytes(same, "old");
    RunFileNames names(FileNameLetters::Basic, 1252);
    TSimpleSNG song;
    song.SetTitle("Same");
    song.Lines = {"new"};
    EXPECT_EQ(song.SaveToFolder(into, &names), same);
    EXPECT_FALSE(names.LastGotNumber());
    EXPECT_EQ(ReadFileBytes(same), "#Title=Same\r\n---\r\nnew\r\n");
    EXPECT_EQ(song.SaveToFolder(into, &names), into + kNativeSeparator + "Same (2).sng");
    EXPECT_TRUE(names.LastGotNumber());
}

TEST_F(RunFileNamesTest, AUtf8SongKeepsTheLettersOfEveryScriptWhenAllAreKept)
{
    struct Case {
        std::string title, basicName, allLettersName;
    };
    const std::string fiftyBytes(50, 'x');
    std::string thirteenBoldAs;
    for (int i = 0; i < 13; ++i) thirteenBoldAs += "\U0001D400";  // mathematical bold capital A, a letter
    const Case cases[] = {
        // without, a title none of whose letters the basic rule keeps keeps them all
        {"Слава Богу!", "Слава Богу.sng", "Слава Богу.sng"},
        {"Bóg się rodzi", "Bg sie rodzi.sng", "Bóg się rodzi.sng"},  // without: the look-alikes of 1252, as always
        {"Δόξα, στον Θεό", "Δόξα στον Θεό.sng", "Δόξα στον Θεό.sng"},
        {"¿Qué? «Ça» — 1½ €5, ² ½", "Qu a  1 5  .sng", "Qué Ça  1 5.sng"},  // no space at the end
        {"a\\b/c:d*e?f\"g<h>i|j\tk.l\u00A0m", "abcdefghijklm.sng", "abcdefghijklm.sng"},
        // marks (Thai vowels and tones, Devanagari signs) and decimal digits of every script stay
        {"สวัสดี ๒๕", "สวัสดี ๒๕.sng", "สวัสดี ๒๕.sng"},
        {"नमस्ते ३", "नमस्ते ३.sng", "नमस्ते ३.sng"},
        // Hebrew points in canonical order: qamats (class 18) before the shin dot (24)
        {"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD", "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD.sng",
         "\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD.sng"},
        {"主の祈り 😀", "主の祈り.sng", "主の祈り.sng"},
        // 21 Korean syllables are 63 bytes: far from 200 bytes, 120 UTF-16 units or 50 characters
        {"하나님의사랑이온세상에가득하네아멘할렐루야", "하나님의사랑이온세상에가득하네아멘할렐루야.sng",
         "하나님의사랑이온세상에가득하네아멘할렐루야.sng"},
        // the basic rule counts 50 bytes, the other 50 characters
        {"x한글" + fiftyBytes, "x" + std::string(49, 'x') + ".sng", "x한글" + std::string(47, 'x') + ".sng"},
        {thirteenBoldAs, thirteenBoldAs + ".sng", thirteenBoldAs + ".sng"},  // four bytes each, beyond the BMP
        {"!?", "Unbenannt 0.sng", "Unbenannt 0.sng"},
    };
    for (const Case& c : cases) {
        RandSeed = 0;
        EXPECT_EQ(SaveRun({{c.title, "x", true}}), std::vector<std::string>{c.basicName}) << c.title;
        RandSeed = 0;
        EXPECT_EQ(SaveRun({{c.title, "x", true}}, FileNameLetters::All), std::vector<std::string>{c.allLettersName})
            << c.title;
    }
    // The same title as an ANSI song names its file as it always did.
    EXPECT_EQ(SaveRun({{"B\xF3g", "x"}}, FileNameLetters::All), std::vector<std::string>{"Bóg.sng"});
}

TEST_F(RunFileNamesTest, UnicodeNamesCompareAsWindowsComparesThem)
{
    struct Case {
        const char* what;
        std::vector<Song> songs;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"Cyrillic names that differ only in case",
         {{"Слава Ёлке", "a", true}, {"СЛАВА ЁЛКЕ", "b", true}, {"слава ёлке", "c", true}},
         {"Слава Ёлке.sng", "СЛАВА ЁЛКЕ (2).sng", "слава ёлке (3).sng"}},
        {"Greek final sigma and sigma are one upper-case letter",
         {{"λόγος", "a", true}, {"ΛΌΓΟΣ", "b", true}, {"λόγοσ", "c", true}},
         {"λόγος.sng", "ΛΌΓΟΣ (2).sng", "λόγοσ (3).sng"}},
        {"a letter typed decomposed names the file of the precomposed one",
         {{"Café", "a", true}, {"Cafe\u0301", "b", true}, {"CAFE\u0301", "c", true}},
         {"Café.sng", "Café (2).sng", "CAFÉ (3).sng"}},
        {"ß has no upper case of its own; \"ss\" is another name",
         {{"Straße", "a", true}, {"STRAßE", "b", true}, {"Strasse", "c", true}},
         {"Straße.sng", "STRAßE (2).sng", "Strasse.sng"}},
        {"a UTF-8 name meets an ANSI one of another case",
         {{"\xC4pfel", "a"}, {"äPFEL", "b", true}},
         {"Äpfel.sng", "äPFEL (2).sng"}},
        {"device names in Cyrillic company stay reserved",
         {{"Con", "a", true}, {"cON. ", "b", true}, {"Con Слава", "c", true}},
         {"Con (2).sng", "cON (3).sng", "Con Слава.sng"}},
    };
    for (const Case& c : cases) EXPECT_EQ(SaveRun(c.songs, FileNameLetters::All), c.names) << c.what;

    // An ANSI song's name, made in its own code page, is compared the same way.
    page = 1251;
    EXPECT_EQ(SaveRun({{"\xDF\xE1\xEB\xEE\xEA\xEE", "a"}, {"\xFF\xC1\xCB\xCE\xCA\xCE", "b"}}, FileNameLetters::All),
              (std::vector<std::string>{"Яблоко.sng", "яБЛОКО (2).sng"}));
}

#ifdef _WIN32
// On Windows the file system itself takes the names for one: a UTF-8 name is
// written under its letters, and another case of it finds the same file.
TEST_F(RunFileNamesTest, TheSystemFindsAUtf8NameByItsLettersAndInAnyCase)
{
    EXPECT_EQ(SaveRun({{"Слава Богу", "a", true}, {"СЛАВА БОГУ", "b", true}}, FileNameLetters::All),
              (std::vector<std::string>{"Слава Богу.sng", "СЛАВА БОГУ (2).sng"}));
    const std::string into = folder / ("run" + std::to_string(runs));
    EXPECT_EQ(ReadFileBytes(into + "\\Слава Богу.sng"), "\xEF\xBB\xBF#Title=Слава Богу\r\n---\r\na\r\n");
    EXPECT_EQ(ReadFileBytes(into + "\\слава богу.sng"), ReadFileBytes(into + "\\Слава Богу.sng"));
    EXPECT_EQ(ReadFileBytes(into + "\\слава богу (2).sng"), "\xEF\xBB\xBF#Title=СЛАВА БОГУ\r\n---\r\nb\r\n");
    std::vector<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator(FsPath(into))) onDisk.push_back(Utf8Text(entry.path().filename()));
    std::sort(onDisk.begin(), onDisk.end());
    EXPECT_EQ(onDisk, (std::vector<std::string>{"СЛАВА БОГУ (2).sng", "Слава Богу.sng"}));
}
#endif

TEST_F(RunFileNamesTest, ANameThatLostLettersOfItsTitleIsTold)
{
    struct Case {
        int codePage;
        Song song;
        FileNameLetters letters;
        bool lost;
        std::string name;
    };
    const Case cases[] = {
        {1252, {"Bóg się rodzi", "x", true}, FileNameLetters::Basic, true, "Bg sie rodzi.sng"},
        {1252, {"Bóg się rodzi", "x", true}, FileNameLetters::All, false, "Bóg się rodzi.sng"},
        {1252, {"Caf\xE9", "x"}, FileNameLetters::Basic, true, "Caf.sng"},
        {1252, {"Caf\xE9", "x"}, FileNameLetters::All, false, "Café.sng"},
        {1252, {"Amazing Grace", "x"}, FileNameLetters::Basic, false, "Amazing Grace.sng"},
        {1252, {"?!", "x"}, FileNameLetters::Basic, false, "Unbenannt 0.sng"},  // nothing to lose
        // a name that would keep none of its letters keeps them all
        {1252, {"Слава!", "x", true}, FileNameLetters::Basic, false, "Слава.sng"},
        {1252, {"12 Слава", "x", true}, FileNameLetters::Basic, false, "12 Слава.sng"},  // digits are no letters
        {1251, {"\xD1\xEB\xE0\xE2\xE0", "x"}, FileNameLetters::Basic, false, "Слава.sng"},
        {1252, {"", "Слава Bóg\r\nx", true}, FileNameLetters::Basic, true, " Bg.sng"},  // the first line counts too
    };
    for (const Case& c : cases) {
        page = c.codePage;
        RandSeed = 0;
        EXPECT_EQ(SaveRun({c.song}, c.letters), std::vector<std::string>{c.name});
        EXPECT_EQ(lostLetters, std::vector<bool>{c.lost}) << c.name;
    }
}
