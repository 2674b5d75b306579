// What the song grid shows of the song table, and the changes it makes to it,
// for any toolkit's grid: the Title, Author and Copyright columns, rows in
// table order read on demand, edits and deletions through the table's write
// support, or kept for the song files where the library is not written
// (KeptChanges.h): such a row shows its kept values, and a row deleted there
// is not shown. The toolkit's grid announces changes through the Listener (the
// Qt model turns them into its model signals) and reads cells from here.
// A header click's order is made here too, with the toolkit's own comparer
// of texts (Qt's collation, Windows' locale order).
//
// Errors never leave a change: they go to the error reporter (the window's
// error box). What the table has to tell afterwards goes there too when it
// is a warning, and to the information reporter when it is good news (where
// the copy of the library went).
#pragma once

#include "app/KeptChanges.h"
#include "app/TextComparer.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

class SongTable;

class SongGridRecords {
public:
    // The grid's columns, each bound to the table column of the same name.
    enum Column { Title, Author, Copyright, kColumnCount };

    // Told around every change of the rows, so the grid can show it.
    class Listener {
    public:
        virtual ~Listener() = default;
        // The rows are about to be read anew / have been.
        virtual void BeginReset() = 0;
        virtual void EndReset() = 0;
        // An edit is about to be posted; it may move its record, as an edited
        // key column does.
        virtual void BeginReorder() = 0;
        // The edit is over: the record at row `from` now stands at row `to`
        // (`to` is `from` when the edit failed).
        virtual void EndReorder(int from, int to) = 0;
        // The cells of `row` changed.
        virtual void RowChanged(int row) = 0;
    };

    using ErrorReporter = std::function<void(const std::exception&)>;
    using InformationReporter = std::function<void(const std::string&)>;
    // How the grid reads a cell for showing or sorting: CellText, with a
    // cell that cannot be read reported and given empty text.
    using CellReader = std::function<std::u16string(int row, int column)>;

    // `kept` says whether changes go to the library or are kept, and holds
    // the kept ones; the window's logic decides when a library opens.
    SongGridRecords(SongTable& table, KeptChanges& kept, ErrorReporter report, InformationReporter inform,
                    Listener& listener);

    // The name of the table column `column` is bound to; it heads the column.
    static const char* ColumnName(int column);

    // Binds the columns again and shows the table's records as they are now
    // (after the table was opened, or changed behind the grid's back).
    void Reload();

    // The rows the grid was last told of.
    int Rows() const { return rows_; }
    // The table record that grid row `row` shows, and the grid row of table
    // record `record` (-1 when it is not shown: deleted in the grid).
    size_t RecordOf(int row) const;
    int RowOf(size_t record) const;
    // Whether the table has the column `column` is bound to (a missing one
    // stays empty and cannot be edited).
    bool Bound(int column) const;
    // The bound field's width in characters; 0 when the column is not bound.
    int FieldWidth(int column) const;
    // Whether `row` can be read now: between a failed change and the reset
    // that follows it the table may hold fewer records than the grid shows.
    bool Readable(int row) const;
    // The cell's text as the library holds it: an EasyWorship 6/7 library's
    // own Unicode text, a Paradox table's bytes read in the code page; empty
    // when the column is not bound. Throws what reading the record throws.
    std::u16string CellText(int row, int column) const;
    // "Changed for the song files only; EasyWorship keeps: <old value>" for
    // a cell whose value is kept for the song files (shown in italics);
    // empty for any other.
    std::string KeptChangeTip(int row, int column) const;
    // Whether another program changed the table since the grid last read it:
    // the rows shown may have moved or gone, and the grid should Reload.
    bool ChangedElsewhere() const;

    // Where each row stands in the order of `column`'s texts by `compare`:
    // rows whose texts compare equal share a rank, the lowest of their
    // places. Each cell of the column is read once by `read`, all in one
    // read pass over the table: a pass per cell would take the table's lock
    // and check its files once per row, or twice per comparison.
    std::vector<int> SortRanks(int column, const TextComparer& compare, const CellReader& read);
    // The rows in the order of `column`'s texts, reversed when `descending`;
    // rows with equal texts stay in table order both ways. Read as SortRanks.
    std::vector<size_t> SortedRows(int column, bool descending, const TextComparer& compare, const CellReader& read);

    // Deletes the record at grid row `row`, announced as a reset. A refusal
    // or failure is reported, and the grid then shows the table as it is.
    // Returns whether the record was deleted (or its deletion kept).
    bool DeleteRecord(int row);
    // Posts `text` into the cell; an unchanged text writes nothing. A refusal
    // or failure is reported and counted (returns false). Where changes are
    // kept, or the table refuses this one for a reason that holds for the
    // whole library, the edit is kept instead; a NUL, or more characters than
    // an EasyWorship 2009 field holds, are refused in both cases. The user is
    // told of the first kept change of a library once (KeptChangesNotice).
    bool PostEdit(int row, int column, const std::u16string& text);
    // How many edits the table has refused so far.
    unsigned RefusedEdits() const { return refusedEdits_; }

private:
    void BindColumns();
    // Whether the failed change should be kept: the library as a whole
    // refuses changes now (and from now on keeps them).
    bool KeepsAfterRefusal();
    // The record at a grid row as the user saw it, which a kept change
    // belongs to: its identity, its title and the value of `field`, if any.
    struct SeenRecord {
        std::string identity, title, was;  // UTF-8
    };
    SeenRecord Seen(int row, int field) const;
    // Keeps `text` for the cell, after the refusals that hold for kept
    // changes too (they throw).
    void KeepEdit(int column, const SeenRecord& seen, const std::u16string& text);
    // Keeps the edit, or reports its refusal; announces `row` (none: -1)
    // as changed.
    bool Keep(int row, int column, const SeenRecord& seen, const std::u16string& text);
    bool KeepDeletion(const SeenRecord& seen);
    void TellKeepingOnce();
    // The kept change of the record at `row`, or null.
    const KeptChanges::Change* KeptChangeAt(int row) const;
    bool RefuseEdit(std::exception_ptr error);
    void Report(std::exception_ptr error) const;
    // Shows what the table has to tell after a change (where the copy of the
    // library went), through the reporter.
    void TellNotice();

    SongTable& table_;
    KeptChanges& kept_;
    ErrorReporter report_;
    InformationReporter inform_;
    Listener& listener_;
    std::array<int, kColumnCount> fields_{};  // the table's column per grid column, -1 when missing
    int rows_ = 0;
    // The record each grid row shows, where kept deletions hide some; empty
    // when every record is shown, row for row.
    std::vector<size_t> shownRecords_;
    uint64_t generation_ = 0;  // the table's when the grid was last told its rows
    unsigned refusedEdits_ = 0;
};
