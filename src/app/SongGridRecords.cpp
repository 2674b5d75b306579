/*
 * Maps the song table's records to grid rows and routes every grid change either into the table or
 * into KeptChanges. BindColumns rebuilds the shared state: the field per column, the row count,
 * the list of shown records when kept deletions hide some, and the table generation. A deletion or
 * edit first checks whether the table is writable. It then goes to the table inside the Listener's
 * reset or reorder calls, or is kept when KeptChanges is already keeping or the table refuses for
 * a library-wide reason. Failures reach the error reporter through Report, and after a change
 * TellNotice passes on whatever the table has to say.
 */
#include "app/SongGridRecords.h"

#include "compat/SysUtils.h"
#include "library/SongTable.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace {

// Ordered as the Column enum, so fields_[i] belongs to grid column i.
constexpr std::array<const char*, SongGridRecords::kColumnCount> kBoundColumns = {kTitleColumn, kAuthorColumn,
                                                                                  kCopyrightColumn};
// An unbound column reads as empty text and width 0, and Seen reads no value for it.
constexpr int kUnbound = -1;

// Characters as a field's width counts them: one per code point.
size_t CharacterCount(std::u16string_view text)
{
    // Counts every unit except low surrogates, so a surrogate pair counts once: "a" followed by an
    // emoji is three UTF-16 units but counts as 2.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char16_t unit) { return unit < 0xDC00 || unit > 0xDFFF; }));
}

}  // namespace

SongGridRecords::SongGridRecords(SongTable& table, KeptChanges& kept, ErrorReporter report, InformationReporter inform,
                                 Listener& listener)
    : table_(table), kept_(kept), report_(std::move(report)), inform_(std::move(inform)), listener_(listener)
{
    // No listener calls here, since no grid has been told of any rows yet.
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
    // Every row is fetched anew from here on, and what was shown before is
    // no longer what a change should hold on to.
    table_.ForgetShownRecords();
    // An empty list means row n shows record n, which RecordOf and RowOf fall back to.
    shownRecords_.clear();
    rows_ = static_cast<int>(table_.RecordCount());
    // The table is walked only when some deletion is kept, in one read pass. Records are pushed in
    // rising order, which RowOf's binary search needs. When every record is hidden, rows_ becomes
    // 0.
    if (kept_.AnyDeleted() && rows_ > 0) {
        const SongTable::ReadPass pass = table_.BeginReadPass();
        for (size_t record = 0; record < table_.RecordCount(); ++record) {
            const KeptChanges::Change* change = kept_.Find(table_.RecordIdentity(record));
            if (!change || !change->deleted) shownRecords_.push_back(record);
        }
        rows_ = static_cast<int>(shownRecords_.size());
    }
    // ChangedElsewhere compares the table's generation against this value.
    generation_ = table_.Generation();
}

size_t SongGridRecords::RecordOf(int row) const
{
    const size_t at = static_cast<size_t>(row);
    // With shownRecords_ {0, 2, 3} (record 1 deleted), row 1 shows record 2. A row past the list
    // is passed through unchanged.
    return shownRecords_.empty() || at >= shownRecords_.size() ? at : shownRecords_[at];
}

int SongGridRecords::RowOf(size_t record) const
{
    if (shownRecords_.empty()) return record < static_cast<size_t>(rows_) ? static_cast<int>(record) : -1;
    const auto it = std::lower_bound(shownRecords_.begin(), shownRecords_.end(), record);
    // With {0, 2, 3}, record 3 is at row 2, while record 1 gives -1 because lower_bound stops at
    // 2.
    return it != shownRecords_.end() && *it == record ? static_cast<int>(it - shownRecords_.begin()) : -1;
}

bool SongGridRecords::Bound(int column) const { return fields_[static_cast<size_t>(column)] != kUnbound; }

int SongGridRecords::FieldWidth(int column) const
{
    const int field = fields_[static_cast<size_t>(column)];
    return field == kUnbound ? 0 : static_cast<int>(table_.Fields()[static_cast<size_t>(field)].size);
}

bool SongGridRecords::Readable(int row) const
{
    // RecordOf alone may name a record past the table's end after a failed change, so the table's
    // own count is checked too.
    return row >= 0 && row < rows_ && RecordOf(row) < table_.RecordCount();
}

const KeptChanges::Change* SongGridRecords::KeptChangeAt(int row) const
{
    if (kept_.Empty()) return nullptr;
    // Looked up by the identity the table last showed for the record, which is the identity kept
    // changes are stored under.
    return kept_.Find(table_.SeenIdentity(RecordOf(row)));
}

std::u16string SongGridRecords::CellText(int row, int column) const
{
    const int field = fields_[static_cast<size_t>(column)];
    if (field == kUnbound) return {};
    // The record is read even when an edit is kept, so a record that cannot be read still throws;
    // otherwise the kept value wins over the table's.
    std::u16string text = Utf8ToUtf16(table_.RecordUnicodeText(RecordOf(row), field));
    if (const KeptChanges::Change* change = KeptChangeAt(row)) {
        const auto edit = change->edits.find(ColumnName(column));
        if (edit != change->edits.end()) return Utf8ToUtf16(edit->second.now);
    }
    return text;
}

std::string SongGridRecords::KeptChangeTip(int row, int column) const
{
    // Readable and Bound are checked first so that a tip never reads a missing record or column.
    const KeptChanges::Change* change = Readable(row) && Bound(column) ? KeptChangeAt(row) : nullptr;
    if (!change) return {};
    const auto edit = change->edits.find(ColumnName(column));
    return edit == change->edits.end() ? std::string() : KeptCellTip(edit->second.was);
}

std::vector<int> SongGridRecords::SortRanks(int column, const TextComparer& compare, const CellReader& read)
{
    const size_t rows = static_cast<size_t>(rows_);
    std::vector<std::u16string> texts(rows);
    {
        // The pass ends with this block, before any comparison is made.
        const SongTable::ReadPass pass = table_.BeginReadPass();
        for (size_t row = 0; row < rows; ++row) texts[row] = read(static_cast<int>(row), column);
    }
    std::vector<size_t> order(rows);
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return compare(texts[a], texts[b]) < 0; });
    std::vector<int> ranks(rows);
    int rank = 0;
    for (size_t place = 0; place < rows; ++place) {
        // A rank rises only where the text sorts after the previous one. Texts ["b", "a", "b"]
        // give the order [1, 0, 2] and the ranks [1, 0, 1].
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
    // The sort is stable on ranks alone, so equal texts keep table order either way: ranks [1, 0,
    // 1] give [1, 0, 2] ascending and [0, 2, 1] descending.
    std::stable_sort(rows.begin(), rows.end(),
                     [&](size_t a, size_t b) { return descending ? ranks[b] < ranks[a] : ranks[a] < ranks[b]; });
    return rows;
}

bool SongGridRecords::ChangedElsewhere() const { return table_.Generation() != generation_; }

void SongGridRecords::Report(std::exception_ptr error) const
{
    try {
        // Rethrown to get the std::exception back; anything else is reported as "Unknown error".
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

void SongGridRecords::TellKeepingOnce()
{
    // The Told flag lives in kept_, so the notice is shown once for the library.
    if (kept_.Told()) return;
    kept_.SetTold();
    inform_(KeptChangesNotice(kept_.Reason()));
}

bool SongGridRecords::KeepsAfterRefusal()
{
    // The table's reason is asked only when keeping has not yet begun; a non-empty reason starts
    // keeping, and from then on every change is kept.
    if (kept_.Keeping()) return true;
    std::string reason;
    try {
        reason = table_.ChangeRefusal();
    } catch (const std::exception&) {
        return false;  // the table's own refusal is what the user reads
    }
    if (reason.empty()) return false;
    kept_.StartKeeping(std::move(reason));
    return true;
}

bool SongGridRecords::KeepDeletion(const SeenRecord& seen)
{
    kept_.Delete(seen.identity, seen.title);
    // After the Reload, BindColumns leaves the deleted record out of the rows.
    Reload();
    TellKeepingOnce();
    return true;
}

SongGridRecords::SeenRecord SongGridRecords::Seen(int row, int field) const
{
    const size_t record = RecordOf(row);
    SeenRecord seen;
    seen.identity = table_.SeenIdentity(record);
    // The title comes from CellText, so a kept title edit is the title recorded.
    seen.title = Bound(Title) ? Utf16ToUtf8(CellText(row, Title)) : std::string();
    // `was` is the table's own value, never the kept one, so the tip shows what the library holds.
    if (field != kUnbound) seen.was = table_.RecordUnicodeText(record, field);
    return seen;
}

bool SongGridRecords::DeleteRecord(int row)
{
    if (row < 0 || row >= rows_) return false;
    // A record that cannot be read cannot be kept; unless the table closed
    // itself over it, the table's own deletion says what is wrong with it.
    SeenRecord seen;
    std::exception_ptr unreadable, refusal;
    try {
        seen = Seen(row, kUnbound);
    } catch (...) {
        unreadable = std::current_exception();
    }
    // A failed read on a closed table means its files went: the grid is emptied and nothing can be
    // kept.
    if (unreadable && !table_.Active()) {
        Reload();  // its files went: the grid empties
        Report(unreadable);
        return false;
    }
    try {
        // While keeping, writability is never checked, since the table is not touched.
        if (!kept_.Keeping()) table_.CheckWritable();
    } catch (...) {
        refusal = std::current_exception();
    }
    if (kept_.Keeping() || (refusal && KeepsAfterRefusal())) {
        // A record that could not be read has no identity to keep its deletion under.
        if (!unreadable) return KeepDeletion(seen);
        Report(unreadable);
        return false;
    }
    if (refusal) {
        Report(refusal);
        return false;
    }
    // Whether the record goes, and whether the table stays open, is known
    // only afterwards: the grid is told to read the table anew around it.
    std::exception_ptr failure;
    listener_.BeginReset();
    try {
        table_.DeleteRecord(RecordOf(row));
    } catch (...) {
        failure = std::current_exception();
    }
    BindColumns();
    listener_.EndReset();
    // A table that is still open and refuses for a library-wide reason turns the failed deletion
    // into a kept one; its notice is told first.
    if (failure && !unreadable && table_.Active() && KeepsAfterRefusal()) {
        TellNotice();
        return KeepDeletion(seen);
    }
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

void SongGridRecords::KeepEdit(int column, const SeenRecord& seen, const std::u16string& text)
{
    const char* name = ColumnName(column);
    if (text.find(u'\0') != std::u16string::npos)
        throw EDatabaseError(table_.Name() + ": field '" + name +
                             "': the value holds a NUL character, which the table cannot store");
    const size_t width = static_cast<size_t>(FieldWidth(column));
    const size_t length = CharacterCount(text);
    // A field width limits only tables that do not store Unicode, and only when the width is known
    // (above 0).
    if (!table_.StoresUnicode() && width > 0 && length > width)
        throw EDatabaseError(table_.Name() + ": field '" + name + "' holds at most " + std::to_string(width) +
                             " characters; the value has " + std::to_string(length) + ". Shorten it and try again");
    // Composed as the table's own edits are: a letter typed as a letter and
    // an accent then fits the code page wherever it has the letter.
    kept_.Edit(seen.identity, seen.title, name, seen.was, ToNfc(Utf16ToUtf8(text)));
}

bool SongGridRecords::Keep(int row, int column, const SeenRecord& seen, const std::u16string& text)
{
    try {
        KeepEdit(column, seen, text);
    } catch (...) {
        return RefuseEdit(std::current_exception());
    }
    // -1 means the caller has already reset the grid through Reload.
    if (row >= 0) listener_.RowChanged(row);
    TellKeepingOnce();
    return true;
}

bool SongGridRecords::PostEdit(int row, int column, const std::u16string& text)
{
    const int field = fields_[static_cast<size_t>(column)];
    SeenRecord seen;
    try {
        // Leaving a cell without changing it is no edit: nothing is written.
        if (text == CellText(row, column)) return true;
        seen = Seen(row, field);
        if (!kept_.Keeping()) table_.CheckWritable();
    } catch (...) {
        // With no identity (CellText or Seen threw) the edit cannot be kept; otherwise a
        // library-wide refusal falls through to keeping it.
        if (seen.identity.empty() || !KeepsAfterRefusal()) return RefuseEdit(std::current_exception());
    }
    if (kept_.Keeping()) return Keep(row, column, seen, text);

    // Where an edited key column puts the record is known only afterwards.
    listener_.BeginReorder();
    std::exception_ptr failure;
    int movedTo = row;
    try {
        movedTo = static_cast<int>(table_.PostFieldText(RecordOf(row), field, text));
    } catch (...) {
        failure = std::current_exception();
    }
    // Set before EndReorder so that the grid's own edit is not taken for another program's change.
    generation_ = table_.Generation();  // the table read anew is what the grid shows
    listener_.EndReorder(row, failure ? row : movedTo);
    if (failure) {
        // Rolled back, refused because another program changed the record,
        // or the table closed itself: show it as it is now.
        Reload();
        if (table_.Active() && KeepsAfterRefusal()) {
            TellNotice();
            // Reload has already announced every row, so no row is named.
            return Keep(-1, column, seen, text);
        }
        const bool refused = RefuseEdit(failure);
        TellNotice();
        return refused;
    }
    TellNotice();
    // The row the record now stands at is repainted, not the one it was edited at.
    listener_.RowChanged(movedTo);
    return true;
}
