#include "app/SongGridModel.h"

#include "platform/CodePage.h"
#include "platform/SongTable.h"

#include <QMetaObject>

#include <stdexcept>
#include <string>

namespace {

constexpr std::array<const char*, SongGridModel::kColumnCount> kBoundColumns = {kTitleColumn, kAuthorColumn,
                                                                                 kCopyrightColumn};
constexpr int kUnbound = -1;

QString FromAnsi(const std::string& ansi)
{
    const std::u16string text = AnsiToUtf16(ansi);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string ToUtf16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
}

// Where a row ends up when the record at `from` moves to `to` and the records
// between close up behind it.
int RowAfterMove(int row, int from, int to)
{
    if (row == from) return to;
    if (from < row && row <= to) return row - 1;
    if (to <= row && row < from) return row + 1;
    return row;
}

}  // namespace

SongGridModel::SongGridModel(SongTable& table, ErrorReporter report, QObject* parent)
    : QAbstractTableModel(parent), table_(table), report_(std::move(report))
{
    Reload();
}

void SongGridModel::Reload()
{
    beginResetModel();
    BindColumns();
    endResetModel();
}

void SongGridModel::BindColumns()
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
    reported_.clear();
    // Every row is fetched anew from here on, and what was shown before is
    // no longer what a change should hold on to.
    table_.ForgetShownRecords();
    generation_ = table_.Generation();
    reloadQueued_ = false;
}

void SongGridModel::FollowOtherPrograms() const
{
    if (reloadQueued_ || table_.Generation() == generation_) return;
    // Another program changed the table: the rows shown may have moved or
    // gone. The grid shows it anew once painting is over.
    reloadQueued_ = true;
    auto* model = const_cast<SongGridModel*>(this);
    QMetaObject::invokeMethod(model, [model] { model->Reload(); }, Qt::QueuedConnection);
}

bool SongGridModel::DeleteRecord(int row)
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
    beginResetModel();
    try {
        table_.DeleteRecord(static_cast<size_t>(row));
    } catch (...) {
        failure = std::current_exception();
    }
    BindColumns();
    endResetModel();
    if (failure) Report(failure);
    TellNotice();
    return !failure;
}

int SongGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int SongGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QString SongGridModel::CellText(int row, int column) const
{
    const int field = fields_[static_cast<size_t>(column)];
    if (field == kUnbound) return {};
    return FromAnsi(table_.RecordText(static_cast<size_t>(row), field));
}

void SongGridModel::Report(std::exception_ptr error) const
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        report_(e);
    } catch (...) {
        report_(std::runtime_error("Unknown error"));
    }
}

void SongGridModel::ReportUnreadable(int row, int column, const std::exception& error) const
{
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
    // Between a failed change and the reset that follows it, the table may
    // hold fewer records than the grid was told: those rows show nothing.
    if (!index.isValid() || index.row() >= rows_ || static_cast<size_t>(index.row()) >= table_.RecordCount())
        return {};
    const size_t column = static_cast<size_t>(index.column());
    if (role == kFieldWidthRole) {
        const int field = fields_[column];
        return field == kUnbound ? 0 : static_cast<int>(table_.Fields()[static_cast<size_t>(field)].size);
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    try {
        QString text = CellText(index.row(), index.column());
        FollowOtherPrograms();
        return text;
    } catch (const std::exception& error) {
        ReportUnreadable(index.row(), index.column(), error);
        return {};
    }
}

QVariant SongGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    return QString::fromLatin1(kBoundColumns[static_cast<size_t>(section)]);
}

Qt::ItemFlags SongGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && fields_[static_cast<size_t>(index.column())] != kUnbound) flags |= Qt::ItemIsEditable;
    return flags;
}

void SongGridModel::TellNotice()
{
    if (const std::string notice = table_.TakeNotice(); !notice.empty()) report_(std::runtime_error(notice));
}

bool SongGridModel::RefuseEdit(std::exception_ptr error)
{
    ++refusedEdits_;
    Report(error);
    return false;
}

void SongGridModel::FollowMovedRow(int from, int to)
{
    for (const QModelIndex& shown : persistentIndexList())
        changePersistentIndex(shown, index(RowAfterMove(shown.row(), from, to), shown.column()));
}

bool SongGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    const int row = index.row();
    const int field = fields_[static_cast<size_t>(index.column())];
    const QString text = value.toString();
    try {
        // Leaving a cell without changing it is no edit: nothing is written.
        if (text == CellText(row, index.column())) return true;
        table_.CheckWritable();
    } catch (...) {
        return RefuseEdit(std::current_exception());
    }

    // Where an edited key column puts the record is known only afterwards:
    // the edit is announced as a change of the rows' order.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::exception_ptr failure;
    int movedTo = row;
    try {
        movedTo = static_cast<int>(table_.PostFieldText(static_cast<size_t>(row), field, ToUtf16(text)));
    } catch (...) {
        failure = std::current_exception();
    }
    reported_.clear();
    generation_ = table_.Generation();  // the table read anew is what the grid shows
    if (!failure) FollowMovedRow(row, movedTo);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (failure) {
        // Rolled back, refused because another program changed the record,
        // or the table closed itself: show it as it is now.
        Reload();
        const bool refused = RefuseEdit(failure);
        TellNotice();
        return refused;
    }
    TellNotice();
    emit dataChanged(this->index(movedTo, 0), this->index(movedTo, kColumnCount - 1));
    return true;
}
