// A found library in words: the --find table, and the open button's
// drop-down as both windows show it (one entry per found library, in the
// finder's order, and entries that cannot be opened disabled).
#include "app/FoundLibraryText.h"

#include "../os/EnvWrapper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// A clock that reads seconds since 1970 as UTC, whatever the machine's zone.
class UtcClock : public EnvWrapper {
public:
    // Reads the count as UTC: floor<days> gives the start of its day and the remainder is the time
    // of day. Because floor rounds down, a count before 1970 lands on the earlier day with a
    // non-negative time.
    LocalTime LocalTimeAt(int64_t since1970) override
    {
        using namespace std::chrono;
        const sys_seconds moment{seconds{since1970}};
        const sys_days day = floor<days>(moment);
        const year_month_day date{day};
        const hh_mm_ss time{moment - day};
        // A month and a day convert only to unsigned, hence the two casts. The six values go in
        // the order the LocalTime aggregate takes them.
        return {int(date.year()),          int(unsigned(date.month())), int(unsigned(date.day())),
                int(time.hours().count()), int(time.minutes().count()), int(time.seconds().count())};
    }
};

// Only the path is set. Every other field keeps FoundLibrary's default, which the menu shows as
// "EasyWorship 2009 or earlier" with no profile, count or date.
FoundLibrary Library(const std::string& path)
{
    FoundLibrary library;
    library.path = path;
    return library;
}

}  // namespace

TEST(FoundLibraryMenu, NothingFoundIsOneDisabledEntrySayingSo)
{
    UtcClock env;
    // Finding nothing still gives the menu one entry, so the drop-down never opens empty.
    const std::vector<FoundLibraryMenuEntry> menu = FoundLibraryMenu(env, {});
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, "No EasyWorship library found on this computer");
    EXPECT_FALSE(menu[0].enabled);
}

TEST(FoundLibraryMenu, EachLibraryIsOneEntryInOrderAndAPlaceNotAnsweringCannotBeChosen)
{
    UtcClock env;
    FoundLibrary newest = Library("/p/Default/v6.1/Databases/Data/Songs.db");
    newest.kind = LibraryKind::EasyWorship6;
    newest.profile = "Default";
    newest.songs = 1238;
    newest.lastChange = 1796133753;  // 2026-12-01T14:02:33 UTC
    // One song reads "1 song", not "1 songs". Without a last change, no date appears.
    FoundLibrary single = Library("/p/Old/Databases/Data/Songs.DB");
    single.songs = 1;
    single.profile = "Old";
    // The error follows the path behind a dash, and the entry stays enabled.
    FoundLibrary broken = Library("/pf/Softouch/EasyWorship/Data/Songs.DB");
    broken.error = "Songs.DB is damaged";
    FoundLibrary silent = Library("/mnt/nfs");
    silent.notAnswering = true;

    const std::vector<FoundLibraryMenuEntry> menu = FoundLibraryMenu(env, {newest, single, broken, silent});
    struct Expected {
        std::string text;
        bool enabled;
    };
    const Expected expected[] = {
        {"EasyWorship 6/7 \u00B7 Default \u00B7 1238 songs \u00B7 2026-12-01 14:02 \u00B7 "
         "/p/Default/v6.1/Databases/Data/Songs.db",
         true},
        {"EasyWorship 2009 or earlier \u00B7 Old \u00B7 1 song \u00B7 /p/Old/Databases/Data/Songs.DB", true},
        // Unreadable, but opening it shows why in full.
        {"EasyWorship 2009 or earlier \u00B7 /pf/Softouch/EasyWorship/Data/Songs.DB \u2014 Songs.DB is damaged", true},
        {"/mnt/nfs \u2014 not answering", false},
    };
    // The sizes are checked first, so a missing or extra entry fails once instead of indexing past
    // the end.
    ASSERT_EQ(menu.size(), std::size(expected));
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].text, expected[i].text) << i;
        EXPECT_EQ(menu[i].enabled, expected[i].enabled) << i;
    }
}

TEST(FoundLibrariesTable, AlignsForAPersonAndSeparatesByTabsForAScript)
{
    UtcClock env;
    FoundLibrary ew7 = Library("/p/Kirche/v7/Databases/Data/Songs.db");
    ew7.kind = LibraryKind::EasyWorship6;
    ew7.profile = "Kirche";
    ew7.songs = 412;
    ew7.lastChange = 1764411243;  // 2025-11-29T10:14:03 UTC
    FoundLibrary store = Library("/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB");
    store.songs = 7;
    // Marked as the VirtualStore copy, the row gains a last field naming it.
    store.copy = LibraryCopy::VirtualStore;
    FoundLibrary hung = Library("/mnt/nas");
    hung.notAnswering = true;
    const std::vector<FoundLibrary> found = {ew7, store, hung};

    // In the tab form, each field is followed by a tab and each missing value is "-". The date is
    // given in full with seconds, unlike the menu's minutes.
    EXPECT_EQ(FoundLibrariesTable(env, found, false),
              "EasyWorship 6/7\t412\t2025-11-29T10:14:03\tKirche\t/p/Kirche/v7/Databases/Data/Songs.db\n"
              "EasyWorship 2009 or earlier\t7\t-\t-\t/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB"
              "\tthe copy Windows redirected EasyWorship's writes to\n"
              "-\t-\t-\t-\t/mnt/nas\tnot answering\n");
    // In the aligned form, each column is as wide as its longest value plus two spaces. For
    // example, the kind column is 27 + 2 = 29 wide, and the count column is 3 + 2 = 5, so "7" is
    // followed by four spaces. A row's last value is not padded: the first row ends at its path,
    // while "/mnt/nas" is padded to the VirtualStore path's width before its note.
    EXPECT_EQ(FoundLibrariesTable(env, found, true),
              "EasyWorship 6/7              412  2025-11-29T10:14:03  Kirche  /p/Kirche/v7/Databases/Data/Songs.db\n"
              "EasyWorship 2009 or earlier  7    -                    -       "
              "/c/VirtualStore/Program Files/Softouch/EasyWorship/Data/Songs.DB  "
              "the copy Windows redirected EasyWorship's writes to\n"
              "-                            -    -                    -       /mnt/nas"
              "                                                          not answering\n");
}
