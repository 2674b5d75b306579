// Writes the table cannot make exactly right are refused with a text that
// says what to do, and leave every file byte for byte as it was.
#include "ParadoxFixtures.h"

#include "../../TempFolder.h"
#include "compat/SysUtils.h"
#include "library/paradox/TableUpdate.h"
#include "os/Env.h"

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace paradox {
namespace {

struct Refusal {
    const char* name;
    uint16_t keyFields;
    std::function<void(TempFolder&)> prepare;
    std::function<void(const std::string& path)> write;
    const char* expected;  // part of the error text
    // The refusal holds for every change of the library, so that it is known
    // when the library opens (ChangeRefusal), not only at a change.
    bool wholeLibrary = true;
};

std::map<std::string, std::string> Snapshot(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
    return files;
}

void Touch(TempFolder& folder, const std::string& name) { WriteFileBytes(folder / name, ""); }
void PatchByte(TempFolder& folder, size_t at, char value)
{
    std::string table = ReadFileBytes(folder / "Songs.DB");
    table[at] = value;
    WriteFileBytes(folder / "Songs.DB", table);
}
void EditTitle(const std::string& path) { UpdateAlphaField(path, 1, 0, "New title", DefaultEnv()); }
void DeleteFirst(const std::string& path) { DeleteTableRecord(path, 0, DefaultEnv()); }

const char* const kCloseEasyWorship = "Close EasyWorship and try again; if it is closed, the lock files are left over";

class WriteRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(WriteRefusal, ChangesNothingAndSaysWhy)
{
    const Refusal& c = GetParam();
    TempFolder folder;
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(c.keyFields),
                      {{"Alpha", "A", std::string(3000, 'w')}, {"Beta", "B", "short"}, {"Gamma", "C", ""}});
    c.prepare(folder);
    const auto before = Snapshot(folder);
    try {
        c.write(folder / "Songs.DB");
        FAIL() << "not refused";
    } catch (const EDatabaseError& e) {
        EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    EXPECT_EQ(Snapshot(folder), before);  // also: no journal left behind
    const std::string refusal = ChangeRefusal(folder / "Songs.DB", DefaultEnv());
    if (c.wholeLibrary)
        EXPECT_NE(refusal.find(c.expected), std::string::npos) << refusal;
    else
        EXPECT_EQ(refusal, "");
    EXPECT_EQ(Snapshot(folder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteRefusal,
    ::testing::Values(
        Refusal{"EngineLockFile", 2, [](TempFolder& f) { Touch(f, "PDOXUSRS.LCK"); }, EditTitle, kCloseEasyWorship},
        Refusal{"LockFileInLowerCase", 0, [](TempFolder& f) { Touch(f, "pdoxusrs.lck"); }, DeleteFirst,
                kCloseEasyWorship},
        Refusal{"DirectoryLockFile", 0, [](TempFolder& f) { Touch(f, "Paradox.Lck"); }, EditTitle,
                "the lock file \"Paradox.Lck\""},
        Refusal{"SecondaryIndex", 2, [](TempFolder& f) { Touch(f, "Songs.X02"); }, EditTitle,
                "secondary index (\"Songs.X02\") that this program cannot keep up to date. Make this change in "
                "EasyWorship"},
        Refusal{"SecondaryIndexInOtherCase", 2, [](TempFolder& f) { Touch(f, "songs.yg0"); }, DeleteFirst,
                "secondary index (\"songs.yg0\")"},
#ifndef _WIN32  // one file on Windows: WriteRefusal.MemoFileInTwoCasesIsOneFileOnWindows
        Refusal{"MemoFileInTwoCases", 0,
                [](TempFolder& f) {
                    std::filesystem::rename(f / "Songs.MB", f / "songs.mb");
                    WriteFileBytes(f / "SONGS.MB", ReadFileBytes(f / "songs.mb"));
                },
                EditTitle, "several files named \"Songs.MB\" in different letter case (\"SONGS.MB\", \"songs.mb\")"},
#endif
        Refusal{"ValidityChecks", 0, [](TempFolder& f) { Touch(f, "SONGS.VAL"); }, EditTitle, "validity checks"},
        Refusal{"SearchTable", 2, [](TempFolder& f) { Touch(f, "SongKeys.DB"); }, DeleteFirst,
                "EasyWorship keeps a search table of its songs beside it (\"SongKeys.DB\") that this program cannot "
                "keep up to date"},
        Refusal{"SearchTableInOtherCase", 0, [](TempFolder& f) { Touch(f, "SONGKEYS.db"); }, EditTitle,
                "(\"SONGKEYS.db\")"},
        Refusal{"KeyedWithoutIndex", 2, [](TempFolder& f) { std::filesystem::remove(f / "Songs.PX"); }, DeleteFirst,
                "its primary index file (.PX) is missing"},
        Refusal{"OtherSortOrder", 2, [](TempFolder& f) { PatchByte(f, header::kSortOrder, '\xB7'); }, EditTitle,
                "sort order is not the plain \"ascii\" order"},
        Refusal{"NeedsRebuild", 0, [](TempFolder& f) { PatchByte(f, header::kModifiedFlags, 1); }, EditTitle,
                "needing a rebuild"},
        Refusal{"WriteProtected", 0, [](TempFolder& f) { PatchByte(f, header::kWriteProtected, 1); }, DeleteFirst,
                "write protected"},
        Refusal{"TrailingBytes", 0,
                [](TempFolder& f) { WriteFileBytes(f / "Songs.DB", ReadFileBytes(f / "Songs.DB") + "x"); }, EditTitle,
                "its header describes"},
        Refusal{"MemoFileMissing", 0, [](TempFolder& f) { std::filesystem::remove(f / "Songs.MB"); }, DeleteFirst,
                "the memo file (.MB) beside the table is missing", false},
        Refusal{"ValueTooLong", 0, [](TempFolder&) {},
                [](const std::string& p) { UpdateAlphaField(p, 0, 1, std::string(31, 'a'), DefaultEnv()); },
                "field 'Author' holds at most 30 characters; the value has 31. Shorten it", false},
        Refusal{"NotAnAlphaField", 0, [](TempFolder&) {},
                [](const std::string& p) { UpdateAlphaField(p, 0, 2, "words", DefaultEnv()); },
                "field 'Words' is of type memo; only text (alpha) fields can be edited", false},
        Refusal{"NulInValue", 0, [](TempFolder&) {},
                [](const std::string& p) { UpdateAlphaField(p, 0, 0, std::string("a\0b", 3), DefaultEnv()); }, "NUL",
                false},
        Refusal{"NoSuchRecord", 2, [](TempFolder&) {},
                [](const std::string& p) { DeleteTableRecord(p, 3, DefaultEnv()); }, "record 4 does not exist", false}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

// Only the names Paradox gives secondary indexes count as such; other files
// that merely share the table's name do not stand in the way of an edit.
TEST(WriteRefusal, FilesNamedLikeTheTableThatAreNoIndexDoNotBlock)
{
    TempFolder folder;
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2), {{"Alpha", "A", ""}, {"Beta", "B", ""}});
    for (const char* name : {"Songs.xml", "Songs.y2k", "Songs.XG-", "Songs.X1", "Other.X02", "SongHistory.DB"})
        Touch(folder, name);
    EXPECT_EQ(ChangeRefusal(folder / "Songs.DB", DefaultEnv()), "");
    EXPECT_NO_THROW(EditTitle(folder / "Songs.DB"));
}

#ifdef _WIN32
// Windows' file names ignore case: writing "SONGS.MB" beside "songs.mb"
// writes the one memo file, which keeps its name, so there is no second file
// to refuse for (the refusal itself: FindSibling's tests) and the edit is made.
TEST(WriteRefusal, MemoFileInTwoCasesIsOneFileOnWindows)
{
    TempFolder folder;
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(0),
                      {{"Alpha", "A", std::string(3000, 'w')}, {"Beta", "B", ""}});
    // Written anew under that name: Wine cannot change only the case of a name.
    const std::string memo = ReadFileBytes(folder / "Songs.MB");
    std::filesystem::remove(folder / "Songs.MB");
    WriteFileBytes(folder / "songs.mb", memo);
    WriteFileBytes(folder / "SONGS.MB", memo);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "songs.mb"}));
    EXPECT_NO_THROW(EditTitle(folder / "Songs.DB"));
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "songs.mb"}));
}
#endif

}  // namespace
}  // namespace paradox
