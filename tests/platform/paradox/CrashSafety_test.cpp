// Crash safety of a change: a process that dies after the N-th write or
// flush, followed by a power cut that loses every write not yet flushed (or,
// in the gentler case, keeps them all), shows for every N that recovery gives
// back exactly the files from before the change or exactly those after it,
// flushed so that they survive the next power cut too. Also: a journal that
// was not completely written is recognised and never applied.
#include "ParadoxFixtures.h"

#include "platform/SysUtils.h"
#include "platform/Table.h"
#include "platform/paradox/JournalFormat.h"
#include "platform/paradox/RollbackJournal.h"
#include "platform/paradox/TableUpdate.h"
#include "../MemoryEnv.h"
#include "../../SymbolicLinks.h"
#include "../../TempFolder.h"

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace paradox {
namespace {

// A file of the library in memory, spelled with the system's separator as
// the product spells the files it finds beside the table.
std::string InLibrary(const std::string& name) { return JoinPath("/library", name); }

const std::string kTablePath = InLibrary("Songs.DB");

// After the process died: the power goes too, or the system keeps running
// and writes out everything the process had written.
enum class AfterCrash { kPowerCut, kSystemSurvives };

struct Change {
    const char* name;
    std::function<void(const std::string& path, Env&)> apply;
};

MemoryEnv::Files LibraryBeforeTheChange()
{
    TableSpec shape = testing::SongSpec(2);
    shape.blockSizeKiB = 1;
    std::vector<RecordValues> records;
    for (int i = 0; i < 30; ++i)
        records.push_back({"Song " + std::to_string(10 + i), "A", i % 3 ? std::string(2500, 'w') : "tiny words"});
    const TableFiles files = BuildParadoxTable(shape, records);
    return {{InLibrary("Songs.DB"), files.table},
            {InLibrary("Songs.MB"), files.memo},
            {InLibrary("Songs.PX"), files.index}};
}

void AfterDeath(MemoryEnv& env, AfterCrash after)
{
    if (after == AfterCrash::kPowerCut)
        env.PowerCut();
    else
        env.WriteEverythingOut();
}

// Recovery that may itself die at any step, then run again, as the next
// opens of the table would. Once it finishes, the power goes, so that only
// what it flushed counts.
void RecoverWithCrashes(MemoryEnv& env, AfterCrash after)
{
    for (size_t steps = 0;; ++steps) {
        env.FailAfter(steps);
        try {
            RecoverTable(kTablePath, env);
        } catch (const SimulatedCrash&) {
        }
        if (!env.Crashed()) {
            env.PowerCut();
            return;
        }
        AfterDeath(env, after);
        ASSERT_LT(steps, 1000u);
    }
}

class CrashAtEveryStep : public ::testing::TestWithParam<std::tuple<Change, AfterCrash>> {};

TEST_P(CrashAtEveryStep, RecoveryGivesTheOldOrTheNewFilesDurably)
{
    const auto& [change, after] = GetParam();
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    MemoryEnv done(before);
    change.apply(kTablePath, done);
    done.PowerCut();  // what the change returned from is on the disk
    const MemoryEnv::Files changed = done.Visible();
    ASSERT_NE(before, changed);

    size_t outcomesOld = 0, outcomesNew = 0;
    for (size_t steps = 0;; ++steps) {
        SCOPED_TRACE("stopped after step " + std::to_string(steps));
        MemoryEnv env(before);
        env.FailAfter(steps);
        try {
            change.apply(kTablePath, env);
        } catch (const SimulatedCrash&) {
        }
        if (!env.Crashed()) {
            env.PowerCut();
            EXPECT_EQ(env.Visible(), changed);
            break;
        }
        AfterDeath(env, after);
        RecoverWithCrashes(env, after);
        const MemoryEnv::Files now = env.Visible();
        EXPECT_TRUE(now == before || now == changed);
        outcomesOld += now == before;
        outcomesNew += now == changed;
        ASSERT_LT(steps, 1000u);
    }
    // The steps reach past the journal's flush and past its removal. After a
    // power cut only the old files can come back from a crash: the change is
    // durable at its very last step, the flush of the journal's removal.
    EXPECT_GT(outcomesOld, 0u);
    if (after == AfterCrash::kSystemSurvives) {
        EXPECT_GT(outcomesNew, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CrashAtEveryStep,
    ::testing::Combine(
        ::testing::Values(
            Change{"DeleteFreeingAMemoBlock", [](const std::string& p, Env& e) { DeleteTableRecord(p, 1, e); }},
            Change{"KeyEditSplittingABlock", [](const std::string& p, Env& e) { UpdateAlphaField(p, 25, 0, "Aaa", e); }},
            Change{"PlainEdit", [](const std::string& p, Env& e) { UpdateAlphaField(p, 3, 1, "B", e); }}),
        ::testing::Values(AfterCrash::kPowerCut, AfterCrash::kSystemSurvives)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) == AfterCrash::kPowerCut ? "_PowerCut" : "_SystemSurvives");
    });

TEST(JournalFormat, OnlyACompleteJournalIsAccepted)
{
    const Journal journal = {
        DescribeChange(FileRole::kTable, std::string(9000, 'o'), std::string(4000, 'o') + std::string(300, 'n') + std::string(5000, 'o')),
        DescribeChange(FileRole::kMemo, std::string(4096, 'm'), std::string(4096, 'm') + "grown"),
    };
    const std::string bytes = EncodeJournal(journal);
    const auto parsed = ParseJournal(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].role, FileRole::kTable);
    EXPECT_EQ((*parsed)[0].sizeBefore, 9000u);
    EXPECT_EQ((*parsed)[0].sizeAfter, 9300u);
    EXPECT_EQ((*parsed)[1].regions.back().offset, 4096u);  // the grown tail: nothing before, the new bytes after
    EXPECT_EQ((*parsed)[1].regions.back().before, "");
    EXPECT_EQ((*parsed)[1].regions.back().after, "grown");

    // Every torn write (any prefix) and every damaged byte is seen; a torn
    // journal is recognised as ours, cut short.
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(ParseJournal(bytes.substr(0, length))) << length;
        EXPECT_TRUE(LooksLikeTornJournal(bytes.substr(0, length))) << length;
    }
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(ParseJournal(damaged)) << at;
    }
    EXPECT_FALSE(LooksLikeTornJournal("TSLJRNL1"));  // an older program's journal is not taken for ours
}

TEST(JournalFormat, RefusesWhatNoChangeOfOursWrites)
{
    const auto table = [](uint64_t before, uint64_t after, std::vector<JournalRegion> regions) {
        return JournalFile{FileRole::kTable, before, after, std::move(regions)};
    };
    struct Case {
        const char* what;
        Journal journal;
    };
    const Case refused[] = {
        {"a region past the old size", {table(10, 10, {{8, "abc", "xyz"}})}},
        {"a region past the new size", {table(20, 10, {{8, "abc", "xyz"}})}},
        {"an empty region", {table(10, 10, {{3, "", ""}})}},
        {"a role twice", {table(10, 10, {}), table(10, 10, {})}},
        {"an unknown role", {{static_cast<FileRole>(3), 10, 10, {}}}},
        {"a size no Paradox file reaches", {table(uint64_t{1} << 40, 10, {})}},
    };
    for (const Case& c : refused) EXPECT_FALSE(ParseJournal(EncodeJournal(c.journal))) << c.what;
    EXPECT_TRUE(ParseJournal(EncodeJournal({table(10, 10, {{7, "abc", "xyz"}})})));
}

// A library on disk with a journal of an unfinished change: the journal
// describes editing the first title, and the change stopped after the
// table's first region was written.
class HotJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2),
                          {{"One", "A", std::string(3000, 'w')}, {"Two", "B", ""}});
        original = ReadFileBytes(folder / "Songs.DB");
        std::string edited = original;
        edited.replace(2048 + 6, 3, "Uno");
        edited[0x25] = static_cast<char>(edited[0x25] + 1);  // the change count moves on too
        const JournalFile change = DescribeChange(FileRole::kTable, original, edited);
        ASSERT_EQ(change.regions.size(), 2u);
        WriteFileBytes(folder / "Songs.DB-journal", EncodeJournal({change}));
        std::string halfway = original;
        halfway.replace(change.regions[0].offset, change.regions[0].after.size(), change.regions[0].after);
        WriteFileBytes(folder / "Songs.DB", halfway);
    }
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
        return files;
    }
    TempFolder folder;
    std::string original;
};

TEST_F(HotJournal, IsRolledBackOnOpen)
{
    TTable table("Table1");
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), original);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "Songs.PX"}));
    EXPECT_EQ(table.RecordCount(), 2u);
}

// The user copied a fresh library over the files of an interrupted change:
// the journal's bytes must not go into the new files.
TEST_F(HotJournal, ThatBelongsToOtherFilesIsSetAsideUnapplied)
{
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2),
                      {{"Amazing Grace", "Newton", std::string(2500, 'g')}, {"Be Thou My Vision", "", "w"}});
    const auto fresh = Files();
    const Recovery recovery = RecoverTable(folder / "Songs.DB", DefaultEnv());
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kSetAside);
    EXPECT_NE(recovery.notice.find("does not belong to these files"), std::string::npos) << recovery.notice;
    EXPECT_NE(recovery.notice.find("moved to \"Songs.DB-journal.foreign\""), std::string::npos) << recovery.notice;

    auto expected = fresh;
    expected["Songs.DB-journal.foreign"] = expected["Songs.DB-journal"];
    expected.erase("Songs.DB-journal");
    EXPECT_EQ(Files(), expected);
    TTable table("Table1");
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(table.RecordText(0, 0), "Amazing Grace");
}

// A library folder from someone else, whose files are links out of it: a
// recovery writes nothing through them and creates nothing anywhere.
TEST_F(HotJournal, NeverWritesThroughSymbolicLinks)
{
    TempFolder outside;
    const std::string victim = outside / "profile";
    WriteFileBytes(victim, ReadFileBytes(folder / "Songs.DB"));  // looks like the half-changed table
    std::filesystem::remove(folder / "Songs.DB");
    if (!MakeSymbolicLink(victim, folder / "Songs.DB")) GTEST_SKIP() << kNoSymbolicLinks;
    const std::string before = ReadFileBytes(victim);

    const Recovery recovery = RecoverTable(folder / "Songs.DB", DefaultEnv());
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kSetAside);
    EXPECT_EQ(ReadFileBytes(victim), before);
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"profile"});

    // A journal that is itself a link is moved as a link; what it names stays.
    std::filesystem::remove(folder / "Songs.DB-journal.foreign");
    ASSERT_TRUE(MakeSymbolicLink(victim, folder / "Songs.DB-journal"));
    EXPECT_EQ(RecoverTable(folder / "Songs.DB", DefaultEnv()).outcome, Recovery::Outcome::kSetAside);
    EXPECT_EQ(ReadFileBytes(victim), before);
    EXPECT_TRUE(IsSymbolicLink(folder / "Songs.DB-journal.foreign"));
}

// A change that failed before it touched anything (the memo file could not be
// written) leaves a library that opens, and a journal, if any stays, that a
// read-only medium reads past without writing.
TEST(FailedChange, BeforeTouchingAnythingLeavesAReadableLibrary)
{
    TableSpec shape = testing::SongSpec(2);
    const TableFiles built = BuildParadoxTable(shape, {{"One", "A", std::string(3000, 'w')}, {"Two", "B", "x"}});
    const MemoryEnv::Files before = {
        {InLibrary("Songs.DB"), built.table}, {InLibrary("Songs.MB"), built.memo}, {InLibrary("Songs.PX"), built.index}};
    // The memo file cannot be written, or the disk is full at the journal.
    for (const std::string& refused : {InLibrary("Songs.MB"), InLibrary("Songs.DB-journal")}) {
        SCOPED_TRACE(refused);
        MemoryEnv env(before);
        env.RefuseWrites(refused);
        EXPECT_THROW(DeleteTableRecord(kTablePath, 0, env), ESystemError);
        EXPECT_EQ(env.Visible(), before);
    }

    // The journal of such a change, found by a run on a read-only medium.
    MemoryEnv readOnly(before);
    std::string edited = built.table;
    edited[2048 + 6] = 'X';
    readOnly.CreateNewFile(InLibrary("Songs.DB-journal"),
                           EncodeJournal({DescribeChange(FileRole::kTable, built.table, edited)}));
    readOnly.RefuseWrites("");
    const Recovery recovery = RecoverTable(kTablePath, readOnly);
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kDiscarded);
    EXPECT_EQ(readOnly.Visible().at(InLibrary("Songs.DB")), built.table);
}

}  // namespace
}  // namespace paradox
