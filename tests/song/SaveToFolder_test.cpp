#include "song/CreateSngUnit.h"

#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "compat/SysUtils.h"
#include "compat/System.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

class SaveToFolder : public ::testing::Test {
protected:
    // Saves a song with `title` and `text` (tidied first) into the folder.
    std::string Save(const std::string& title, const std::string& text, const std::string& into, int codePage = 1252)
    {
        TSimpleSNG song;
        song.CodePage = codePage;
        song.SetTitle(title);
        song.SetLinesText(text);
        song.Tidy();
        return song.SaveToFolder(into);
    }

    TempFolder folder;
};

TEST_F(SaveToFolder, NamesTheFileAfterTheFilteredTitle)
{
    struct Case {
        std::string title, text, fileName;
    };
    const std::string sixty(60, 'x');
    const Case cases[] = {
        {"Amazing Grace", "a", "Amazing Grace.sng"},
        {"Gr\xF6\xDF"
         "er \xC4\xD6\xDC\xE4\xFC",
         "a", "Größer ÄÖÜäü.sng"},                                            // umlauts and ß stay
        {"Caf\xE9 Ni\xF1o's, well-known.", "a", "Caf Nios wellknown.sng"},    // the rest goes, no space added
        {"   ", "a", "   .sng"},                                              // spaces are a title: no fallback
        {sixty, "a", std::string(50, 'x') + ".sng"},                          // cut to 50 bytes
        {std::string(49, 'y') + " zz", "a", std::string(49, 'y') + " .sng"},  // the cut keeps a final space
        {"a\tb/c\\d:e", "x", "abcde.sng"},                                    // no separator can get into the name
        {"Verse\r\n---\r\nNot a lyric", "a", "Verse  Not a lyric.sng"},       // each line break a space
        {"One\rTwo\nThree", "a", "One Two Three.sng"},
        {"", "\r\n  First line!  \r\nSecond", "  First line.sng"},  // untitled: first tidied line
    };
    for (const Case& c : cases) {
        const std::string path = Save(c.title, c.text, folder.Path().string());
        EXPECT_EQ(path, folder / c.fileName) << c.title;
        EXPECT_TRUE(fs::is_regular_file(FsPath(folder / c.fileName))) << c.title;
    }
}

TEST_F(SaveToFolder, UntitledAfterFilteringDrawsTheNextGeneratorNumber)
{
    RandSeed = 0;
    EXPECT_EQ(Save("?!...", "lyrics", folder.Path().string()), folder / "Unbenannt 0.sng");
    // The title was not empty, so the lyrics are not used instead.
    EXPECT_EQ(Save("\xAB\xBB", "lyrics", folder.Path().string()), folder / "Unbenannt 31379.sng");
}

TEST_F(SaveToFolder, KeptBytesAreNamedInTheSongsCodePage)
{
    // 0xC4 is a Cyrillic letter in 1251
    EXPECT_EQ(Save("\xC4", "a", folder.Path().string(), 1251), folder / "Д.sng");
    // 0xDC is undefined in the Thai page: no umlaut there, and no letter
    EXPECT_EQ(Save("A\xDC", "a", folder.Path().string(), 874), folder / "A.sng");
}

TEST_F(SaveToFolder, SongWithoutLinesWritesNothingButMakesTheFolder)
{
    const std::string target = folder / Native("new/deeper");
    EXPECT_EQ(Save("Title", "  \r\n\t\r\n", target), "");
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(fs::is_empty(target));
}

TEST_F(SaveToFolder, ALaterSongOfTheSameNameReplacesTheFile)
{
    const std::string withSlash = folder.Path().string() + kNativeSeparator;
    EXPECT_EQ(Save("Same", "first", withSlash), folder / "Same.sng");
    EXPECT_EQ(Save("Same!", "second", folder.Path().string()), folder / "Same.sng");
    EXPECT_EQ(ReadFileBytes(folder / "Same.sng"), "#Title=Same!\r\n---\r\nsecond\r\n");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Same.sng"});
}

TEST_F(SaveToFolder, ReadOnlyTargetIsRefusedAndLeftUntouched)
{
    const std::string target = folder / "Kept.sng";
    WriteFileBytes(target, "original");
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    try {
        Save("Kept", "new", folder.Path().string());
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + target + "\". " + SystemReason("Permission denied", kWindowsAccessDenied));
    }
    EXPECT_EQ(ReadFileBytes(target), "original");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Kept.sng"});  // no temporary left behind
}

TEST_F(SaveToFolder, FilesThatCannotBeCreatedRaiseWithTheSystemsReason)
{
    WriteFileBytes(folder / "plainfile", "x");
    fs::create_directory(folder / "Taken.sng");
    struct Case {
        std::string into, title, path, reason;
    };
    const Case cases[] = {
        // the folder cannot be made because a file stands in its way
        {folder / Native("plainfile/sub"), "Song", folder / Native("plainfile/sub/Song.sng"),
         SystemReason("Not a directory", kWindowsPathNotFound)},
        {folder.Path().string(), "Taken", folder / "Taken.sng", SystemReason("Is a directory", kWindowsAccessDenied)},
    };
    for (const Case& c : cases) {
        try {
            Save(c.title, "text", c.into);
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const EFCreateError& e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + c.path + "\". " + c.reason);
        }
    }

    TSimpleSNG song;
    const std::string tooLong = folder / (std::string(300, 'n') + ".sng");
    EXPECT_THROW(song.SaveToFile(tooLong), EFCreateError);
    const std::string missing = folder / Native("missing/x.sng");
    try {
        song.SaveToFile(missing);
        ADD_FAILURE() << "no error for a missing folder";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + missing + "\". " +
                                             SystemReason("No such file or directory", kWindowsPathNotFound));
    }
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Taken.sng", "plainfile"}));
}

TEST_F(SaveToFolder, MovesTheOldTitleSpellingIntoTheFile)
{
    TSimpleSNG song;
    song.Header = {"#Titel=Alt", "#Author=A"};
    song.Lines = {"x"};
    EXPECT_EQ(song.SaveToFolder(folder.Path().string()), folder / "Alt.sng");
    EXPECT_EQ(ReadFileBytes(folder / "Alt.sng"), "#Author=A\r\n#Title=Alt\r\n---\r\nx\r\n");
}

TEST_F(SaveToFolder, OutputFolderKeepsEveryCharacterAsTyped)
{
    // Folder names outside the code page in force stay as they are: the
    // folder is a native path, never squeezed through the ANSI code page.
    const std::string into = folder / Native("Lieder Grüße/Псалмы ♪");
    EXPECT_EQ(Save("Song", "a", into), into + kNativeSeparator + "Song.sng");
    EXPECT_EQ(ReadFileBytes(into + kNativeSeparator + "Song.sng"), "#Title=Song\r\n---\r\na\r\n");
}

#ifdef _WIN32
// Drive, long and mixed spellings of one folder all reach it.
TEST_F(SaveToFolder, WindowsPathForms)
{
    const std::string base = folder.Path().string();
    ASSERT_TRUE(base.size() > 3 && base[1] == ':' && base[2] == '\\') << base;
    struct Case {
        std::string into, written;
    };
    const Case cases[] = {
        {base + "\\drive", base + "\\drive\\Song.sng"},
        {base + "\\slash/", base + "\\slash/Song.sng"},
        {"\\\\?\\" + base + "\\long\\deeper", "\\\\?\\" + base + "\\long\\deeper\\Song.sng"},
    };
    fs::create_directory(folder / "slash");
    for (const Case& c : cases) {
        EXPECT_EQ(Save("Song", "text", c.into), c.written);
        EXPECT_EQ(ReadFileBytes(c.written), "#Title=Song\r\n---\r\ntext\r\n") << c.written;
    }
}
#endif
