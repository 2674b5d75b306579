// What the song grid shows of the song table, and the changes it makes to it,
// for any toolkit's grid: the Title, Author and Copyright columns, rows in
// table order read on demand, edits and deletions through the table's write
// support. The toolkit's grid announces changes through the Listener (the
// Qt model turns them into its model signals) and reads cells from here.
// A header click's order is made here too, with the toolkit's own comparer
// of texts (Qt's collation, Windows' locale order).
//
// Errors never leave a change: they go to the error reporter (the window's
// error box). What the table has to tell afterwards goes there too when it
// is a warning, and to the information reporter when it is good news (where
// the copy of the library went).
#pragma once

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

    SongGridRecords(SongTable& table, ErrorReporter report, InformationReporter inform, Listener& listener);

    // The name of the table column `column` is bound to; it heads the column.
    static const char* ColumnName(int column);

    // Binds the columns again and shows the table's records as they are now
    // (after the table was opened, or changed behind the grid's back).
    void Reload();

    // The rows the grid was last told of.
    int Rows() const { return rows_; }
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

    // Deletes record `row`, announced as a reset. A refusal or failure is
    // reported, and the grid then shows the table as it is. Returns whether
    // the record was deleted.
    bool DeleteRecord(int row);
    // Posts `text` into the cell; an unchanged text writes nothing. A refusal
    // or failure is reported and counted (returns false).
    bool PostEdit(int row, int column, const std::u16string& text);
    // How many edits the table has refused so far.
    unsigned RefusedEdits() const { return refusedEdits_; }

private:
    void BindColumns();
    bool RefuseEdit(std::exception_ptr error);
    void Report(std::exception_ptr error) const;
    // Shows what the table has to tell after a change (where the copy of the
    // library went), through the reporter.
    void TellNotice();

    SongTable& table_;
    ErrorReporter report_;
    InformationReporter inform_;
    Listener& listener_;
    std::array<int, kColumnCount> fields_{};  // the table's column per grid column, -1 when missing
    int rows_ = 0;
    uint64_t generation_ = 0;  // the table's when the grid was last told its rows
    unsigned refusedEdits_ = 0;
};
