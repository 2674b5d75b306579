/*
 * A table view of whole rows, one selected at a time, edited in place by double click, F2, typing
 * or a click on the selected cell, with fixed row and header colours. setModel drops any sort, so
 * rows show in the model's order. PostPendingEdit lets callers push an open editor's text into the
 * model before they act. Ctrl+Del is consumed here and handed to OnDeleteKey.
 */
#include "ui/qt/SongGrid.h"

#include "app/ExceptionHandler.h"
#include "ui/qt/FieldWidthDelegate.h"
#include "ui/qt/QtDesign.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPalette>

SongGrid::SongGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new FieldWidthDelegate(this));
    setWordWrap(false);
    setAlternatingRowColors(true);
    QPalette colors = palette();
    colors.setColor(QPalette::Base, ToQt(kEvenRowColour));
    colors.setColor(QPalette::AlternateBase, ToQt(kOddRowColour));
    setPalette(colors);

    // The header drawn flat in its own colour, whatever the desktop theme says.
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; border: none;"
                       " border-right: 1px solid %2; border-bottom: 1px solid %2; padding: 2px 4px; }")
            .arg(ToQt(kHeaderColour).name(), ToQt(kHeaderLineColour).name()));
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    setSortingEnabled(true);
    verticalHeader()->hide();
    // Row height follows the font: a 16-pixel line gives 22-pixel rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
}

void SongGrid::setModel(QAbstractItemModel* model)
{
    QTableView::setModel(model);
    // A new model comes sorted by the header's first column: back to the
    // model's own order, the table order.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // For a sort proxy, sort(-1) restores the source order; clearing the indicator alone would
    // leave the rows as last sorted.
    if (model != nullptr) model->sort(-1);
}

void SongGrid::PostPendingEdit()
{
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = indexWidget(currentIndex());
    if (editor == nullptr) return;
    commitData(editor);
    // Commit comes first: closing with NoHint does not commit, so the typed text would be lost.
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void SongGrid::keyPressEvent(QKeyEvent* event)
{
    // The key is accepted even with no handler or no current row, so the base view never acts on
    // it.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        if (OnDeleteKey && currentIndex().isValid()) Guarded([&] { OnDeleteKey(currentIndex().row()); });
        return;
    }
    QTableView::keyPressEvent(event);
}
