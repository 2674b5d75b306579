/*
 * Adapts SongGridRecords to Qt's table model. data, flags and setData read and post through
 * records_, and the Listener callbacks turn its announcements into reset, layout and dataChanged
 * signals. Each finished reset, reorder or row change increments revision_, so a sorter can tell
 * that its ranks are stale. A cell read that throws is reported once per cell, and a read that
 * finds the table changed elsewhere queues a Reload. Both are queued because data() runs while the
 * grid paints.
 */
#include "ui/qt/SongGridModel.h"

#include <QFont>
#include <QMetaObject>

#include <stdexcept>
#include <string>

namespace {

QString FromUtf16(const std::u16string& text)
{
    // Length is passed explicitly, so the text need not end in a null.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToUtf16(const QString& text)
{
    // QString's UTF-16 units are copied unchanged into the string.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Where a row ends up when the record at `from` moves to `to` and the records
// between close up behind it.
int RowAfterMove(int row, int from, int to)
{
    // With from=2, to=5: row 2 becomes 5, rows 3 to 5 become 2 to 4. With from=5, to=2: row 5
    // becomes 2, rows 2 to 4 become 3 to 5.
    if (row == from) return to;
    if (from < row && row <= to) return row - 1;
    if (to <= row && row < from) return row + 1;
    return row;
}

}  // namespace

// report_ is declared before records_, so it copies `report` before records_ takes it by move.
SongGridModel::SongGridModel(SongTable& table, KeptChanges& kept, ErrorReporter report, InformationReporter inform,
                             QObject* parent)
    : QAbstractTableModel(parent), report_(report), records_(table, kept, std::move(report), std::move(inform), *this)
{
}

void SongGridModel::BeginReset() { beginResetModel(); }

void SongGridModel::EndReset()
{
    // Ranks built at the old revision are now seen as stale.
    ++revision_;
    // Row numbers now name other cells, so cells may be reported again.
    reported_.clear();
    // Lets a later change made elsewhere queue another reload.
    reloadQueued_ = false;
    endResetModel();
}

void SongGridModel::BeginReorder() { emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint); }

void SongGridModel::EndReorder(int from, int to)
{
    ++revision_;
    reported_.clear();
    // Persistent indexes must move before layoutChanged, or selection and current cell would stay
    // on the old row numbers.
    FollowMovedRow(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SongGridModel::RowChanged(int row)
{
    ++revision_;
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

void SongGridModel::FollowOtherPrograms() const
{
    // One reload at a time: further reads before it runs queue nothing.
    if (reloadQueued_ || !records_.ChangedElsewhere()) return;
    // Another program changed the table: the rows shown may have moved or
    // gone. The grid shows it anew once painting is over.
    reloadQueued_ = true;
    // Called from const reads; the reload itself runs later through the queue.
    auto* model = const_cast<SongGridModel*>(this);
    QMetaObject::invokeMethod(
        model, [model] { model->Reload(); }, Qt::QueuedConnection);
}

int SongGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : records_.Rows(); }

int SongGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

std::optional<std::u16string> SongGridModel::ReadCell(int row, int column) const
{
    try {
        std::u16string text = records_.CellText(row, column);
        // Checked only after a read that succeeded.
        FollowOtherPrograms();
        return text;
    } catch (const std::exception& error) {
        ReportUnreadable(row, column, error);
        return std::nullopt;
    }
}

std::vector<int> SongGridModel::SortRanks(int column, const TextComparer& compare)
{
    return records_.SortRanks(column, compare, [this](int row, int readColumn) {
        // Rows that cannot be read and cells that throw both sort as empty text.
        return records_.Readable(row) ? ReadCell(row, readColumn).value_or(std::u16string()) : std::u16string();
    });
}

void SongGridModel::ReportUnreadable(int row, int column, const std::exception& error) const
{
    // The (row, column) pair is the key, so repeated repaints of one cell report once.
    if (reported_.contains({row, column})) return;
    reported_.insert({row, column});
    // data() runs while the grid paints: the box waits until painting is over.
    const std::string message = error.what();
    QMetaObject::invokeMethod(
        const_cast<SongGridModel*>(this), [this, message] { report_(std::runtime_error(message)); },
        Qt::QueuedConnection);
}

QVariant SongGridModel::data(const QModelIndex& index, int role) const
{
    // A row that cannot be read gives nothing for any role, width and marks included.
    if (!index.isValid() || !records_.Readable(index.row())) return {};
    if (role == kFieldWidthRole) return records_.FieldWidth(index.column());
    if (role == Qt::FontRole || role == Qt::ToolTipRole) return KeptMark(index.row(), index.column(), role);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (const auto text = ReadCell(index.row(), index.column())) return FromUtf16(*text);
    return {};
}

QVariant SongGridModel::KeptMark(int row, int column, int role) const
{
    std::string tip;
    try {
        tip = records_.KeptChangeTip(row, column);
    } catch (const std::exception&) {
        return {};  // the cell's own text reports what cannot be read
    }
    // An empty tip means the value is not kept, so the cell looks plain.
    if (tip.empty()) return {};
    if (role == Qt::ToolTipRole) return QString::fromStdString(tip);
    // Only the slant is set: the grid's own font gives the rest.
    QFont slanted;
    slanted.setItalic(true);
    return slanted;
}

QVariant SongGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display text in range is named here; the rest goes to Qt's default.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(SongGridRecords::ColumnName(section));
}

Qt::ItemFlags SongGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Only bound columns can be edited; the rest keep Qt's default flags.
    if (index.isValid() && records_.Bound(index.column())) flags |= Qt::ItemIsEditable;
    return flags;
}

void SongGridModel::FollowMovedRow(int from, int to)
{
    // Each persistent index keeps its column and takes the row RowAfterMove gives it.
    for (const QModelIndex& shown : persistentIndexList())
        changePersistentIndex(shown, index(RowAfterMove(shown.row(), from, to), shown.column()));
}

bool SongGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Checking flags refuses edits to unbound columns even if a caller skips the view.
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    return records_.PostEdit(index.row(), index.column(), ToUtf16(value.toString()));
}
