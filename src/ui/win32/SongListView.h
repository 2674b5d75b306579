// The song grid on Windows: the common controls' list view in owner-data mode
// (LVS_OWNERDATA), over SongGridRecords. The list view asks for the cells it
// draws, so a table of any size shows at once and nothing is copied.
//
// Whole-row selection, the three columns headed by their table column's name
// at their designed widths (the last one narrower by the scroll bar beside
// the rows while that bar shows, so that none shows below), EasyWorship's
// row and header colours (custom draw), in-place editing of every bound cell
// with the field's width as the limit, sorting by a clicked header (the user's locale order, without regard
// to case; a second click reverses it), and Ctrl+Del for the focused row.
// A cell whose value is kept for the song files only (KeptChanges.h) is drawn
// in italics, and its tip says what EasyWorship keeps.
// Errors go to the reporter the grid was given (the window's error box).
//
// Three kinds of row number meet here: the list view's shown row (in the
// order of the sorted column), SongGridRecords' grid row (table order, rows
// deleted for the song files left out) and the table's record. Only the
// window's logic speaks of table records (FocusRecord).
#pragma once

#include "app/SongGridRecords.h"
#include "library/SongTable.h"

#include <windows.h>

#include <commctrl.h>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

class SongListView : private SongGridRecords::Listener {
public:
    // The list view is a child of `parent` with control id `id`; its
    // notifications come to the parent, which hands them to HandleNotify.
    SongListView(HWND parent, int id, SongTable& table, KeptChanges& kept, SongGridRecords::ErrorReporter report,
                 SongGridRecords::InformationReporter inform);
    ~SongListView() override;
    SongListView(const SongListView&) = delete;
    SongListView& operator=(const SongListView&) = delete;

    HWND Handle() const { return handle_; }
    void SetBounds(const RECT& bounds);
    // Gives the columns their designed widths at `dpi` (the window moved to
    // a monitor of another DPI); widths the user dragged are not kept.
    void SetDpi(UINT dpi);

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
    // Focuses the row showing table record `record` and scrolls it into view;
    // a record the grid does not show (deleted for the song files) leaves
    // the focus where it is.
    void FocusRecord(size_t record);
    // The focused row as shown, -1 when none.
    int FocusedShownRow() const;
    // The grid row (SongGridRecords') shown at `shownRow`.
    size_t GridRowOfShownRow(int shownRow) const;
    // The text shown in a cell, as the list view draws it (UTF-16).
    std::wstring ShownText(int shownRow, int column) const;

    // Starts editing a cell in place, as a double click or F2 does (typing
    // in the grid starts it too, with what was typed); Enter or leaving the
    // cell posts the edit, Escape drops it. A column the table lacks is not
    // edited.
    void EditCell(int shownRow, int column);
    // Sorts by `column` as a click on its header does.
    void SortByColumn(int column);

    SongGridRecords& Records() { return records_; }
    // The tip window of the cells whose values are kept for the song files.
    HWND TipHandle() const { return tip_; }

    // Raised by Ctrl+Del with the focused row.
    std::function<void(int shownRow)> OnDeleteKey;

private:
    // SongGridRecords::Listener.
    void BeginReset() override;
    void EndReset() override;
    void BeginReorder() override;
    void EndReorder(int from, int to) override;
    void RowChanged(int row) override;

    void AddColumns();
    // The list view's own messages and its header's notifications; true
    // when handled, with the result in `result`.
    bool ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void KeyDown(WPARAM key);
    LRESULT CustomDrawRow(NMLVCUSTOMDRAW& draw);
    // The list's font in italics, made at its first use for the list's
    // font of the time.
    HFONT ItalicFont();
    void DropItalicFont();
    // The tip follows the cell under the mouse: its text is the cell's
    // KeptChangeTip, none for any other cell.
    void CreateTip();
    void TrackTip(POINT point);
    // The one tool of the tip, without its text and place.
    TTTOOLINFOW TipTool() const;
    LRESULT CustomDrawHeader(const NMCUSTOMDRAW& draw) const;
    void PaintHeaderItem(const NMCUSTOMDRAW& draw) const;
    void FillDisplayInfo(NMLVDISPINFOW& info);
    // The cell at a point of the list view's client area; false when none.
    bool CellAt(POINT point, int& shownRow, int& column) const;

    // A cell's text for showing or sorting: empty when the grid row cannot
    // be read, whose error is reported once, after painting.
    std::u16string ReadCell(size_t gridRow, int column);
    void ReportUnreadable(size_t gridRow, int column, const std::exception& error);
    void FollowOtherPrograms();
    void ReportQueued();

    // Rebuilds order_ by the sorted column (table order when none), each of
    // its cells read once.
    void SortRows();
    void ShowSortArrow() const;
    int ShownRowOfGridRow(size_t gridRow) const;
    void FocusGridRow(size_t gridRow);

    // Closes the cell editor without posting it.
    void CloseEdit();

    // The designed widths at the grid's DPI, fitted to the grid: while the
    // rows need the scroll bar beside them, the last column gives up what
    // that bar covers, so that no bar shows below columns that fit the grid.
    std::array<int, SongGridRecords::kColumnCount> FittedColumnWidths() const;
    // Whether `rows` rows overflow a grid whose room inside its border is
    // `height` pixels high.
    bool RowsOverflow(int rows, int height) const;
    void SetColumnWidths(const std::array<int, SongGridRecords::kColumnCount>& widths);
    // After the grid's size or rows changed: fits the columns again, unless
    // the user dragged one since they were last fitted.
    void RefitColumns();

    static LRESULT CALLBACK ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_;
    HWND handle_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // The widths the columns were last given, to tell them from the user's.
    std::array<int, SongGridRecords::kColumnCount> fittedWidths_{};
    SongTable& table_;
    SongGridRecords records_;
    SongGridRecords::ErrorReporter report_;
    // A header click's order: the user's locale order, without regard to case.
    TextComparer compare_;
    WNDPROC baseListProc_ = nullptr;
    // Shown row -> grid row; empty while the rows are in table order.
    std::vector<size_t> order_;
    int sortColumn_ = -1;  // none: table order
    bool sortDescending_ = false;

    // The cell editor, when one is open, and the cell it edits.
    HWND edit_ = nullptr;
    WNDPROC baseEditProc_ = nullptr;
    size_t editRow_ = 0;  // a grid row
    int editColumn_ = 0;
    // The column F2 edits: the one last clicked or edited.
    int currentColumn_ = 0;

    // The cells of one repaint are read in one pass over the table.
    std::optional<SongTable::ReadPass> paintPass_;
    // The text handed to the list view for the cell it asked for last.
    std::wstring displayText_;
    HFONT italicFont_ = nullptr;
    // The tip, with the cell it was last given for (-1: none).
    HWND tip_ = nullptr;
    int tipRow_ = -1, tipColumn_ = -1;
    std::wstring tipText_;
    // A cell that cannot be read is reported once, not at every repaint.
    std::set<std::pair<size_t, int>> reported_;
    std::vector<std::string> queuedReports_;
    bool reloadQueued_ = false;
};
