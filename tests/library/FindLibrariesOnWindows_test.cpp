// Finding EasyWorship's libraries in a Windows system's own folders (under
// Wine, the prefix's): each version's place, as SearchPlacesOfThisComputer
// names it, with its kind, profile, songs and last change, newest first, and
// a Program Files library beside its VirtualStore twin.
#include "library/LibraryFinder.h"
#include "os/Env.h"
#include "os/Path.h"

#include "../FileTimeWindows.h"
#include "../SampleLibrary.h"
#include "../TempFolder.h"
#include "sqlite/EasyWorship6Library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kSamples = std::string(TESSALINE_TEST_DATA) + "/../samples";

struct Expected {
    std::string table;
    LibraryKind kind;
    std::string profile;
    uint64_t songs;
    SYSTEMTIME changed;  // on the user's clock
    LibraryCopy copy;
};

TEST(FindLibrariesOnWindows, FindsEachVersionsLibraryInTheSystemsFoldersNewestFirst)
{
    Env& env = DefaultEnv();
    const SystemFolders system = env.Folders();
    ASSERT_FALSE(system.programFiles.empty());
    ASSERT_FALSE(system.publicDocuments.empty());
    ASSERT_FALSE(system.virtualStore.empty());
    // Profiles of this test's own: other tests may keep libraries in the
    // same folders meanwhile. EasyWorship 6 and 7 spell their folder
    // "Easyworship"; on Windows that is the same folder as 2009's.
    RemovedAtEnd made;
    const std::string profile2009 = made.Make(system.publicDocuments, "Softouch/EasyWorship", "Tessaline Finder 2009");
    const std::string profile7 = made.Make(system.publicDocuments, "Softouch/EasyWorship", "Tessaline Finder 7");
    const std::string data2009 = made.Make(profile2009, "", "Databases/Data");
    const std::string data7 = made.Make(profile7, "", "v6.1/Databases/Data");
    // EasyWorship 2007 in the Program Files of 32-bit programs, and the copy
    // Windows redirected its writes to.
    const std::string programFiles = system.programFiles.back();
    const std::string installed = made.Make(programFiles, "Softouch/EasyWorship", "Data");
    const std::string redirected =
        made.Make(system.virtualStore, FileNameOfPath(programFiles) + "/Softouch/EasyWorship", "Data");

    const std::vector<Expected> expected = {
        {CopySampleLibrary(kSamples, FsPath(redirected)), LibraryKind::EasyWorship2009, "", 13,
         LocalMoment(2024, 5, 4, 18, 0), LibraryCopy::VirtualStore},
        {data7 + "\\Songs.db", LibraryKind::EasyWorship6, "Tessaline Finder 7", 4, LocalMoment(2024, 5, 3, 7, 45),
         LibraryCopy::Only},
        {CopySampleLibrary(kSamples, FsPath(data2009)), LibraryKind::EasyWorship2009, "Tessaline Finder 2009", 13,
         LocalMoment(2024, 5, 2, 12, 0), LibraryCopy::Only},
        {CopySampleLibrary(kSamples, FsPath(installed)), LibraryKind::EasyWorship2009, "", 13,
         LocalMoment(2024, 5, 1, 12, 0), LibraryCopy::FromInstallation},
    };
    ew6::WriteLibrary(data7, ew6::SampleLibrary());
    for (const Expected& library : expected)
        ASSERT_TRUE(SetLastChangeOfFilesIn(FsPath(FolderOfPath(library.table)), library.changed));

    std::vector<FoundLibrary> found;
    std::string all;  // for the failure's message
    for (FoundLibrary& library : FindLibraries(env, SearchPlacesOfThisComputer(env))) {
        all += "\n  " + library.path + " " + LibraryRemark(library);
        for (const std::string& mine : {profile2009, profile7, installed, redirected})
            if (library.path.rfind(mine + "\\", 0) == 0) found.push_back(library);
    }
    ASSERT_EQ(found.size(), expected.size()) << "found:" << all;
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        const FoundLibrary& f = found[i];
        EXPECT_EQ(f.path, e.table) << i;
        EXPECT_EQ(f.kind, e.kind) << f.path;
        EXPECT_EQ(f.profile, e.profile) << f.path;
        EXPECT_EQ(f.songs, e.songs) << f.path;
        EXPECT_EQ(f.copy, e.copy) << f.path;
        EXPECT_EQ(f.error, "") << f.path;
        EXPECT_FALSE(f.notAnswering || f.unfinishedChange) << f.path;
        ASSERT_TRUE(f.lastChange.has_value()) << f.path;
        const LocalTime shown = env.LocalTimeAt(*f.lastChange);
        EXPECT_EQ((std::vector<int>{shown.year, shown.month, shown.day, shown.hour, shown.minute}),
                  (std::vector<int>{e.changed.wYear, e.changed.wMonth, e.changed.wDay, e.changed.wHour,
                                    e.changed.wMinute}))
            << f.path;
    }
}

}  // namespace
