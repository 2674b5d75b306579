/*
 * Checks where the database dialog starts and which folders it offers. When libraries have been
 * found, the start is the folder of the first one, and the offered folders are those of the found
 * libraries. When none have been found, the start is a classic EasyWorship data folder that exists
 * in the program files or a Wine prefix, or else it is empty. EasyWorshipMachine builds each
 * case's folder tree under its own temporary folder and hands out the matching SearchPlaces, and
 * Found builds the finder's results.
 */
#include "app/DatabaseStartFolder.h"

#include "../TempFolder.h"
#include "os/Env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// A machine's system folders below a temporary folder: "pf", "pf86",
// "public", a Wine prefix "wine" and a mounted drive "mnt/c", with the EasyWorship folders a case names made inside them.
class EasyWorshipMachine {
public:
    explicit EasyWorshipMachine(const std::vector<std::string>& folders)
    {
        // Each case's folders are made first and the system folders after them, so the search
        // places exist even when a case names nothing, as in "nothing installed".
        for (const std::string& folder : folders) std::filesystem::create_directories(FsPath(root_ / Native(folder)));
        for (const char* system : {"pf", "pf86", "public", "wine/drive_c", "mnt/c"}) std::filesystem::create_directories(FsPath(root_ / system));
    }
    SearchPlaces Places() const
    {
        SearchPlaces places;
        // pf is listed before pf86, and the case holding both expects the pf folder.
        places.programFiles = {root_ / "pf", root_ / "pf86"};
        places.publicDocuments = {root_ / "public"};
        // Both drives are search places, yet the cases expect a start only inside the Wine prefix
        // and never on the mounted drive.
        places.windowsDrives = {root_ / Native("wine/drive_c"), root_ / Native("mnt/c")};
        return places;
    }
    // Turns a case's relative path into the full path under this machine's root, so it can be
    // compared with what DatabaseDialogPlacesOf returns.
    std::string operator/(const std::string& relative) const { return root_ / Native(relative); }

private:
    TempFolder root_;
};

FoundLibrary Found(const std::string& path, bool answering = true)
{
    FoundLibrary library;
    library.path = path;
    library.notAnswering = !answering;
    return library;
}

TEST(DatabaseStartFolder, StartsWithTheNewestLibraryFoundAndOffersEveryFoundFolder)
{
    const EasyWorshipMachine machine({"pf/Softouch/EasyWorship/data"});
    const std::vector<FoundLibrary> found = {
        Found("/p/Default/v6.1/Databases/Data/Songs.db"), Found("/mnt/nfs", false),
        Found("/p/Default/Databases/Data/Songs.DB"), Found("/p/Default/v6.1/Databases/Data/Songs.db")};
    // The first and last entries share a folder, which is offered once. The place that is not
    // answering is not offered. The classic data folder made on this machine is not the start
    // while a library is found.
    const DatabaseDialogPlaces places = DatabaseDialogPlacesOf(DefaultEnv(), found, machine.Places());
    EXPECT_EQ(places.startFolder, "/p/Default/v6.1/Databases/Data");
    EXPECT_EQ(places.libraryFolders,
              (std::vector<std::string>{"/p/Default/v6.1/Databases/Data", "/p/Default/Databases/Data"}));
}

TEST(DatabaseStartFolder, WithoutAFoundLibraryTakesTheClassicDataFolderThatExists)
{
    const std::string classic = "pf/Softouch/EasyWorship/data";
    const std::string classic86 = "pf86/Softouch/EasyWorship/data";
    const std::string wine = "wine/drive_c/Program Files/Softouch/EasyWorship/Data";
    struct Case {
        const char* what;
        std::vector<std::string> folders;
        std::string expected;  // relative to the machine; empty: none
    };
    const Case cases[] = {
        {"nothing installed", {}, ""},
        {"EasyWorship 2007", {classic}, classic},
        {"on 64-bit Windows", {classic86}, classic86},
        {"both Program Files: the native one first", {classic, classic86}, classic},
        {"inside a Wine prefix, in other letter case", {wine}, wine},
        {"a mounted drive is left to the finding, which may not wait for it",
         {"mnt/c/Program Files/Softouch/EasyWorship/Data"},
         ""},
        {"a profile without a library is no start", {"public/Softouch/Easyworship/Default/v6.1/Databases/Data"}, ""},
        {"the folder of EasyWorship without its data folder", {"pf/Softouch/EasyWorship"}, ""},
    };
    for (const Case& c : cases) {
        const EasyWorshipMachine machine(c.folders);
        // An empty expectation must stay empty and must not become the machine's root.
        const std::string expected = c.expected.empty() ? "" : machine / c.expected;
        const DatabaseDialogPlaces places = DatabaseDialogPlacesOf(DefaultEnv(), {}, machine.Places());
        EXPECT_EQ(places.startFolder, expected) << c.what;
        EXPECT_TRUE(places.libraryFolders.empty()) << c.what;
    }
}

TEST(DatabaseStartFolder, AFileInAFoldersPlaceIsNoFolder)
{
    const EasyWorshipMachine machine({"pf/Softouch/EasyWorship"});
    // A file stands where the data folder would be, so the EasyWorship folder that does exist
    // gives no start.
    WriteFileBytes(machine / "pf/Softouch/EasyWorship/data", "not a folder");
    EXPECT_EQ(DatabaseDialogPlacesOf(DefaultEnv(), {}, machine.Places()).startFolder, "");
}

}  // namespace
