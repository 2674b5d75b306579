// The grid's records without a toolkit: what it reads of the table, and the
// announcements and error reports around each change, recorded in order.
#include "app/SongGridRecords.h"

#include "../MemoryTableSource.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Log = std::vector<std::string>;

class RecordingListener : public SongGridRecords::Listener {
public:
    Log log;
    void BeginReset() override { log.push_back("begin reset"); }
    void EndReset() override { log.push_back("end reset"); }
    void BeginReorder() override { log.push_back("begin reorder"); }
    void EndReorder(int from, int to) override
    {
        log.push_back("end reorder " + std::to_string(from) + "->" + std::to_string(to));
    }
    void RowChanged(int row) override { log.push_back("row changed " + std::to_string(row)); }
};

class SongGridRecordsTest : public testing::Test {
protected:
    // A table of the given records (Title, Author, Copyright, Words) and the
    // grid's records over it.
    void Make(std::vector<MemoryTableSource::Record> rows,
              std::vector<SongTableField> fields = MemoryTableSource::SongFields())
    {
        auto owned = std::make_unique<MemoryTableSource>(std::move(fields), std::move(rows));
        source = owned.get();
        table = std::make_unique<SongTable>("Table1", std::move(owned));
        kept.Restart({});  // a library opens: its changes go to it until it refuses one
        records = std::make_unique<SongGridRecords>(
            *table, kept, [this](const std::exception& e) { listener.log.push_back(std::string("error ") + e.what()); },
            [this](const std::string& text) { listener.log.push_back("information " + text); }, listener);
    }

    MemoryTableSource* source = nullptr;
    std::unique_ptr<SongTable> table;
    KeptChanges kept;
    RecordingListener listener;
    std::unique_ptr<SongGridRecords> records;
};

const std::vector<MemoryTableSource::Record> kThree = {
    {"Amazing Grace", "Newton", "PD", "words"},
    {"Doxology", "Ken", "PD", "words"},
    {"Stille Nacht", "Mohr", "PD", "words"},
};

// Letters compared without regard to case, the way each window's comparer
// does, reduced to ASCII.
int IgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return lower(a[i]) < lower(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

TEST_F(SongGridRecordsTest, ShowsTheBoundColumnsDecodedAndLeavesAMissingOneEmpty)
{
    Make({{"Gr\xFC\xDF Gott", "Anon"}}, MemoryTableSource::Columns({"Title", "Author"}));
    EXPECT_EQ(records->Rows(), 1);
    EXPECT_STREQ(SongGridRecords::ColumnName(SongGridRecords::Copyright), "Copyright");
    EXPECT_EQ(records->CellText(0, SongGridRecords::Title), u"Gr\u00FC\u00DF Gott");
    EXPECT_EQ(records->CellText(0, SongGridRecords::Author), u"Anon");
    EXPECT_TRUE(records->Bound(SongGridRecords::Author));
    EXPECT_FALSE(records->Bound(SongGridRecords::Copyright));
    EXPECT_EQ(records->CellText(0, SongGridRecords::Copyright), u"");
    EXPECT_EQ(records->FieldWidth(SongGridRecords::Title), 50);
    EXPECT_EQ(records->FieldWidth(SongGridRecords::Copyright), 0);
    EXPECT_FALSE(records->Readable(1));
    EXPECT_TRUE(listener.log.empty());
}

TEST_F(SongGridRecordsTest, DeletionsAreAnnouncedAsResetsAndFailuresShowTheTableAsItIs)
{
    struct Case {
        const char* what;
        bool writable;
        std::string changeFailure;
        bool deleted;
        int rowsAfter;
        Log log;
    };
    const Case cases[] = {
        {"made", true, "", true, 2, {"begin reset", "end reset"}},
        {"failed", true, "Disk full", false, 3, {"begin reset", "end reset", "error Disk full"}},
        // A library that takes no changes at all keeps the deletion instead.
        {"kept",
         false,
         "",
         true,
         2,
         {"begin reset", "end reset", "information " + KeptChangesNotice(TableSource::kReadOnlyDataset)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        listener.log.clear();
        Make(kThree);
        source->writable = c.writable;
        source->changeFailure = c.changeFailure;
        EXPECT_EQ(records->DeleteRecord(1), c.deleted);
        EXPECT_EQ(records->Rows(), c.rowsAfter);
        EXPECT_EQ(listener.log, c.log);
    }
    EXPECT_FALSE(records->DeleteRecord(3));  // past the last row: nothing to do
}

TEST_F(SongGridRecordsTest, AnEditIsPostedAnnouncedAndFollowsItsRecordWhenTheKeyMovesIt)
{
    Make(kThree);
    source->keyField = 0;                                                         // the records stay in title order
    EXPECT_TRUE(records->PostEdit(0, SongGridRecords::Title, u"Amazing Grace"));  // unchanged: no edit
    EXPECT_TRUE(listener.log.empty());

    EXPECT_TRUE(records->PostEdit(0, SongGridRecords::Title, u"Zion"));
    EXPECT_EQ(listener.log, (Log{"begin reorder", "end reorder 0->2", "row changed 2"}));
    EXPECT_EQ(records->CellText(2, SongGridRecords::Title), u"Zion");
    EXPECT_EQ(records->RefusedEdits(), 0u);
}

TEST_F(SongGridRecordsTest, RefusedAndFailedEditsAreCountedAndShowTheTableAsItIs)
{
    Make(kThree);
    // A letter the table's code page lacks is refused for this value alone.
    EXPECT_FALSE(records->PostEdit(1, SongGridRecords::Author, u"Bishop Łukasz"));
    ASSERT_FALSE(listener.log.empty());
    EXPECT_EQ(listener.log.back().rfind("error Table1: ", 0), 0u) << listener.log.back();
    EXPECT_EQ(records->RefusedEdits(), 1u);
    EXPECT_FALSE(kept.Keeping());

    listener.log.clear();
    source->changeFailure = "Disk full";
    EXPECT_FALSE(records->PostEdit(1, SongGridRecords::Author, u"Bishop Ken"));
    EXPECT_EQ(listener.log, (Log{"begin reorder", "end reorder 1->1", "begin reset", "end reset", "error Disk full"}));
    EXPECT_EQ(records->RefusedEdits(), 2u);
    EXPECT_EQ(records->CellText(1, SongGridRecords::Author), u"Ken");
}

// A library that takes no changes: edits and deletions are kept for the song
// files, shown in the grid by the record they belong to, and the table is
// never written.
TEST_F(SongGridRecordsTest, KeptChangesShowByTheirRecordAndLeaveTheTableAlone)
{
    Make(kThree);
    source->writable = false;
    kept.Restart(table->ChangeRefusal());
    ASSERT_TRUE(kept.Keeping());
    const auto original = source->records;
    const std::string told = "information " + KeptChangesNotice(TableSource::kReadOnlyDataset);

    EXPECT_TRUE(records->PostEdit(0, SongGridRecords::Title, u"Amazing Love"));
    EXPECT_EQ(listener.log, (Log{"row changed 0", told}));
    EXPECT_EQ(records->CellText(0, SongGridRecords::Title), u"Amazing Love");
    EXPECT_EQ(records->KeptChangeTip(0, SongGridRecords::Title),
              "Changed for the song files only; EasyWorship keeps: Amazing Grace");
    EXPECT_EQ(records->KeptChangeTip(0, SongGridRecords::Author), "");
    // A letter the table's code page lacks is kept too: that song is written in UTF-8.
    EXPECT_TRUE(records->PostEdit(2, SongGridRecords::Author, u"Jōsef Mohr"));
    EXPECT_EQ(listener.log, (Log{"row changed 0", told, "row changed 2"})) << "told once";

    EXPECT_TRUE(records->DeleteRecord(1));
    EXPECT_EQ(records->Rows(), 2);
    EXPECT_EQ(records->CellText(1, SongGridRecords::Title), u"Stille Nacht");
    EXPECT_EQ(records->CellText(1, SongGridRecords::Author), u"Jōsef Mohr");
    EXPECT_EQ((std::vector<size_t>{records->RecordOf(0), records->RecordOf(1)}), (std::vector<size_t>{0, 2}));
    EXPECT_EQ((std::vector<int>{records->RowOf(0), records->RowOf(1), records->RowOf(2)}),
              (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(source->records, original);

    // Another program removes the first song: the kept changes stay with
    // their records, not with row numbers.
    source->records.erase(source->records.begin());
    records->Reload();
    EXPECT_EQ(records->Rows(), 1);
    EXPECT_EQ(records->CellText(0, SongGridRecords::Title), u"Stille Nacht");
    EXPECT_EQ(records->CellText(0, SongGridRecords::Author), u"Jōsef Mohr");

    // Typed back to what the library holds, a value is no change any more.
    EXPECT_TRUE(records->PostEdit(0, SongGridRecords::Author, u"Mohr"));
    EXPECT_EQ(records->KeptChangeTip(0, SongGridRecords::Author), "");
    EXPECT_EQ(records->RefusedEdits(), 0u);
}

// What the table could never hold is refused whether changes go to it or are kept.
TEST_F(SongGridRecordsTest, KeptEditsRefuseANulAndMoreCharactersThanTheField)
{
    struct Case {
        const char* what;
        std::u16string text;
        const char* refusal;  // empty: kept
    };
    const std::u16string clef = u"𝄞";  // one character, two UTF-16 units
    const Case cases[] = {
        {"NUL", std::u16string(u"a\0b", 3), "the value holds a NUL character"},
        {"51 characters", std::u16string(51, u'a'), "field 'Title' holds at most 50 characters; the value has 51"},
        {"50 characters, one beyond the basic plane", clef + std::u16string(49, u'a'), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Make(kThree);
        source->writable = false;
        kept.Restart(table->ChangeRefusal());
        listener.log.clear();
        const bool refused = *c.refusal != '\0';
        EXPECT_EQ(records->PostEdit(0, SongGridRecords::Title, c.text), !refused);
        EXPECT_EQ(kept.Empty(), refused);
        if (refused) {
            ASSERT_EQ(listener.log.size(), 1u);
            EXPECT_NE(listener.log[0].find(c.refusal), std::string::npos) << listener.log[0];
        }
    }
}

// A library that took changes refuses one for a reason that holds for all of
// it (EasyWorship opened it since): the change is kept, and so are the rest.
TEST_F(SongGridRecordsTest, ALibraryThatStartsRefusingChangesKeepsThemFromThen)
{
    Make(kThree);
    EXPECT_TRUE(records->PostEdit(0, SongGridRecords::Author, u"John Newton"));
    EXPECT_EQ(source->records[0][1], "John Newton");  // written
    EXPECT_FALSE(kept.Keeping());

    source->writable = false;
    listener.log.clear();
    EXPECT_TRUE(records->PostEdit(1, SongGridRecords::Author, u"Thomas Ken"));
    EXPECT_TRUE(kept.Keeping());
    EXPECT_EQ(source->records[1][1], "Ken");  // kept, not written
    EXPECT_EQ(records->CellText(1, SongGridRecords::Author), u"Thomas Ken");
    EXPECT_EQ(listener.log, (Log{"row changed 1", "information " + KeptChangesNotice(TableSource::kReadOnlyDataset)}));
    EXPECT_TRUE(records->DeleteRecord(2));
    EXPECT_EQ(source->records.size(), 3u);
    EXPECT_EQ(records->Rows(), 2);
}

TEST_F(SongGridRecordsTest, ASortReadsEachCellOnceInOneReadPassAndKeepsEqualTextsInTableOrder)
{
    Make({{"banana", "Bob", "", ""},
          {"Apple", "Carol", "", ""},
          {"cherry", "alice", "", ""},
          {"apple", "Anna", "", ""}});
    std::vector<int> rowsRead;
    const SongGridRecords::CellReader read = [&](int row, int column) {
        rowsRead.push_back(row);
        return records->CellText(row, column);
    };
    struct Case {
        int column;
        bool descending;
        std::vector<size_t> rows;
    };
    const Case cases[] = {
        {SongGridRecords::Title, false, {1, 3, 0, 2}},
        // "Apple" and "apple" keep their table order either way.
        {SongGridRecords::Title, true, {2, 0, 1, 3}},
        {SongGridRecords::Author, false, {2, 3, 0, 1}},
        {SongGridRecords::Author, true, {1, 0, 3, 2}},
        // All empty: table order.
        {SongGridRecords::Copyright, true, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        source->readPassesBegun = 0;
        rowsRead.clear();
        EXPECT_EQ(records->SortedRows(c.column, c.descending, IgnoringAsciiCase, read), c.rows)
            << "column " << c.column << (c.descending ? " descending" : "");
        EXPECT_EQ(source->readPassesBegun, 1u) << "column " << c.column;
        EXPECT_EQ(rowsRead, (std::vector<int>{0, 1, 2, 3})) << "each cell read once";
    }
    // Equal texts share the lowest of their places.
    EXPECT_EQ(records->SortRanks(SongGridRecords::Title, IgnoringAsciiCase, read), (std::vector<int>{2, 0, 3, 0}));
    EXPECT_TRUE(listener.log.empty());
}
