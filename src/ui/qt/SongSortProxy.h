// The order the grid shows between the song model and the view. A click on a
// column header sorts by that column's text without regard to case, by the
// user's collation; no header sorted means table order. Only the view is
// sorted: the run still walks the table's own order.
//
// The order is the shared grid core's (SongGridRecords::SortRanks): a sort
// reads the column once, in one read pass, and Qt's sort then compares the
// rows' ranks. The ranks are made again when the rows changed, so an edited
// row still finds its place.
#pragma once

#include "app/TextComparer.h"

#include <QSortFilterProxyModel>

#include <cstdint>
#include <vector>

class SongGridModel;

class SongSortProxy : public QSortFilterProxyModel {
public:
    // Shows `songs`, which must outlive the proxy, in the order `compare`
    // gives their texts.
    SongSortProxy(SongGridModel& songs, TextComparer compare, QObject* parent = nullptr);

    // A header click: the column is read anew even where its order is known.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // The ranks of `column`'s rows, made once per sort and per change of
    // the rows.
    const std::vector<int>& Ranks(int column) const;

    SongGridModel& songs_;
    TextComparer compare_;
    mutable std::vector<int> ranks_;
    mutable int rankedColumn_ = -1;  // none: no ranks made yet
    mutable uint64_t rankedRevision_ = 0;
};
