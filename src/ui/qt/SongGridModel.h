// The grid's data: the song table's Title, Author and Copyright columns
// as a Qt table model. Rows are SongGridRecords' grid rows: the table's
// records in table order, without those whose deletion is kept for the song
// files, read on demand, so a table of any size shows at once and nothing is
// copied. What the grid reads and changes of the table is SongGridRecords'
// (shared with the native Windows grid); this class makes Qt's model of it.
// A cell whose value is kept for the song files shows in italics, with what
// EasyWorship keeps as its tool tip.
//
// Changes keep Qt's model contract: each is announced, made, then finished,
// and a change that fails after its announcement still finishes it and then
// shows the table as it is now. Errors never travel through Qt: they go to
// the reporter the model was given (the window's error box).
#pragma once

#include "app/SongGridRecords.h"

#include <QAbstractTableModel>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class SongTable;

class SongGridModel : public QAbstractTableModel, private SongGridRecords::Listener {
public:
    // The grid's columns, each bound to the table column of the same name.
    enum Column {
        Title = SongGridRecords::Title,
        Author = SongGridRecords::Author,
        Copyright = SongGridRecords::Copyright,
        kColumnCount = SongGridRecords::kColumnCount
    };
    // data() for this role: the bound field's width (characters), 0 when the
    // column is not bound.
    static constexpr int kFieldWidthRole = Qt::UserRole + 1;

    // Shows what a refused or failed change, or an unreadable cell, raised;
    // and good news of a change (where the copy of the library went).
    using ErrorReporter = SongGridRecords::ErrorReporter;
    using InformationReporter = SongGridRecords::InformationReporter;

    SongGridModel(SongTable& table, KeptChanges& kept, ErrorReporter report, InformationReporter inform,
                  QObject* parent = nullptr);

    // Binds the columns again and shows the table's records as they are now
    // (after the table was opened, or changed behind the model's back).
    void Reload() { records_.Reload(); }

    // Deletes the record at grid row `row` through the table's write support
    // (or keeps its deletion), announced as a reset. A refusal or failure is
    // reported, and the grid then shows the table as it is. Returns whether
    // the record was deleted.
    bool DeleteRecord(int row) { return records_.DeleteRecord(row); }
    // The grid row of table record `record` (SongTable::RecNo), -1 when the
    // grid does not show it.
    int RowOf(size_t record) const { return records_.RowOf(record); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Posts the edit through the table's write support, or keeps it for the
    // song files; an edited key column may move the record. A refusal or
    // failure is reported (returns false).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // How many edits the table has refused so far.
    unsigned RefusedEdits() const { return records_.RefusedEdits(); }

    // Where each row stands in `column`'s order by `compare`
    // (SongGridRecords::SortRanks): one read pass, each cell read once.
    std::vector<int> SortRanks(int column, const TextComparer& compare);
    // Moves on before every change of the rows is told to the views: an
    // order made at an older revision is stale.
    uint64_t Revision() const { return revision_; }

private:
    // SongGridRecords::Listener: its announcements as Qt's model signals.
    void BeginReset() override;
    void EndReset() override;
    void BeginReorder() override;
    void EndReorder(int from, int to) override;
    void RowChanged(int row) override;

    // After a fetch: queues a reset when the table was read anew meanwhile.
    void FollowOtherPrograms() const;
    // Qt::FontRole / Qt::ToolTipRole of a cell: italics and the tip where its
    // value is kept for the song files, else nothing.
    QVariant KeptMark(int row, int column, int role) const;
    // The cell's text; none when it cannot be read, which is reported once.
    std::optional<std::u16string> ReadCell(int row, int column) const;
    // Moves the persistent indexes of the grid's rows as the table moved
    // record `from` to row `to`.
    void FollowMovedRow(int from, int to);
    void ReportUnreadable(int row, int column, const std::exception& error) const;

    ErrorReporter report_;
    SongGridRecords records_;
    mutable bool reloadQueued_ = false;
    uint64_t revision_ = 0;
    // A cell that cannot be read is reported once, not at every repaint.
    mutable QSet<std::pair<int, int>> reported_;
};
