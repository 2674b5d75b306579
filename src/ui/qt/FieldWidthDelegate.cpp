/*
 * Caps the text typed into a grid cell at the bound field's width by setting the line edit's
 * maximum length from kFieldWidthRole.
 */
#include "ui/qt/FieldWidthDelegate.h"

#include "ui/qt/SongGridModel.h"

#include <QLineEdit>

QWidget* FieldWidthDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    const int width = index.data(SongGridModel::kFieldWidthRole).toInt();
    // A missing role (toInt gives 0), a width of zero or less, or an editor that is not a
    // QLineEdit leaves the editor unlimited.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line != nullptr && width > 0) line->setMaxLength(width);
    return editor;
}
