// The write-back among other processes: a reader that comes while a change
// runs, a change and a reader started together, and a change to a record
// that another process has moved.
#include "LibraryProcesses.h"

#include "compat/SysUtils.h"
#include "library/paradox/TableLock.h"
#include "library/paradox/TableUpdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace paradox::safety {
namespace {

// Failure 1, made certain: the test holds the table's exclusive lock as a
// change does and stands midway through that change (journal written, table
// written, memo file and index not yet). A reader started then must neither
// roll the change back nor read the half-changed files: it waits, and with
// the lock held past its patience it refuses. A reader started as the change
// finishes reads the new table.
TEST(AnotherProcess, AReaderStartedDuringAChangeWaitsAndNeverUndoesIt)
{
    TempFolder scratch;
    const auto songs = Songs(10);
    const ChangeOfLibrary c =
        MakeChange(scratch.Path() / "reference", songs, {"edit", "4", std::to_string(kCopyrightField), "Edited"});
    const fs::path library = scratch.Path() / "library";
    MakeLibrary(library, songs);
    ASSERT_EQ(ReadLibrary(library), c.before);

    auto lock = LockTable(DefaultEnv(), TableIn(library), LockMode::kExclusive);
    const std::string journal = JournalOf(c.before, c.after);
    WriteFileBytes(JournalIn(library), journal);
    WriteFileBytes(TableIn(library), c.after.table);
    const LibraryBytes midway = ReadLibrary(library);

    const ChildOutcome waited = List(library);  // ends only by giving up: the lock is held
    EXPECT_EQ(waited.status, 1);
    EXPECT_EQ(waited.out, "");
    EXPECT_TRUE(IsLockRefusal(waited.err)) << waited.err;
    EXPECT_EQ(ReadLibrary(library), midway);
    EXPECT_EQ(ReadFileBytes(JournalIn(library)), journal);

    ChildProcess late({kConvert, "--list", TableIn(library)});
    WriteFileBytes((library / "Songs.MB").string(), c.after.memo);
    WriteFileBytes((library / "Songs.PX").string(), c.after.index);
    fs::remove(JournalIn(library));
    lock.reset();
    const ChildOutcome read = late.Wait();
    if (read.status == 0) {
        EXPECT_EQ(read.out, c.listAfter);
    } else {
        EXPECT_TRUE(read.status == 1 && IsLockRefusal(read.err)) << read.status << ": " << read.err;
    }

    EXPECT_EQ(ReadLibrary(library), c.after);
    EXPECT_EQ(List(library).out, c.listAfter);
    ExpectPxlibAgrees(library);
}

// The loop of failure 1 at ordinary timing: a change process and a reader
// process started together, round after round, in both orders and at
// staggered distances, so that the reader meets the change at every stage.
// Whatever the timing, the table afterwards holds exactly its old bytes (a
// change refused for the lock) or its new ones, pxlib agrees with it, and
// each reader printed the old or the new listing (or refused for the lock).
TEST(AnotherProcess, AChangeAndAReaderStartedTogetherLeaveTheOldOrTheNewTable)
{
    constexpr int kRounds = 200;
    TempFolder scratch;
    const auto songs = Songs(10);
    const fs::path reference = scratch.Path() / "reference";
    const std::vector<ChangeOfLibrary> changes = {
        MakeChange(reference, songs, {"edit", "7", std::to_string(kCopyrightField), "Edited"}),
        MakeChange(reference, songs, {"edit", "2", std::to_string(kTitleField), "Song Z"}),  // a key: the record moves
        MakeChange(reference, songs, {"delete", "3"}),  // lyrics in memo blocks of their own
        MakeChange(reference, songs, {"delete", "1"}),  // sub-allocated lyrics
    };
    ASSERT_FALSE(::testing::Test::HasFailure());
    const fs::path library = scratch.Path() / "library";
    MakeLibrary(library, songs);

    int changesRefused = 0, readersRefused = 0;
    for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const ChangeOfLibrary& c = changes[static_cast<size_t>(round) % changes.size()];
        WriteLibrary(library, c.before);

        const std::vector<std::string> reader = {kConvert, "--list", TableIn(library)};
        const std::vector<std::string> writer = ChangeCommand(library, c.change);
        const bool readerFirst = round % 2 == 1;
        const auto stagger = std::chrono::milliseconds(round / 2 % 20);
        std::optional<ChildProcess> first(std::in_place, readerFirst ? reader : writer);
        std::this_thread::sleep_for(stagger);
        std::optional<ChildProcess> second(std::in_place, readerFirst ? writer : reader);
        const ChildOutcome firstDone = first->Wait(), secondDone = second->Wait();
        const ChildOutcome& read = readerFirst ? firstDone : secondDone;
        const ChildOutcome& changed = readerFirst ? secondDone : firstDone;

        if (changed.status != 0) {
            EXPECT_TRUE(changed.status == 1 && IsLockRefusal(changed.err)) << changed.status << ": " << changed.err;
            ++changesRefused;
        }
        EXPECT_EQ(ReadLibrary(library), changed.status == 0 ? c.after : c.before);
        EXPECT_FALSE(fs::exists(JournalIn(library)));
        ExpectPxlibAgrees(library);
        if (read.status == 0) {
            EXPECT_TRUE(read.out == c.listBefore || read.out == c.listAfter) << read.out;
        } else {
            EXPECT_TRUE(read.status == 1 && read.out.empty() && IsLockRefusal(read.err))
                << read.status << ": " << read.err;
            ++readersRefused;
        }
    }
    // Not asserted (they depend on timing, and either is sound), but worth a look when this fails.
    RecordProperty("ChangesRefusedForTheLock", changesRefused);
    RecordProperty("ReadersRefusedForTheLock", readersRefused);
}

// Failure 2: the grid showed "Song C" as row 2; another process then deleted
// or changed records. A change given the record's bytes as read acts on
// "Song C" wherever it now is, and refuses when that record is no longer as
// it was read.
TEST(AnotherProcess, AChangeActsOnTheRecordThatWasReadOrRefuses)
{
    struct Case {
        const char* what;
        std::vector<std::string> other;  // change_table's change, by another process
        bool deleteOurs;                 // else our change edits the copyright
        bool refused;
        std::vector<std::string> titlesAfter;
        std::optional<std::string> copyrightOfC;  // checked when given
    };
    const Case cases[] = {
        {"an earlier record deleted, then ours deleted",
         {"delete", "0"},
         true,
         false,
         {"Song B", "Song D", "Song E"},
         {}},
        {"an earlier record deleted, then ours edited",
         {"delete", "0"},
         false,
         false,
         {"Song B", "Song C", "Song D", "Song E"},
         "Ours"},
        {"a record moved before ours, then ours deleted",
         {"edit", "4", std::to_string(kTitleField), "Song 0"},
         true,
         false,
         {"Song 0", "Song A", "Song B", "Song D"},
         {}},
        {"ours changed by the other process",
         {"edit", "2", std::to_string(kCopyrightField), "Theirs"},
         true,
         true,
         {"Song A", "Song B", "Song C", "Song D", "Song E"},
         "Theirs"},
        {"ours deleted by the other process",
         {"delete", "2"},
         false,
         true,
         {"Song A", "Song B", "Song D", "Song E"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder scratch;
        const fs::path library = scratch.Path() / "library";
        MakeLibrary(library, Songs(5));
        constexpr size_t kRowShown = 2;
        const std::string seen = OpenTable(library).RecordBytes(kRowShown);
        ASSERT_EQ(OpenTable(library).Text(kRowShown, kTitleField), "Song C");

        const ChildOutcome other = ChildProcess::Run(ChangeCommand(library, c.other));
        ASSERT_EQ(other.status, 0) << other.err;
        const LibraryBytes theirs = ReadLibrary(library);

        try {
            if (c.deleteOurs)
                DeleteTableRecord(TableIn(library), kRowShown, DefaultEnv(), seen);
            else
                UpdateAlphaField(TableIn(library), kRowShown, kCopyrightField, "Ours", DefaultEnv(), seen);
            EXPECT_FALSE(c.refused) << "not refused";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(c.refused) << e.what();
            EXPECT_NE(std::string(e.what()).find("changed or deleted by another program"), std::string::npos)
                << e.what();
            EXPECT_EQ(ReadLibrary(library), theirs);
        }

        const ParadoxTable table = OpenTable(library);
        std::vector<std::string> titles;
        std::optional<std::string> copyrightOfC;
        for (size_t row = 0; row < table.RecordCount(); ++row) {
            titles.push_back(table.Text(row, kTitleField));
            if (titles.back() == "Song C") copyrightOfC = table.Text(row, kCopyrightField);
        }
        EXPECT_EQ(titles, c.titlesAfter);
        if (c.copyrightOfC) {
            EXPECT_EQ(copyrightOfC, c.copyrightOfC);
        }
        ExpectPxlibAgrees(library);
    }
}

}  // namespace
}  // namespace paradox::safety
