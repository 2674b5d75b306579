#include "app/SongGridRecords.h"

#include "library/SongTable.h"
#include "text/Utf8.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

constexpr std::array<const char*, SongGridRecords::kColumnCount> kBoundColumns = {kTitleColumn, kAuthorColumn,
                                                                                  kCopyrightColumn};
constexpr int kUnbound = -1;

}  // namespace

SongGridRecords::SongGridRecords(SongTable& table, ErrorReporter report, InformationReporter inform, Listener& listener)
    : table_(table), report_(std::move(report)), inform_(std::move(inform)), listener_(listener)
{
    BindColumns();
}

const char* SongGridRecords::ColumnName(int column) { return kBoundColumns[static_cast<size_t>(column)]; }

void SongGridRecords::Reload()
{
    listener_.BeginReset();
    BindColumns();
    listener_.EndReset();
}

void SongGridRecords::BindColumns()
{
    for (size_t i = 0; i < kBoundColumns.size(); ++i) {
        // A column the table lacks stays empty, as a grid column bound to a
        // missing field does; the run reports the missing field itself.
        try {
            fields_[i] = table_.FieldIndex(kBoundColumns[i]);
        } catch (const std::exception&) {
            fields_[i] = kUnbound;
        }
    }
    rows_ = static_cast<int>(table_.RecordCount());
    // Every row is fetched anew from here on, and what was shown before is
    // no longer what a change should hold on to.
    table_.ForgetShownRecords();
    generation_ = table_.Generation();
}

bool SongGridRecords::Bound(int column) const { return fields_[static_cast<size_t>(column)] != kUnbound; }

int SongGridRecords::FieldWidth(int column) const
{
    const int field = fields_[static_cast<size_t>(column)];
    return field == kUnbound ? 0 : static_cast<int>(table_.Fields()[static_cast<size_t>(field)].size);
}

bool SongGridRecords::Readable(int row) const
{
    return row >= 0 && row < rows_ && static_cast<size_t>(row) < table_.RecordCount();
}

std::u16string SongGridRecords::CellText(int row, int column) const
{
    const int field = fields_[static_cast<size_t>(column)];
    if (field == kUnbound) return {};
    return Utf8ToUtf16(table_.RecordUnicodeText(static_cast<size_t>(row), field));
}

std::vector<int> SongGridRecords::SortRanks(int column, const TextComparer& compare, const CellReader& read)
{
    const size_t rows = static_cast<size_t>(rows_);
    std::vector<std::u16string> texts(rows);
    {
        const SongTable::ReadPass pass = table_.BeginReadPass();
        for (size_t row = 0; row < rows; ++row) texts[row] = read(static_cast<int>(row), column);
    }
    std::vector<size_t> order(rows);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(texts[a], texts[b]) < 0; });
    std::vector<int> ranks(rows);
    int rank = 0;
    for (size_t place = 0; place < rows; ++place) {
        if (place > 0 && compare(texts[order[place - 1]], texts[order[place]]) < 0) rank = static_cast<int>(place);
        ranks[order[place]] = rank;
    }
    return ranks;
}

std::vector<size_t> SongGridRecords::SortedRows(int column, bool descending, const TextComparer& compare,
                                                const CellReader& read)
{
    const std::vector<int> ranks = SortRanks(column, compare, read);
    std::vector<size_t> rows(ranks.size());
    std::iota(rows.begin(), rows.end(), size_t{0});
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return descending ? ranks[b] < ranks[a] : ranks[a] < ranks[b]; });
    return rows;
}

bool SongGridRecords::ChangedElsewhere() const { return table_.Generation() != generation_; }

void SongGridRecords::Report(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report_(e);
    } catch (...) {
        report_(std::runtime_error("Unknown error"));
    }
}

void SongGridRecords::TellNotice()
{
    const TableNotice notice = table_.TakeNotice();
    if (notice.text.empty()) return;
    if (notice.kind == TableNotice::Kind::Information)
        inform_(notice.text);
    else
        report_(std::runtime_error(notice.text));
}

bool SongGridRecords::DeleteRecord(int row)
{
    if (row < 0 || row >= rows_) return false;
    // A refusal known beforehand announces nothing.
    try {
        table_.CheckWritable();
    } catch (...) {
        Report(std::current_exception());
        return false;
    }
    // Whether the record goes, and whether the table stays open, is known
    // only afterwards: the grid is told to read the table anew around it.
    std::exception_ptr failure;
    listener_.BeginReset();
    try {
        table_.DeleteRecord(static_cast<size_t>(row));
    } catch (...) {
        failure = std::current_exception();
    }
    BindColumns();
    listener_.EndReset();
    if (failure) Report(failure);
    TellNotice();
    return !failure;
}

bool SongGridRecords::RefuseEdit(std::exception_ptr error)
{
    ++refusedEdits_;
    Report(error);
    return false;
}

bool SongGridRecords::PostEdit(int row, int column, const std::u16string& text)
{
    const int field = fields_[static_cast<size_t>(column)];
    try {
        // Leaving a cell without changing it is no edit: nothing is written.
        if (text == CellText(row, column)) return true;
        table_.CheckWritable();
    } catch (...) {
        return RefuseEdit(std::current_exception());
    }

    // Where an edited key column puts the record is known only afterwards.
    listener_.BeginReorder();
    std::exception_ptr failure;
    int movedTo = row;
    try {
        movedTo = static_cast<int>(table_.PostFieldText(static_cast<size_t>(row), field, text));
    } catch (...) {
        failure = std::current_exception();
    }
    generation_ = table_.Generation();  // the table read anew is what the grid shows
    listener_.EndReorder(row, failure ? row : movedTo);
    if (failure) {
        // Rolled back, refused because another program changed the record,
        // or the table closed itself: show it as it is now.
        Reload();
        const bool refused = RefuseEdit(failure);
        TellNotice();
        return refused;
    }
    TellNotice();
    listener_.RowChanged(movedTo);
    return true;
}
