// Crash safety of a change: a process that dies after the N-th write or
// flush, followed by a power cut that loses every write not yet flushed (or,
// in the gentler case, keeps them all), shows for every N that recovery gives
// back exactly the files from before the change or exactly those after it,
// flushed so that they survive the next power cut too. Also: a journal that
// was not completely written is recognised and never applied.
#include "ParadoxFixtures.h"

#include "platform/SysUtils.h"
#include "platform/Table.h"
#include "platform/paradox/RollbackJournal.h"
#include "platform/paradox/TableUpdate.h"
#include "../MemoryEnv.h"
#include "../../TempFolder.h"

#include <functional>

#include <gtest/gtest.h>

namespace paradox {
namespace {

constexpr const char* kTablePath = "/library/Songs.DB";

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
    return {{"/library/Songs.DB", files.table}, {"/library/Songs.MB", files.memo}, {"/library/Songs.PX", files.index}};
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

TEST(RollbackJournal, OnlyACompleteJournalIsAccepted)
{
    const std::vector<JournalFile> journal = {
        {"Songs.DB", 9000, {{0, "head"}, {4096, std::string(300, 'r')}}},
        {"Songs.MB", 4096, {}},
    };
    const std::string bytes = EncodeJournal(journal);
    const auto parsed = ParseJournal(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].name, "Songs.DB");
    EXPECT_EQ((*parsed)[0].originalSize, 9000u);
    EXPECT_EQ((*parsed)[0].regions[1].offset, 4096u);
    EXPECT_EQ((*parsed)[0].regions[1].bytes, std::string(300, 'r'));

    // Every torn write (any prefix) and every damaged byte is seen.
    for (size_t length = 0; length < bytes.size(); ++length)
        EXPECT_FALSE(ParseJournal(bytes.substr(0, length))) << length;
    for (size_t at = 0; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        EXPECT_FALSE(ParseJournal(damaged)) << at;
    }
}

TEST(RollbackJournal, NamesThatLeaveTheFolderOrRegionsPastTheFileAreRefused)
{
    for (const char* name : {"../Songs.DB", "/etc/passwd", "", ".."})
        EXPECT_FALSE(ParseJournal(EncodeJournal({{name, 10, {}}}))) << name;
    EXPECT_FALSE(ParseJournal(EncodeJournal({{"Songs.DB", 10, {{8, "abc"}}}})));
    EXPECT_TRUE(ParseJournal(EncodeJournal({{"Songs.DB", 10, {{7, "abc"}}}})));
}

TEST(RollbackJournal, AHotJournalIsRolledBackOnOpen)
{
    TempFolder folder;
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2), {{"One", "A", ""}, {"Two", "B", ""}});
    const std::string original = ReadFileBytes(folder / "Songs.DB");
    std::string damaged = original;
    damaged[5000] = 'X';
    damaged += std::string(2048, 'Z');
    WriteFileBytes(folder / "Songs.DB", damaged);
    WriteFileBytes(folder / "Songs.DB-journal", EncodeJournal({{"Songs.DB", original.size(), {{5000, original.substr(5000, 1)}}}}));

    TTable table("Table1");
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), original);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "Songs.PX"}));
    EXPECT_EQ(table.RecordCount(), 2u);
}

}  // namespace
}  // namespace paradox
