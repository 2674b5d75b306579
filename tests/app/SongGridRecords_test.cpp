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

TEST_F(SongGridRecordsTest, DeletionsAreAnnouncedAsResetsAndRefusalsAnnounceNothing)
{
    struct Case {
        const char* what;
        bool writable;
        std::string changeFailure;
        bool deleted;
        int rowsAfter;
        Log log;
    };
    const std::string refusal = std::string("error Table1: ") + TableSource::kReadOnlyDataset;
    const Case cases[] = {
        {"made", true, "", true, 2, {"begin reset", "end reset"}},
        {"refused beforehand", false, "", false, 3, {refusal}},
        {"failed", true, "Disk full", false, 3, {"begin reset", "end reset", "error Disk full"}},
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
    source->writable = false;
    EXPECT_FALSE(records->PostEdit(1, SongGridRecords::Author, u"Bishop Ken"));
    EXPECT_EQ(listener.log, (Log{std::string("error Table1: ") + TableSource::kReadOnlyDataset}));
    EXPECT_EQ(records->RefusedEdits(), 1u);

    listener.log.clear();
    source->writable = true;
    source->changeFailure = "Disk full";
    EXPECT_FALSE(records->PostEdit(1, SongGridRecords::Author, u"Bishop Ken"));
    EXPECT_EQ(listener.log, (Log{"begin reorder", "end reorder 1->1", "begin reset", "end reset", "error Disk full"}));
    EXPECT_EQ(records->RefusedEdits(), 2u);
    EXPECT_EQ(records->CellText(1, SongGridRecords::Author), u"Ken");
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
