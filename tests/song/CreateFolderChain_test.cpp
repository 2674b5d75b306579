#include "song/CreateSngUnit.h"

#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "compat/SysUtils.h"
#include "os/Env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fs = std::filesystem;

// Relative folder texts are resolved against the current folder, so each
// test runs inside a fresh one.
class CreateFolderChainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = fs::current_path();
        fs::current_path(folder_.Path());
    }
    void TearDown() override { fs::current_path(previous_); }

    TempFolder folder_;
    fs::path previous_;
};

TEST_F(CreateFolderChainTest, MakesEveryMissingFolderOfAnAbsolutePath)
{
    const std::string deep = folder_ / Native("a/bb/ccc/dddd");
    EXPECT_TRUE(CreateFolderChain(deep));
    EXPECT_TRUE(fs::is_directory(deep));
    EXPECT_TRUE(CreateFolderChain(deep + kNativeSeparator));  // existing, with a separator: fine
    EXPECT_TRUE(CreateFolderChain("/"));
}

TEST_F(CreateFolderChainTest, FailsWithoutRaisingWhereAnAbsolutePathCannotBeMade)
{
    WriteFileBytes(folder_ / "file", "x");
    EXPECT_FALSE(CreateFolderChain(folder_ / Native("file/sub/deeper")));
    EXPECT_FALSE(fs::exists(folder_ / Native("file/sub")));
}

TEST_F(CreateFolderChainTest, RelativeTexts)
{
    struct Case {
        std::string folder;
        bool raises;
        bool result;
        std::vector<std::string> made;
    };
    const Case cases[] = {
        {"", true, false, {}},        {"   ", true, false, {}},
        {"abc", true, false, {}},  // a first name of three or more that is missing
        {"abc/def", true, false, {}}, {"x", false, true, {}},
        {"ab/cd", false, false, {}},  // one or two characters: nothing made, no error
        {"abc//", false, true, {}},   // ends in a separator after one is removed
#ifdef _WIN32
        {"ab\\cd", false, false, {}}, {"abc\\\\", false, true, {}},
        {"abc/\\", false, true, {}},  // either separator ends a part
        {"C:", false, true, {}},      // a drive
        {"\\", false, true, {}},
#else
        {"C:\\abc", true, false, {}},  // "\" and ":" are ordinary characters on Linux
#endif
    };
    for (const Case& c : cases) {
        bool raised = false, result = false;
        try {
            result = CreateFolderChain(c.folder);
        } catch (const EInOutError& e) {
            raised = true;
            EXPECT_STREQ(e.what(), "Unable to create directory");
        }
        EXPECT_EQ(raised, c.raises) << '"' << c.folder << '"';
        if (!c.raises) {
            EXPECT_EQ(result, c.result) << '"' << c.folder << '"';
        }
        EXPECT_EQ(folder_.Names(), c.made) << '"' << c.folder << '"';
    }
}

TEST_F(CreateFolderChainTest, RelativePathBelowAnExistingFirstFolder)
{
    fs::create_directory("abc");
    EXPECT_TRUE(CreateFolderChain(Native("abc/def/ghi")));
    EXPECT_TRUE(fs::is_directory(folder_ / Native("abc/def/ghi")));
}

// Where a folder cannot be made, the system's reason for the first one
// refused, as the run reports it.
TEST_F(CreateFolderChainTest, SaysWhyAFolderCouldNotBeMade)
{
    WriteFileBytes(folder_ / "file", "x");
    std::string whyNot;
    EXPECT_FALSE(CreateFolderChain(DefaultEnv(), folder_ / "file", &whyNot));
    EXPECT_EQ(whyNot, SystemReason("File exists", kWindowsAlreadyExists));
    // Below the file, the chain is refused where the file stands.
    whyNot.clear();
    EXPECT_FALSE(CreateFolderChain(DefaultEnv(), folder_ / Native("file/sub/deeper"), &whyNot));
    EXPECT_EQ(whyNot, SystemReason("File exists", kWindowsAlreadyExists));
    EXPECT_TRUE(CreateFolderChain(DefaultEnv(), folder_ / Native("made/here"), &whyNot));

    try {
        MakeOutputFolder(DefaultEnv(), folder_ / "file");
        ADD_FAILURE() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to create directory \"" + (folder_ / "file") + "\". " +
                                             SystemReason("File exists", kWindowsAlreadyExists));
    }
    EXPECT_NO_THROW(MakeOutputFolder(DefaultEnv(), folder_ / Native("made/here")));
}

#ifdef _WIN32
// On Windows a folder text is cut at "\", at "/" and at a drive's ":"; the
// long and network forms end their recursion at short parts like any
// absolute path, so they never raise.
TEST_F(CreateFolderChainTest, WindowsLongNetworkAndMixedTexts)
{
    const std::string longForm = "\\\\?\\" + (folder_ / "long\\deeper");
    EXPECT_TRUE(CreateFolderChain(longForm));
    EXPECT_TRUE(fs::is_directory(folder_ / "long\\deeper"));

    // A server that is not there: the chain cannot be made, and says so.
    EXPECT_FALSE(CreateFolderChain("\\\\tessaline-no-such-server\\share\\songs"));

    // Users type "/" as often as "\": every missing folder is made at either,
    // from the drive on ("C:/out/new/songs").
    std::string slashed = folder_ / "new";
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    EXPECT_TRUE(CreateFolderChain(slashed + "/mixed\\deeper/songs"));
    EXPECT_TRUE(fs::is_directory(folder_ / "new\\mixed\\deeper\\songs"));
}
#endif
