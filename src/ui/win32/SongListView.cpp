#include "ui/win32/SongListView.h"

#include "app/ExceptionHandler.h"
#include "app/SystemTextComparer.h"
#include "compat/ComErrors.h"
#include "ui/win32/Win32Design.h"
#include "ui/win32/WindowDpi.h"
#include "ui/win32/WindowText.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr COLORREF kHeaderTextColor = RGB(0, 0, 0);

// Space between a header section's edge and its text or sort arrow.
constexpr int kHeaderPadding = 6;
// The sort arrow: a triangle this many pixels high, twice as wide.
constexpr int kArrowHeight = 4;

// Where the list view and its cell editor keep their grid.
constexpr const wchar_t* kViewProperty = L"Tessaline.SongListView";

// Messages the grid posts to its own list view, to act once the message in
// progress (a repaint, a change of focus) is over.
constexpr UINT kReportQueuedMessage = WM_APP + 0x161;  // unreadable cells to report
constexpr UINT kReloadMessage = WM_APP + 0x162;        // another program changed the table
constexpr UINT kCommitEditMessage = WM_APP + 0x163;    // the cell editor lost the focus (lParam: the editor)

void FillColor(HDC dc, const RECT& area, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &area, brush);
    DeleteObject(brush);
}

// A triangle pointing up or down with its base centred at `centreX`, drawn
// one line of pixels at a time.
void FillArrow(HDC dc, int centreX, int top, bool up, COLORREF color)
{
    for (int line = 0; line < kArrowHeight; ++line) {
        const int halfWidth = up ? line : kArrowHeight - 1 - line;
        FillColor(dc, RECT{centreX - halfWidth, top + line, centreX + halfWidth + 1, top + line + 1}, color);
    }
}

}  // namespace

SongListView::SongListView(HWND parent, int id, SongTable& table, KeptChanges& kept,
                           SongGridRecords::ErrorReporter report, SongGridRecords::InformationReporter inform)
    : parent_(parent),
      table_(table),
      records_(table, kept, report, std::move(inform), *this),
      report_(std::move(report)),
      compare_(SystemCaseInsensitiveComparer())
{
    INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    // A one-pixel border, as the Qt grid has: the designed columns then fill
    // the designed width exactly, with no scroll bar below them.
    handle_ = CreateWindowExW(0, WC_LISTVIEWW, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | WS_BORDER | LVS_REPORT |
                                  LVS_OWNERDATA | LVS_SHOWSELALWAYS | LVS_SINGLESEL,
                              0, 0, 0, 0, parent_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) OleCheck(HRESULT_FROM_WIN32(GetLastError()));
    const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_GRIDLINES;
    SendMessageW(handle_, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
    // Below the last row the grid shows the even rows' colour, as the Qt grid does.
    SendMessageW(handle_, LVM_SETBKCOLOR, 0, ToColorRef(kEvenRowColour));
    AddColumns();
    SetPropW(handle_, kViewProperty, this);
    baseListProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SongListView::ListProc)));
    SendMessageW(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(records_.Rows()), 0);
    CreateTip();
}

SongListView::~SongListView()
{
    CloseEdit();
    if (tip_) DestroyWindow(tip_);
    DropItalicFont();
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(baseListProc_));
    RemovePropW(handle_, kViewProperty);
    DestroyWindow(handle_);
}

void SongListView::AddColumns()
{
    for (int column = 0; column < SongGridRecords::kColumnCount; ++column) {
        const std::string name = SongGridRecords::ColumnName(column);
        std::wstring title(name.begin(), name.end());  // the names are ASCII
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_SUBITEM;
        header.pszText = title.data();
        header.iSubItem = column;
        SendMessageW(handle_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
    }
    SetDpi(DpiOfWindow(handle_));
}

void SongListView::SetDpi(UINT dpi)
{
    dpi_ = dpi;
    SetColumnWidths(FittedColumnWidths());
}

void SongListView::SetBounds(const RECT& bounds)
{
    MoveWindow(handle_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
    RefitColumns();
}

std::array<int, SongGridRecords::kColumnCount> SongListView::FittedColumnWidths() const
{
    std::array<int, SongGridRecords::kColumnCount> widths{};
    int total = 0;
    for (size_t column = 0; column < widths.size(); ++column) {
        widths[column] = ScaledToDpi(kColumnWidths[column], dpi_);
        total += widths[column];
    }
    // The room inside the border, whichever bars show now.
    RECT client{};
    GetClientRect(handle_, &client);
    const LONG style = GetWindowLongW(handle_, GWL_STYLE);
    const int sideBar = SystemMetricAtDpi(SM_CXVSCROLL, dpi_);
    const int width = client.right + ((style & WS_VSCROLL) ? sideBar : 0);
    const int height = client.bottom + ((style & WS_HSCROLL) ? SystemMetricAtDpi(SM_CYHSCROLL, dpi_) : 0);
    // Columns wider than the grid need the bar below whatever the rows do;
    // columns that fit it beside the side bar too need nothing.
    if (total > width || total <= width - sideBar || !RowsOverflow(ShownRowCount(), height)) return widths;
    widths.back() = std::max(widths.back() - (total - (width - sideBar)), 0);
    return widths;
}

bool SongListView::RowsOverflow(int rows, int height) const
{
    if (rows <= 0) return false;
    RECT row{};
    row.left = LVIR_BOUNDS;
    if (!SendMessageW(handle_, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row))) return false;
    RECT header{};
    HWND headerWindow = reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETHEADER, 0, 0));
    if (headerWindow && IsWindowVisible(headerWindow)) GetWindowRect(headerWindow, &header);
    const int64_t rowsHeight = static_cast<int64_t>(rows) * (row.bottom - row.top);
    return rowsHeight > height - (header.bottom - header.top);
}

void SongListView::SetColumnWidths(const std::array<int, SongGridRecords::kColumnCount>& widths)
{
    for (size_t column = 0; column < widths.size(); ++column)
        if (SendMessageW(handle_, LVM_GETCOLUMNWIDTH, column, 0) != widths[column])
            SendMessageW(handle_, LVM_SETCOLUMNWIDTH, column, widths[column]);
    fittedWidths_ = widths;
}

void SongListView::RefitColumns()
{
    for (size_t column = 0; column < fittedWidths_.size(); ++column)
        if (SendMessageW(handle_, LVM_GETCOLUMNWIDTH, column, 0) != fittedWidths_[column]) return;
    SetColumnWidths(FittedColumnWidths());
}

// ---- What the list view shows -------------------------------------------

int SongListView::ShownRowCount() const { return static_cast<int>(SendMessageW(handle_, LVM_GETITEMCOUNT, 0, 0)); }

size_t SongListView::GridRowOfShownRow(int shownRow) const
{
    return order_.empty() ? static_cast<size_t>(shownRow) : order_.at(static_cast<size_t>(shownRow));
}

int SongListView::ShownRowOfGridRow(size_t gridRow) const
{
    if (order_.empty()) return static_cast<int>(gridRow);
    const auto shown = std::find(order_.begin(), order_.end(), gridRow);
    return shown == order_.end() ? -1 : static_cast<int>(shown - order_.begin());
}

std::wstring SongListView::ShownText(int shownRow, int column) const
{
    // Asked of the list view, which asks the grid as it does when drawing.
    std::wstring text(1024, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text.data();
    item.cchTextMax = static_cast<int>(text.size());
    const auto length =
        SendMessageW(handle_, LVM_GETITEMTEXTW, static_cast<WPARAM>(shownRow), reinterpret_cast<LPARAM>(&item));
    text.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
    return text;
}

int SongListView::FocusedShownRow() const
{
    return static_cast<int>(SendMessageW(handle_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

void SongListView::FocusShownRow(int shownRow)
{
    if (shownRow < 0 || shownRow >= ShownRowCount()) return;
    LVITEMW state{};
    state.stateMask = LVIS_FOCUSED | LVIS_SELECTED;
    state.state = LVIS_FOCUSED | LVIS_SELECTED;
    SendMessageW(handle_, LVM_SETITEMSTATE, static_cast<WPARAM>(shownRow), reinterpret_cast<LPARAM>(&state));
    SendMessageW(handle_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(shownRow), FALSE);
}

void SongListView::FocusGridRow(size_t gridRow) { FocusShownRow(ShownRowOfGridRow(gridRow)); }

void SongListView::FocusRecord(size_t record)
{
    // A record deleted for the song files has no row; no other row stands
    // for it.
    const int gridRow = records_.RowOf(record);
    if (gridRow >= 0) FocusGridRow(static_cast<size_t>(gridRow));
}

std::u16string SongListView::ReadCell(size_t gridRow, int column)
{
    const int row = static_cast<int>(gridRow);
    if (!records_.Readable(row)) return {};
    try {
        std::u16string text = records_.CellText(row, column);
        FollowOtherPrograms();
        return text;
    } catch (const std::exception& error) {
        ReportUnreadable(gridRow, column, error);
        return {};
    }
}

void SongListView::ReportUnreadable(size_t gridRow, int column, const std::exception& error)
{
    if (!reported_.insert({gridRow, column}).second) return;
    // Cells are read while the list view paints: the error box waits until
    // painting is over.
    queuedReports_.push_back(error.what());
    PostMessageW(handle_, kReportQueuedMessage, 0, 0);
}

void SongListView::ReportQueued()
{
    for (const std::string& message : std::exchange(queuedReports_, {})) report_(std::runtime_error(message));
}

void SongListView::FollowOtherPrograms()
{
    if (reloadQueued_ || !records_.ChangedElsewhere()) return;
    // Another program changed the table: the rows shown may have moved or
    // gone. The grid shows it anew once painting is over.
    reloadQueued_ = true;
    PostMessageW(handle_, kReloadMessage, 0, 0);
}

void SongListView::FillDisplayInfo(NMLVDISPINFOW& info)
{
    LVITEMW& item = info.item;
    if (!(item.mask & LVIF_TEXT) || item.iItem < 0 || item.iItem >= ShownRowCount()) return;
    if (item.iSubItem < 0 || item.iSubItem >= SongGridRecords::kColumnCount) return;
    const std::u16string text = ReadCell(GridRowOfShownRow(item.iItem), item.iSubItem);
    // The list view reads the text from the grid's buffer before it asks again.
    displayText_.assign(text.begin(), text.end());
    item.pszText = displayText_.data();
}

// ---- Notifications and the list view's messages ------------------------

bool SongListView::HandleNotify(const NMHDR& header, LRESULT& result)
{
    if (header.hwndFrom != handle_) return false;
    // The notification structures are the sender's to be filled in: the
    // header is their first member.
    auto* notification = const_cast<NMHDR*>(&header);
    bool handled = true;
    Guarded([&] {
        switch (header.code) {
        case LVN_GETDISPINFOW:
            FillDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(notification));
            result = 0;
            break;
        case NM_CUSTOMDRAW: result = CustomDrawRow(*reinterpret_cast<NMLVCUSTOMDRAW*>(notification)); break;
        case LVN_COLUMNCLICK:
            SortByColumn(reinterpret_cast<const NMLISTVIEW*>(notification)->iSubItem);
            result = 0;
            break;
        case LVN_ODFINDITEMW:
            result = -1;  // typing edits instead (ListMessage's WM_CHAR)
            break;
        case NM_CLICK:
        case NM_DBLCLK: {
            int row = -1, column = 0;
            if (CellAt(reinterpret_cast<const NMITEMACTIVATE*>(notification)->ptAction, row, column)) {
                currentColumn_ = column;
                if (header.code == NM_DBLCLK) EditCell(row, column);
            }
            result = 0;
            break;
        }
        default: handled = false;
        }
    });
    return handled;
}

bool SongListView::CellAt(POINT point, int& shownRow, int& column) const
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    shownRow = static_cast<int>(SendMessageW(handle_, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    column = hit.iSubItem;
    return shownRow >= 0 && column >= 0 && column < SongGridRecords::kColumnCount;
}

LRESULT SongListView::CustomDrawRow(NMLVCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // A pass of its own for each cell would lock and check the table's
        // files some sixty times a repaint.
        if (!paintPass_) paintPass_.emplace(table_);
        return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_POSTPAINT: paintPass_.reset(); return CDRF_DODEFAULT;
    case CDDS_ITEMPREPAINT:
        draw.clrTextBk = draw.nmcd.dwItemSpec % 2 == 0 ? ToColorRef(kEvenRowColour) : ToColorRef(kOddRowColour);
        return CDRF_NEWFONT | CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
        draw.clrTextBk = draw.nmcd.dwItemSpec % 2 == 0 ? ToColorRef(kEvenRowColour) : ToColorRef(kOddRowColour);
        // The font chosen for a cell stays in the device context for the
        // next one: every cell chooses its own.
        const int shownRow = static_cast<int>(draw.nmcd.dwItemSpec);
        const bool kept = shownRow >= 0 && shownRow < ShownRowCount() && draw.iSubItem >= 0 &&
                          draw.iSubItem < SongGridRecords::kColumnCount &&
                          !records_.KeptChangeTip(static_cast<int>(GridRowOfShownRow(shownRow)), draw.iSubItem).empty();
        HFONT font = kept ? ItalicFont() : reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
        if (font) SelectObject(draw.nmcd.hdc, font);
        return CDRF_NEWFONT;
    }
    default: return CDRF_DODEFAULT;
    }
}

HFONT SongListView::ItalicFont()
{
    if (italicFont_) return italicFont_;
    auto font = reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0));
    if (!font) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW italic{};
    if (GetObjectW(font, sizeof(italic), &italic) != sizeof(italic)) return nullptr;
    italic.lfItalic = TRUE;
    italicFont_ = CreateFontIndirectW(&italic);
    return italicFont_;
}

void SongListView::DropItalicFont()
{
    if (italicFont_) DeleteObject(italicFont_);
    italicFont_ = nullptr;
}

// ---- The kept cells' tip ---------------------------------------------------

void SongListView::CreateTip()
{
    tip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                           CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
    if (!tip_) return;  // the grid works without its tips
    // One tool, moved to the cell under the mouse.
    TTTOOLINFOW tool = TipTool();
    tool.lpszText = tipText_.data();
    SendMessageW(tip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

TTTOOLINFOW SongListView::TipTool() const
{
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;  // the size every version of the common controls takes
    tool.hwnd = handle_;
    tool.uId = 0;
    return tool;
}

void SongListView::TrackTip(POINT point)
{
    if (!tip_) return;
    int shownRow = -1, column = -1;
    if (!CellAt(point, shownRow, column)) shownRow = column = -1;
    if (shownRow == tipRow_ && column == tipColumn_) return;
    tipRow_ = shownRow;
    tipColumn_ = column;
    // A tip still showing belongs to the cell the mouse left.
    SendMessageW(tip_, TTM_POP, 0, 0);
    TTTOOLINFOW tool = TipTool();
    if (shownRow >= 0) {
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_BOUNDS;
        SendMessageW(handle_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(shownRow), reinterpret_cast<LPARAM>(&cell));
        tool.rect = cell;
        SendMessageW(tip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // An empty text shows no tip.
    const std::string text =
        shownRow >= 0 ? records_.KeptChangeTip(static_cast<int>(GridRowOfShownRow(shownRow)), column) : std::string();
    tipText_ = Wide(text);
    tool.lpszText = tipText_.data();
    SendMessageW(tip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

LRESULT SongListView::CustomDrawHeader(const NMCUSTOMDRAW& draw) const
{
    switch (draw.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPREPAINT: PaintHeaderItem(draw); return CDRF_SKIPDEFAULT;
    case CDDS_POSTPAINT: {
        // Right of the last section the header is drawn by the system: the
        // header colour there too.
        HWND header = reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETHEADER, 0, 0));
        RECT rest = draw.rc, last{};
        const int sections = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
        if (sections > 0 &&
            SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(sections - 1), reinterpret_cast<LPARAM>(&last)))
            rest.left = last.right;
        if (rest.left < rest.right) FillColor(draw.hdc, rest, ToColorRef(kHeaderColour));
        return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
    }
}

void SongListView::PaintHeaderItem(const NMCUSTOMDRAW& draw) const
{
    // Drawn flat in EasyWorship's header colour, whatever the theme draws.
    HWND header = draw.hdr.hwndFrom;
    const RECT& area = draw.rc;
    FillColor(draw.hdc, area, ToColorRef(kHeaderColour));
    FillColor(draw.hdc, RECT{area.right - 1, area.top, area.right, area.bottom}, ToColorRef(kHeaderLineColour));
    FillColor(draw.hdc, RECT{area.left, area.bottom - 1, area.right, area.bottom}, ToColorRef(kHeaderLineColour));

    wchar_t text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(header, HDM_GETITEMW, draw.dwItemSpec, reinterpret_cast<LPARAM>(&item));

    RECT textArea{area.left + kHeaderPadding, area.top, area.right - kHeaderPadding, area.bottom};
    if (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) {
        const int centreX = area.right - kHeaderPadding - kArrowHeight;
        const int top = (area.top + area.bottom - kArrowHeight) / 2;
        FillArrow(draw.hdc, centreX, top, (item.fmt & HDF_SORTUP) != 0, kHeaderTextColor);
        textArea.right = centreX - kArrowHeight - kHeaderPadding;
    }
    HGDIOBJ font = SelectObject(draw.hdc, reinterpret_cast<HGDIOBJ>(SendMessageW(header, WM_GETFONT, 0, 0)));
    SetBkMode(draw.hdc, TRANSPARENT);
    SetTextColor(draw.hdc, kHeaderTextColor);
    DrawTextW(draw.hdc, text, -1, &textArea, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(draw.hdc, font);
}

bool SongListView::ListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_NOTIFY: {
        // The header tells its parent, the list view, how it wants drawing.
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.code != NM_CUSTOMDRAW ||
            header.hwndFrom != reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETHEADER, 0, 0)))
            return false;
        result = CustomDrawHeader(*reinterpret_cast<const NMCUSTOMDRAW*>(lParam));
        return true;
    }
    case WM_KEYDOWN:
        if ((wParam == VK_DELETE && GetKeyState(VK_CONTROL) < 0) || wParam == VK_F2) {
            KeyDown(wParam);
            result = 0;
            return true;
        }
        return false;
    case WM_CHAR:
        // Typing starts editing the current cell with what was typed, as in
        // the Qt grid (instead of the list view's search by first letters).
        if (wParam >= L' ' && wParam != 0x7F && GetKeyState(VK_CONTROL) >= 0 && FocusedShownRow() >= 0) {
            EditCell(FocusedShownRow(), currentColumn_);
            if (edit_ != nullptr) SendMessageW(edit_, WM_CHAR, wParam, lParam);
            result = 0;
            return true;
        }
        return false;
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
        // The editor stays where the cell was: post it before the cells move.
        PostPendingEdit();
        tipRow_ = tipColumn_ = -1;
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (message == WM_MOUSEMOVE) TrackTip(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (tip_) {
            MSG relayed{handle_, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
            SendMessageW(tip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        return false;
    case WM_SETFONT:
        // The italics follow the list's new font (another DPI).
        DropItalicFont();
        return false;
    case kReportQueuedMessage: ReportQueued(); return true;
    case kReloadMessage:
        if (reloadQueued_) Reload();
        return true;
    case kCommitEditMessage:
        // Unless the editor has the focus back (or is gone already).
        if (edit_ != nullptr && edit_ == reinterpret_cast<HWND>(lParam) && GetFocus() != edit_) PostPendingEdit();
        return true;
    default: return false;
    }
}

void SongListView::KeyDown(WPARAM key)
{
    const int focused = FocusedShownRow();
    if (focused < 0) return;
    // Only Ctrl+Del deletes, and only by asking the window, which confirms.
    if (key == VK_DELETE) {
        if (OnDeleteKey) OnDeleteKey(focused);
    } else {
        EditCell(focused, currentColumn_);
    }
}

LRESULT CALLBACK SongListView::ListProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = static_cast<SongListView*>(GetPropW(window, kViewProperty));
    if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    LRESULT result = 0;
    bool handled = false;
    Guarded([&] { handled = view->ListMessage(message, wParam, lParam, result); });
    return handled ? result : CallWindowProcW(view->baseListProc_, window, message, wParam, lParam);
}

// ---- Editing ---------------------------------------------------------------

void SongListView::EditCell(int shownRow, int column)
{
    if (column < 0 || column >= SongGridRecords::kColumnCount || !records_.Bound(column)) return;
    // One editor at a time; posting the open one may change the rows.
    if (!PostPendingEdit() || shownRow < 0 || shownRow >= ShownRowCount()) return;
    const size_t gridRow = GridRowOfShownRow(shownRow);
    if (!records_.Readable(static_cast<int>(gridRow))) return;
    FocusShownRow(shownRow);

    RECT cell{};
    cell.top = column;
    cell.left = LVIR_LABEL;
    SendMessageW(handle_, LVM_GETSUBITEMRECT, static_cast<WPARAM>(shownRow), reinterpret_cast<LPARAM>(&cell));
    const std::u16string text = ReadCell(gridRow, column);
    edit_ = CreateWindowExW(0, L"EDIT", Wide(text).c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL,
                            cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top, handle_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (!edit_) OleCheck(HRESULT_FROM_WIN32(GetLastError()));
    editRow_ = gridRow;
    editColumn_ = column;
    currentColumn_ = column;
    SendMessageW(edit_, WM_SETFONT, static_cast<WPARAM>(SendMessageW(handle_, WM_GETFONT, 0, 0)), FALSE);
    SendMessageW(edit_, EM_LIMITTEXT, static_cast<WPARAM>(records_.FieldWidth(column)), 0);
    SetPropW(edit_, kViewProperty, this);
    baseEditProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(edit_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SongListView::EditProc)));
    SendMessageW(edit_, EM_SETSEL, 0, -1);
    SetFocus(edit_);
}

bool SongListView::PostPendingEdit()
{
    if (edit_ == nullptr) return true;
    const std::u16string text = Utf16(WindowText(edit_));
    const size_t gridRow = editRow_;
    const int column = editColumn_;
    // Closed first: what the post reports (an error box) takes the focus.
    CloseEdit();
    return records_.PostEdit(static_cast<int>(gridRow), column, text);
}

void SongListView::CloseEdit()
{
    HWND edit = std::exchange(edit_, nullptr);
    if (edit == nullptr) return;
    if (GetFocus() == edit) SetFocus(handle_);
    DestroyWindow(edit);
}

LRESULT CALLBACK SongListView::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* view = static_cast<SongListView*>(GetPropW(window, kViewProperty));
    if (view == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    const WNDPROC base = view->baseEditProc_;
    switch (message) {
    case WM_GETDLGCODE:
        // Enter and Escape are the editor's, not a dialog's.
        return CallWindowProcW(base, window, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN) {
            Guarded([&] { view->PostPendingEdit(); });
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            view->CloseEdit();
            return 0;
        }
        break;
    case WM_CHAR:
        // Their characters would only beep.
        if (wParam == L'\r' || wParam == VK_ESCAPE) return 0;
        break;
    case WM_KILLFOCUS:
        // Posted once the change of focus is over: an error box must not
        // open in the middle of it.
        if (view->edit_ == window) PostMessageW(view->handle_, kCommitEditMessage, 0, reinterpret_cast<LPARAM>(window));
        break;
    case WM_NCDESTROY: RemovePropW(window, kViewProperty); break;
    default: break;
    }
    return CallWindowProcW(base, window, message, wParam, lParam);
}

// ---- Sorting ---------------------------------------------------------------

void SongListView::SortByColumn(int column)
{
    if (column < 0 || column >= SongGridRecords::kColumnCount) return;
    PostPendingEdit();
    sortDescending_ = column == sortColumn_ && !sortDescending_;
    sortColumn_ = column;
    const int focused = FocusedShownRow();
    const bool hadFocus = focused >= 0 && focused < ShownRowCount();
    const size_t focusedRow = hadFocus ? GridRowOfShownRow(focused) : 0;
    SortRows();
    ShowSortArrow();
    if (hadFocus) FocusGridRow(focusedRow);
    InvalidateRect(handle_, nullptr, TRUE);
}

void SongListView::SortRows()
{
    order_.clear();
    if (sortColumn_ < 0) return;
    order_ = records_.SortedRows(sortColumn_, sortDescending_, compare_,
                                 [this](int row, int column) { return ReadCell(static_cast<size_t>(row), column); });
}

void SongListView::ShowSortArrow() const
{
    HWND header = reinterpret_cast<HWND>(SendMessageW(handle_, LVM_GETHEADER, 0, 0));
    for (int column = 0; column < SongGridRecords::kColumnCount; ++column) {
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
        if (column == sortColumn_) item.fmt |= sortDescending_ ? HDF_SORTDOWN : HDF_SORTUP;
        SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
    }
}

// ---- Changes of the table --------------------------------------------------

void SongListView::Reload() { records_.Reload(); }

bool SongListView::DeleteShownRow(int shownRow)
{
    if (shownRow < 0 || shownRow >= ShownRowCount()) return false;
    return records_.DeleteRecord(static_cast<int>(GridRowOfShownRow(shownRow)));
}

void SongListView::BeginReset()
{
    // The cell being edited may be gone afterwards.
    CloseEdit();
}

void SongListView::EndReset()
{
    reported_.clear();
    reloadQueued_ = false;
    tipRow_ = tipColumn_ = -1;
    SortRows();
    SendMessageW(handle_, LVM_SETITEMCOUNT, static_cast<WPARAM>(records_.Rows()), 0);
    RefitColumns();
    InvalidateRect(handle_, nullptr, TRUE);
}

void SongListView::BeginReorder() {}

void SongListView::EndReorder(int /*from*/, int to)
{
    reported_.clear();
    // A sorted grid places the edited record by its new text.
    SortRows();
    if (records_.Readable(to)) FocusGridRow(static_cast<size_t>(to));
    InvalidateRect(handle_, nullptr, TRUE);
}

void SongListView::RowChanged(int /*row*/)
{
    // The cell under the mouse may have become kept, or stopped being.
    tipRow_ = tipColumn_ = -1;
    InvalidateRect(handle_, nullptr, TRUE);
}
