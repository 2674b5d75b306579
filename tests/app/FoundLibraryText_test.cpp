#include "app/FoundLibraryText.h"

#include "../os/MemoryEnv.h"

#include <gtest/gtest.h>

namespace {

std::vector<FoundLibrary> Found()
{
    FoundLibrary ew7;
    ew7.path = "/p/Kirche/v7/Databases/Data/Songs.db";
    ew7.kind = LibraryKind::EasyWorship6;
    ew7.profile = "Kirche";
    ew7.songs = 412;
    ew7.lastChange = 1764411243;  // 2025-11-29T10:14:03 UTC
    FoundLibrary store;
    store.path = "/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB";
    store.songs = 7;
    store.copy = LibraryCopy::VirtualStore;
    FoundLibrary hung;
    hung.path = "/mnt/nas";
    hung.notAnswering = true;
    return {ew7, store, hung};
}

// A whole machine's clock is the system's: the test gives the expected text
// by the same Env.
std::string Changed(Env& env, int64_t seconds)
{
    FoundLibrary library;
    library.lastChange = seconds;
    return LastChangeText(env, library);
}

TEST(FoundLibraryText, AlignsForAPersonAndSeparatesByTabsForAScript)
{
    MemoryEnv env;
    const std::string when = Changed(env, 1764411243);
    ASSERT_EQ(when.size(), 19u);
    EXPECT_EQ(when[10], 'T');

    EXPECT_EQ(FoundLibrariesTable(env, Found(), false),
              "EasyWorship 6/7\t412\t" + when + "\tKirche\t/p/Kirche/v7/Databases/Data/Songs.db\n"
              "EasyWorship 2009 or earlier\t7\t-\t-\t/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB"
              "\tthe copy Windows redirected EasyWorship's writes to\n"
              "-\t-\t-\t-\t/mnt/nas\tnot answering\n");
    EXPECT_EQ(FoundLibrariesTable(env, Found(), true),
              "EasyWorship 6/7              412  " + when + "  Kirche  /p/Kirche/v7/Databases/Data/Songs.db\n"
              "EasyWorship 2009 or earlier  7    -                    -       "
              "/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB  "
              "the copy Windows redirected EasyWorship's writes to\n"
              "-                            -    -                    -       /mnt/nas"
              "                                                          not answering\n");
}

TEST(FoundLibraryText, AMenuEntrySaysWhatTellsLibrariesApart)
{
    MemoryEnv env;
    const std::vector<FoundLibrary> found = Found();
    const std::string when = Changed(env, 1764411243);
    EXPECT_EQ(FoundLibraryMenuText(env, found[0]), "EasyWorship 6/7 \u00B7 Kirche \u00B7 412 songs \u00B7 " +
                                                       when.substr(0, 10) + " " + when.substr(11, 5) +
                                                       " \u00B7 /p/Kirche/v7/Databases/Data/Songs.db");
    EXPECT_EQ(FoundLibraryMenuText(env, found[1]),
              "EasyWorship 2009 or earlier \u00B7 7 songs \u00B7 "
              "/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB \u2014 the copy Windows redirected "
              "EasyWorship's writes to");
    EXPECT_EQ(FoundLibraryMenuText(env, found[2]), "/mnt/nas \u2014 not answering");
}

}  // namespace
