#include "ui/qt/SongSortProxy.h"

#include "ui/qt/SongGridModel.h"

#include <utility>

SongSortProxy::SongSortProxy(SongGridModel& songs, TextComparer compare, QObject* parent)
    : QSortFilterProxyModel(parent), songs_(songs), compare_(std::move(compare))
{
    // Until a header is clicked the rows stay in table order; an edited row
    // keeps its place in a sorted view only while its text sorts there.
    setDynamicSortFilter(true);
    setSourceModel(&songs);
}

void SongSortProxy::sort(int column, Qt::SortOrder order)
{
    rankedColumn_ = -1;
    QSortFilterProxyModel::sort(column, order);
}

const std::vector<int>& SongSortProxy::Ranks(int column) const
{
    if (column != rankedColumn_ || songs_.Revision() != rankedRevision_) {
        ranks_ = songs_.SortRanks(column, compare_);
        rankedColumn_ = column;
        rankedRevision_ = songs_.Revision();
    }
    return ranks_;
}

bool SongSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const std::vector<int>& ranks = Ranks(left.column());
    return ranks.at(static_cast<size_t>(left.row())) < ranks.at(static_cast<size_t>(right.row()));
}
