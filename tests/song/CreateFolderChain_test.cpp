#include "song/CreateSngUnit.h"

#include "../TempFolder.h"
#include "compat/SysUtils.h"

#include <gtest/gtest.h>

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
        {"abc", true, false, {}},      // a first name of three or more that is missing
        {"abc/def", true, false, {}},  // on Windows too: "/" does not end a part there
        {"x", false, true, {}},
#ifdef _WIN32
        {"ab\\cd", false, false, {}},  // one or two characters: nothing made, no error
        {"abc\\\\", false, true, {}},  // ends in a separator after one is removed
        {"ab/cd", true, false, {}},    // one first name of five characters
        {"C:", false, true, {}},       // a drive
        {"\\", false, true, {}},
#else
        {"ab/cd", false, false, {}},   // one or two characters: nothing made, no error
        {"abc//", false, true, {}},    // ends in a separator after one is removed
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

#ifdef _WIN32
// On Windows a folder text is cut at "\" and at a drive's ":" only; the
// long and network forms end their recursion at short parts like any
// absolute path, so they never raise.
TEST_F(CreateFolderChainTest, WindowsLongNetworkAndMixedTexts)
{
    const std::string longForm = "\\\\?\\" + (folder_ / "long\\deeper");
    EXPECT_TRUE(CreateFolderChain(longForm));
    EXPECT_TRUE(fs::is_directory(folder_ / "long\\deeper"));

    // A server that is not there: the chain cannot be made, and says so.
    EXPECT_FALSE(CreateFolderChain("\\\\tessaline-no-such-server\\share\\songs"));

    // "/" stays inside a part: the system is asked for "new/deeper" in one
    // step, which it cannot make while "new" is missing.
    EXPECT_FALSE(CreateFolderChain(folder_ / "new/deeper"));
    EXPECT_FALSE(fs::exists(folder_ / "new"));
    fs::create_directory(folder_ / "new");
    EXPECT_TRUE(CreateFolderChain(folder_ / "new/deeper"));
    EXPECT_TRUE(fs::is_directory(folder_ / "new\\deeper"));
}
#endif
