// SongsGrid on Windows: the common controls' list view in owner-data mode
// (LVS_OWNERDATA), over SongGridRecords. The list view asks for the cells it
// draws, so a table of any size shows at once and nothing is copied.
//
// Whole-row selection, the three columns headed by their table column's name
// at their designed widths, EasyWorship's row and header colours (custom
// draw), in-place editing of every bound cell with the field's width as the
// limit, sorting by a clicked header (the user's locale order, without regard
// to case; a second click reverses it), and Ctrl+Del for the focused row.
// Errors go to the reporter the grid was given (the window's error box).
#pragma once

#include "app/SongGridRecords.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <vector>

class SongTable;

class SongListView : private SongGridRecords::Listener {
public:
    // The list view is a child of `parent` with control id `id`; its
    // notifications come to the parent, which hands them to HandleNotify.
    SongListView(HWND parent, int id, SongTable& table, SongGridRecords::ErrorReporter report);
    ~SongListView() override;
    SongListView(const SongListView&) = delete;
    SongListView& operator=(const SongListView&) = delete;

    HWND Handle() const { return handle_; }
    void SetBounds(const RECT& bounds);

    // The parent's WM_NOTIFY for this control; returns true when handled,
    // with the message's result in `result`.
    bool HandleNotify(const NMHDR& header, LRESULT& result);

    // Binds the columns again and shows the table as it is now.
    void Reload();
    // Commits the cell edit in progress, if any; false when the table
    // refused it (the refusal has been reported).
    bool PostPendingEdit();
    // Deletes the record shown at `shownRow`; returns whether it went.
    bool DeleteShownRow(int shownRow);
    int ShownRowCount() const;
    void FocusShownRow(int shownRow);
    // Focuses the row showing table record `record` and scrolls it into view.
    void FocusRecord(size_t record);
    // The focused row as shown, -1 when none.
    int FocusedShownRow() const;
    // The table record shown at `shownRow`.
    size_t RecordOfShownRow(int shownRow) const;
    // The text shown in a cell, as the list view draws it (UTF-16).
    std::wstring ShownText(int shownRow, int column) const;

    // Starts editing a cell in place, as a double click or F2 does; Enter
    // posts the edit, Escape drops it.
    void EditCell(int shownRow, int column);
    // Sorts by `column` as a click on its header does.
    void SortByColumn(int column);

    SongGridRecords& Records() { return records_; }

    // Raised by Ctrl+Del with the focused row.
    std::function<void(int shownRow)> OnDeleteKey;

private:
    // SongGridRecords::Listener.
    void BeginReset() override;
    void EndReset() override;
    void BeginReorder() override;
    void EndReorder(int from, int to) override;
    void RowChanged(int row) override;

    HWND parent_;
    HWND handle_ = nullptr;
    SongGridRecords records_;
    // Shown row -> table record; empty while the rows are in table order.
    std::vector<size_t> order_;
};
