// Paths as each system spells them. Linux's own cases (with "/") are in
// Env_test.cpp; here what differs: on Windows "\" and "/" both separate, a
// drive letter starts a path, and the long ("\\?\") and network ("\\server")
// forms are absolute and survive our splitting and joining.
#include "os/Path.h"

#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32

// Each case is one path and whether IsAbsolutePath must accept it; a drive letter without a
// separator after it, or a leading separator without a drive, still depends on the current drive
// or folder.
TEST(WindowsPath, AbsoluteAreDrivePathsWithARootAndTheLongAndNetworkForms)
{
    struct Case {
        std::string path;
        bool absolute;
    };
    const Case cases[] = {
        {"C:\\Songs", true},
        {"c:/Songs", true},
        {"C:\\", true},
        {"\\\\?\\C:\\Songs", true},
        {"\\\\?\\UNC\\server\\share\\Songs", true},
        {"\\\\server\\share\\Songs", true},
        {"//server/share/Songs", true},
        {"C:", false},  // the drive's current folder
        {"C:Songs", false},
        {"\\Songs", false},  // the current drive's root
        {"Songs\\out", false},
        {"", false},
    };
    // All cases run inside one test, so streaming the path names the case that failed.
    for (const Case& c : cases) EXPECT_EQ(IsAbsolutePath(c.path), c.absolute) << c.path;
}

// When the file sits right at a root, the folder keeps the root's separator ("C:\\",
// "\\\\server\\share\\"), so it still names that root. A bare name's folder is ".", and mixed
// separators stay as written.
TEST(WindowsPath, SplitsAtBothSeparatorsAndKeepsEveryRoot)
{
    struct Case {
        std::string path, folder, name;
    };
    const Case cases[] = {
        {"C:\\lib\\Songs.DB", "C:\\lib", "Songs.DB"},
        {"C:/lib/Songs.DB", "C:/lib", "Songs.DB"},
        {"C:\\lib/sub\\Songs.DB", "C:\\lib/sub", "Songs.DB"},
        {"C:\\Songs.DB", "C:\\", "Songs.DB"},
        {"C:Songs.DB", "C:", "Songs.DB"},
        {"\\\\?\\C:\\lib\\Songs.DB", "\\\\?\\C:\\lib", "Songs.DB"},
        {"\\\\?\\C:\\Songs.DB", "\\\\?\\C:\\", "Songs.DB"},  // "\\?\C:" alone is the volume, not its root
        {"\\\\?\\UNC\\server\\share\\Songs.DB", "\\\\?\\UNC\\server\\share\\", "Songs.DB"},
        {"\\\\server\\share\\lib\\Songs.DB", "\\\\server\\share\\lib", "Songs.DB"},
        {"\\\\server\\share\\Songs.DB", "\\\\server\\share\\", "Songs.DB"},
        {"lib\\Songs.DB", "lib", "Songs.DB"},
        {"Songs.DB", ".", "Songs.DB"},
    };
    // Both halves are checked per case, so a split that moves a separator into the name also
    // fails.
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOfPath(c.path), c.folder) << c.path;
        EXPECT_EQ(FileNameOfPath(c.path), c.name) << c.path;
    }
}

// JoinPath adds a backslash only when the folder does not already end in a separator. A trailing
// "/" is kept, not replaced.
TEST(WindowsPath, JoinsWithTheNativeSeparatorAndNeverBreaksTheLongForm)
{
    struct Case {
        std::string folder, name, joined;
    };
    const Case cases[] = {
        {"C:\\out", "a.sng", "C:\\out\\a.sng"},
        {"C:\\out\\", "a.sng", "C:\\out\\a.sng"},
        {"C:/out/", "a.sng", "C:/out/a.sng"},
        {"C:\\", "a.sng", "C:\\a.sng"},
        {"\\\\?\\C:\\out", "a.sng", "\\\\?\\C:\\out\\a.sng"},
        {"\\\\?\\C:\\", "a.sng", "\\\\?\\C:\\a.sng"},
        {"\\\\?\\UNC\\server\\share", "a.sng", "\\\\?\\UNC\\server\\share\\a.sng"},
        {"\\\\server\\share", "a.sng", "\\\\server\\share\\a.sng"},
    };
    for (const Case& c : cases) EXPECT_EQ(JoinPath(c.folder, c.name), c.joined) << c.folder;

    // SiblingPath swaps only the name and keeps the folder as spelled, including the
    // drive-relative "C:". A bare name gets no "." prefix, although FolderOfPath reports ".".
    EXPECT_EQ(SiblingPath("\\\\?\\C:\\lib\\Songs.DB", "Songs.MB"), "\\\\?\\C:\\lib\\Songs.MB");
    EXPECT_EQ(SiblingPath("\\\\?\\C:\\Songs.DB", "Songs.MB"), "\\\\?\\C:\\Songs.MB");
    EXPECT_EQ(SiblingPath("C:Songs.DB", "Songs.MB"), "C:Songs.MB");
    EXPECT_EQ(SiblingPath("Songs.DB", "Songs.MB"), "Songs.MB");
    // No second separator is added when one is already there.
    EXPECT_EQ(WithTrailingSeparator("C:\\out"), "C:\\out\\");
    EXPECT_EQ(WithTrailingSeparator("C:/out/"), "C:/out/");
    EXPECT_EQ(WithTrailingSeparator("\\\\?\\C:\\out"), "\\\\?\\C:\\out\\");
    // Unlike FolderOfPath, ParentPartOfPath keeps the separator it split at.
    EXPECT_EQ(ParentPartOfPath("C:\\lib/Songs"), "C:\\lib/");
}

TEST(WindowsPath, RelativePathsAreResolvedAgainstTheCurrentFolder)
{
    struct Case {
        std::string path, current, absolute;
    };
    // An absolute path ignores the current folder; a relative one is joined to it, network shares
    // included.
    const Case cases[] = {
        {"out", "C:\\Users\\anna", "C:\\Users\\anna\\out"},
        {"out\\sub", "C:\\", "C:\\out\\sub"},
        {"\\out", "D:\\work", "D:\\out"},  // the current drive's root
        {"E:\\out", "C:\\Users\\anna", "E:\\out"},
        {"\\\\?\\E:\\out", "C:\\Users\\anna", "\\\\?\\E:\\out"},
        {"\\\\server\\share\\out", "C:\\", "\\\\server\\share\\out"},
        {"out", "\\\\server\\share\\work", "\\\\server\\share\\work\\out"},
    };
    for (const Case& c : cases) EXPECT_EQ(AbsolutePath(c.path, c.current), c.absolute) << c.path;
}

#else

// Here "\\" and ":" are parts of names. "C:\\lib\\Songs.DB" is one name with no separator, so its
// folder is "." and ParentPartOfPath("a\\b:c") is empty.
TEST(LinuxPath, BackslashAndColonAreOrdinaryCharacters)
{
    EXPECT_FALSE(IsPathSeparator('\\'));
    EXPECT_FALSE(IsAbsolutePath("C:\\Songs"));
    EXPECT_FALSE(IsAbsolutePath("\\\\server\\share"));
    EXPECT_EQ(FolderOfPath("C:\\lib\\Songs.DB"), ".");
    EXPECT_EQ(FileNameOfPath("/lib/C:\\Songs.DB"), "C:\\Songs.DB");
    EXPECT_EQ(ParentPartOfPath("a\\b:c"), "");
    // The path is not absolute, so it is joined below the current folder with "/".
    EXPECT_EQ(AbsolutePath("C:\\out", "/home/anna"), "/home/anna/C:\\out");
}

#endif
