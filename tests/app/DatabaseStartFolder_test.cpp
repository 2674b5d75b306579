#include "app/DatabaseStartFolder.h"

#include "../TempFolder.h"
#include "os/Env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A machine's system folders below a temporary folder: "pf", "pf86" and
// "public", with the EasyWorship folders a case names made inside them.
class EasyWorshipMachine {
public:
    explicit EasyWorshipMachine(const std::vector<std::string>& folders)
    {
        for (const std::string& folder : folders) std::filesystem::create_directories(FsPath(root_ / Native(folder)));
        for (const char* system : {"pf", "pf86", "public"}) std::filesystem::create_directories(FsPath(root_ / system));
    }
    EasyWorshipRoots Roots() const { return {root_ / "pf", root_ / "pf86", root_ / "public"}; }
    std::string operator/(const std::string& relative) const { return root_ / Native(relative); }

private:
    TempFolder root_;
};

TEST(DatabaseStartFolder, TakesTheFirstEasyWorshipDataFolderThatExists)
{
    const std::string classic = "pf/Softouch/EasyWorship/data";
    const std::string classic86 = "pf86/Softouch/EasyWorship/data";
    const std::string profiles = "public/Softouch/Easyworship/";
    const std::string v6 = "/v6.1/Databases/Data";
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::string expected;  // relative to the machine; empty: none
    };
    const Case cases[] = {
        {"nothing installed", {}, ""},
        {"EasyWorship 2009", {classic}, classic},
        {"2009 on 64-bit Windows", {classic86}, classic86},
        {"both Program Files: the native one first", {classic, classic86}, classic},
        {"2009 wins over 6", {classic86, profiles + "Default" + v6}, classic86},
        {"version 6, default profile", {profiles + "Default" + v6}, profiles + "Default" + v6},
        {"the default profile before others",
         {profiles + "Alpha" + v6, profiles + "Default" + v6},
         profiles + "Default" + v6},
        {"other profiles by name", {profiles + "Zion" + v6, profiles + "Bethel" + v6}, profiles + "Bethel" + v6},
        {"a profile without data is passed over",
         {profiles + "Alpha/v6.1", profiles + "Beta" + v6},
         profiles + "Beta" + v6},
        {"the folder of 2009 without its data folder", {"pf/Softouch/EasyWorship"}, ""},
    };
    for (const Case& c : cases) {
        const EasyWorshipMachine machine(c.folders);
        const std::string expected = c.expected.empty() ? "" : machine / c.expected;
        EXPECT_EQ(DatabaseStartFolder(DefaultEnv(), machine.Roots()), expected) << c.what;
    }
}

TEST(DatabaseStartFolder, SkipsRootsTheSystemDidNotName)
{
    const EasyWorshipMachine machine(
        {"pf86/Softouch/EasyWorship/data", "public/Softouch/Easyworship/Default/v6.1/Databases/Data"});
    EasyWorshipRoots roots = machine.Roots();
    roots.programFiles.clear();
    EXPECT_EQ(DatabaseStartFolder(DefaultEnv(), roots), machine / "pf86/Softouch/EasyWorship/data");
    roots.programFilesX86.clear();
    EXPECT_EQ(DatabaseStartFolder(DefaultEnv(), roots),
              machine / "public/Softouch/Easyworship/Default/v6.1/Databases/Data");
    roots.publicDocuments.clear();
    EXPECT_EQ(DatabaseStartFolder(DefaultEnv(), roots), "");
}

TEST(DatabaseStartFolder, AFileInAFoldersPlaceIsNoFolder)
{
    const EasyWorshipMachine machine({"pf/Softouch/EasyWorship"});
    WriteFileBytes(machine / "pf/Softouch/EasyWorship/data", "not a folder");
    EXPECT_EQ(DatabaseStartFolder(DefaultEnv(), machine.Roots()), "");
}

}  // namespace
