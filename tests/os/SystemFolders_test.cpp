// The Windows Env's answers about the system: the folders below which
// EasyWorship keeps its libraries, and when a file last changed, on the
// user's clock. Checked against the shell and the clock of the system itself
// (under Wine, the prefix's).
#include "os/Env.h"

#include "../FileTimeWindows.h"
#include "../TempFolder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string KnownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &path))) folder = Utf8Text(std::filesystem::path(path));
    CoTaskMemFree(path);
    return folder;
}

TEST(SystemFolders, AreTheSystemsOwnFoldersWhereEasyWorshipKeepsItsLibraries)
{
    const SystemFolders folders = DefaultEnv().Folders();
#ifdef _WIN64
    // EasyWorship is a 32-bit program: on 64-bit Windows it is in the "(x86)"
    // twin, which a 64-bit program must name itself.
    EXPECT_EQ(folders.programFiles,
              (std::vector<std::string>{KnownFolder(FOLDERID_ProgramFiles), KnownFolder(FOLDERID_ProgramFilesX86)}));
#else
    ASSERT_FALSE(folders.programFiles.empty());
    EXPECT_EQ(folders.programFiles.back(), KnownFolder(FOLDERID_ProgramFiles));
#endif
    for (const std::string& folder : folders.programFiles)
        EXPECT_TRUE(std::filesystem::is_directory(FsPath(folder))) << folder;
    EXPECT_EQ(folders.publicDocuments, KnownFolder(FOLDERID_PublicDocuments));
    EXPECT_TRUE(std::filesystem::is_directory(FsPath(folders.publicDocuments))) << folders.publicDocuments;
    EXPECT_EQ(folders.virtualStore, KnownFolder(FOLDERID_LocalAppData) + "\\VirtualStore");
    EXPECT_EQ(folders.winePrefix, "") << "a Linux answer";
}

// Winter, summer (where the clock moves for daylight saving) and the turn of
// a century: the file's time in seconds and back on the user's clock.
TEST(SystemFolders, LastChangeIsTheFilesWriteTimeAndLocalTimeAtShowsItOnTheUsersClock)
{
    TempFolder scratch;
    const std::string file = scratch / "Songs.DB";
    WriteFileBytes(file, "a table");
    Env& env = DefaultEnv();
    for (const SYSTEMTIME& local :
         {LocalMoment(2024, 1, 15, 9, 5), LocalMoment(2024, 7, 15, 23, 59), LocalMoment(1999, 12, 31, 0, 0)}) {
        ASSERT_TRUE(SetLastChange(FsPath(file), local));
        const auto changed = env.LastChange(file);
        ASSERT_TRUE(changed.has_value());
        const LocalTime shown = env.LocalTimeAt(*changed);
        EXPECT_EQ((std::vector<int>{shown.year, shown.month, shown.day, shown.hour, shown.minute, shown.second}),
                  (std::vector<int>{local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, 0}));
    }
    // 2001-09-09 01:46:40 UTC is second 1,000,000,000 since 1970.
    SYSTEMTIME universal{};
    universal.wYear = 2001;
    universal.wMonth = 9;
    universal.wDay = 9;
    universal.wHour = 1;
    universal.wMinute = 46;
    universal.wSecond = 40;
    SYSTEMTIME local{};
    ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local));
    ASSERT_TRUE(SetLastChange(FsPath(file), local));
    EXPECT_EQ(env.LastChange(file), 1000000000);
    EXPECT_FALSE(env.LastChange(scratch / "missing").has_value());
}

}  // namespace
