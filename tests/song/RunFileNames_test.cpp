// The names one run gives: no song of the run replaces another.
#include "song/CreateSngUnit.h"

#include "../TempFolder.h"
#include "compat/System.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Song {
    std::string title, text;
};

class RunFileNamesTest : public ::testing::Test {
protected:
    void SetUp() override { RandSeed = 0; }  // the first drawn name is "Unbenannt 0"
    void TearDown() override { SetActiveCodePage(0); }

    // Saves `songs` in order as one run into a fresh folder; the file names
    // written, in order.
    std::vector<std::string> SaveRun(const std::vector<Song>& songs, FileNameLetters letters = FileNameLetters::Basic)
    {
        const std::string into = folder / ("run" + std::to_string(++runs));
        RunFileNames names(letters);
        std::vector<std::string> written;
        for (const Song& s : songs) {
            TSimpleSNG song;
            song.SetTitle(s.title);
            song.SetLinesText(s.text);
            song.Tidy();
            written.push_back(Utf8Text(FsPath(song.SaveToFolder(into, &names)).filename()));
        }
        EXPECT_EQ(fs::is_directory(into) ? std::distance(fs::directory_iterator(into), {}) : 0,
                  static_cast<long>(written.size()))
            << "a song replaced another";
        return written;
    }

    TempFolder folder;
    int runs = 0;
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
        {"names compare as they stand on disk: undefined bytes are all \"_\"",
         874,
         {{"A\xDC", "a"}, {"A\xFC", "b"}},
         {"A_.sng", "A_ (2).sng"}},
        {"Cyrillic letters fold by the Cyrillic page",
         1251,
         {{"\xC4\xE4", "a"}, {"\xE4\xC4", "b"}, {"\xE4\xE4", "c"}},
         {"Дд.sng", "дД (2).sng", "дд (3).sng"}},
    };
    for (const Case& c : cases) {
        SetActiveCodePage(c.codePage);
        EXPECT_EQ(SaveRun(c.songs), c.names) << c.what;
    }
}

TEST_F(RunFileNamesTest, ADeviceNameFollowedBySpacesOrDotsIsStillADevice)
{
    SetActiveCodePage(1252);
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
        RunFileNames names;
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
        {1251, "\xD1\xEB\xE0\xE2\xE0 \xC1\xEE\xE3\xF3!", " .sng", "Слава Богу.sng"},
        {1253, "\xC4\xFC\xEE\xE1 \xF3\xF4\xEF\xED \xC8\xE5\xFC", "Δό  ό.sng", "Δόξα στον Θεό.sng"},
        {1250,
         "B\xF3g si\xEA rodzi, \xA3\xF3"
         "d\x9F",
         "Bg si rodzi d.sng", "Bóg się rodzi Łódź.sng"},
        {1252,
         "Caf\xE9 Ni\xF1o's \xAB"
         "F\xEAte\xBB \x96 \xBD",
         "Caf Nios Fte  .sng", "Café Niños Fête  .sng"},
        {1252, "a\\b/c:d*e?f\"g<h>i|j\tk\x7Fl.m", "abcdefghijklm.sng", "abcdefghijklm.sng"},
        {874, "A\xA1\xD4\xF0", "A.sng", "Aกิ๐.sng"},  // a Thai vowel mark and a Thai digit are kept
    };
    for (const Case& c : cases) {
        SetActiveCodePage(c.codePage);
        EXPECT_EQ(SaveRun({{c.title, "x"}}), std::vector<std::string>{c.basicName}) << c.allLettersName;
        EXPECT_EQ(SaveRun({{c.title, "x"}}, FileNameLetters::AllOfCodePage),
                  std::vector<std::string>{c.allLettersName});
    }
    // The 50-byte cut holds for every letter too.
    SetActiveCodePage(1251);
    EXPECT_EQ(SongFileNameFromText(std::string(60, '\xE0'), FileNameLetters::AllOfCodePage), std::string(50, '\xE0'));
}

TEST_F(RunFileNamesTest, ARunStillReplacesFilesFromBeforeIt)
{
    SetActiveCodePage(1252);
    const std::string into = folder / "out";
    fs::create_directory(into);
    const std::string same = into + kNativeSeparator + "Same.sng";
    WriteFileBytes(same, "old");
    RunFileNames names;
    TSimpleSNG song;
    song.SetTitle("Same");
    song.Lines = {"new"};
    EXPECT_EQ(song.SaveToFolder(into, &names), same);
    EXPECT_FALSE(names.LastGotNumber());
    EXPECT_EQ(ReadFileBytes(same), "#Title=Same\r\n---\r\nnew\r\n");
    EXPECT_EQ(song.SaveToFolder(into, &names), into + kNativeSeparator + "Same (2).sng");
    EXPECT_TRUE(names.LastGotNumber());
}
