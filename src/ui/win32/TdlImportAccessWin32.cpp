#include "ui/win32/TdlImportAccessWin32.h"

#include "app/ErrorBox.h"
#include "app/ExceptionHandler.h"
#include "app/Version.h"
#include "app/WindowTexts.h"
#include "text/CodePageNames.h"
#include "ui/win32/ACEditWin32.h"
#include "ui/win32/FoundLibrariesMenu.h"
#include "ui/win32/ReportWindow.h"
#include "ui/win32/Resources.h"
#include "ui/win32/SongListView.h"
#include "ui/win32/Win32Design.h"
#include "ui/win32/WindowDpi.h"
#include "ui/win32/WindowText.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <stdexcept>
#include <vector>

namespace {

// The window object, on the toolbar it subclasses.
constexpr const wchar_t* kWindowProperty = L"Tessaline.MainWindow";

// How many paint messages a run's progress lets through at most: each
// validates its window, and a window that did not would keep the run here.
constexpr int kPaintsPerProgress = 64;

// How many pages the code page chooser's list shows at once.
constexpr int kCodePageListItems = 12;

// The fonts' faces; their height is the design's kFontPixels.
constexpr const wchar_t* kWindowFontName = L"MS Sans Serif";
constexpr const wchar_t* kToolbarFontName = L"Tahoma";

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// WS_EX_CONTROLPARENT: Tab moves among the controls as in a dialog.
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// WM_DPICHANGED, for headers older than Windows 8.1's.
constexpr UINT kDpiChangedMessage = 0x02E0;

// The frame around a client area of `size` at `dpi`.
SIZE FrameSize(SIZE client, UINT dpi)
{
    using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = SystemFunction<AdjustForDpiFunction>(L"user32.dll", "AdjustWindowRectExForDpi");
    RECT frame{0, 0, client.cx, client.cy};
    if (!adjustForDpi || !adjustForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi))
        AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// `frame` moved, and shrunk where it must, into `area`: at a high DPI the
// designed size and place run off a small screen.
RECT FittedInto(const RECT& frame, const RECT& area)
{
    const LONG width = std::min(frame.right - frame.left, area.right - area.left);
    const LONG height = std::min(frame.bottom - frame.top, area.bottom - area.top);
    const LONG left = std::clamp(frame.left, area.left, area.right - width);
    const LONG top = std::clamp(frame.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

// Keeps the window inside the work area of the monitor it is on (the screen
// without the taskbar).
void FitToWorkArea(HWND window)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return;
    RECT frame;
    GetWindowRect(window, &frame);
    const RECT fitted = FittedInto(frame, monitor.rcWork);
    if (!EqualRect(&fitted, &frame))
        SetWindowPos(window, nullptr, fitted.left, fitted.top, fitted.right - fitted.left, fitted.bottom - fitted.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
}

HFONT MakeFont(const wchar_t* face, int pixels, int weight)
{
    return CreateFontW(-pixels, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face);
}

HMENU IdOf(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

SIZE TextExtent(HWND window, HFONT font, const std::wstring& text)
{
    HDC dc = GetDC(window);
    const HGDIOBJ old = SelectObject(dc, font);
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size;
}

// The run summary's text for a control `width` wide: the headline, shortened
// with "\u2026" where it would push its "Details..." link out of sight (a
// run that met much has a long one, and the toolbar's buttons take their share
// of the row), then the link.
std::wstring RunSummaryText(HWND control, HFONT font, const std::wstring& headline, int width)
{
    const std::wstring link = Wide(kRunSummaryLink);
    const int room = width - TextExtent(control, font, L" " + link).cx;
    std::wstring shown = headline;
    if (TextExtent(control, font, shown).cx > room) {
        size_t fits = 0, tooLong = headline.size();  // the longest prefix that fits, found by halving
        while (tooLong - fits > 1) {
            const size_t middle = (fits + tooLong) / 2;
            if (TextExtent(control, font, headline.substr(0, middle) + L"\u2026").cx <= room)
                fits = middle;
            else
                tooLong = middle;
        }
        shown = headline.substr(0, fits) + L"\u2026";
    }
    return shown + L" <a>" + link + L"</a>";
}

void DeleteFont(HFONT& font)
{
    if (font) DeleteObject(font);
    font = nullptr;
}

// A window text in UTF-16 that lives as long as the program: the toolbar
// keeps the pointers its buttons and tips are given.
wchar_t* LastingText(const char* utf8)
{
    static std::map<const char*, std::wstring> texts;
    return texts.try_emplace(utf8, Wide(utf8)).first->second.data();
}

void RegisterMainWindowClass(HINSTANCE instance, WNDPROC procedure)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(instance, kMainWindowClass, &windowClass)) return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kMainWindowClass;
    if (!RegisterClassExW(&windowClass)) throw std::runtime_error("The main window's class cannot be registered");
}

}  // namespace

TdlImportAccessWin32::TdlImportAccessWin32(Env& env)
    : TdlImportAccessWin32(env, std::make_unique<SongLibrary>("Table1", env), SystemWindowDialogs(env))
{
}

TdlImportAccessWin32::TdlImportAccessWin32(Env& env, std::unique_ptr<SongLibrary> songsToShow,
                                           WindowDialogsWin32 dialogsToUse, int systemCodePage)
    : logic(*this, env, std::move(songsToShow), systemCodePage),
      songs(logic.Songs()),
      dialogs(std::move(dialogsToUse)),
      env_(env)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterMainWindowClass(instance, WindowProc);
    const SIZE frame = FrameSize({kClientSize.width, kClientSize.height}, USER_DEFAULT_SCREEN_DPI);
    handle_ = CreateWindowExW(kWindowExStyle, kMainWindowClass, Wide(kVersionText).c_str(), kWindowStyle,
                              kFirstPosition.x, kFirstPosition.y, frame.cx, frame.cy, nullptr, nullptr, instance, this);
    if (handle_ == nullptr) throw std::runtime_error("The main window cannot be created");
    dpi_ = DpiOfWindow(handle_);
    if (dpi_ != USER_DEFAULT_SCREEN_DPI) {
        const SIZE scaled = FrameSize({Scale(kClientSize.width), Scale(kClientSize.height)}, dpi_);
        SetWindowPos(handle_, nullptr, 0, 0, scaled.cx, scaled.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FitToWorkArea(handle_);
    MakeFonts();
    CreateControls();
    ApplyFonts();
    Arrange();
    // A library's file or folder dropped from Explorer opens it.
    DragAcceptFiles(handle_, TRUE);
    // Ctrl+O: "Open Database...".
    ACCEL open{FCONTROL | FVIRTKEY, 'O', kOpenDatabaseCommand};
    accelerators_ = CreateAcceleratorTableW(&open, 1);
    // A -mwindows program has no standard error: what the edit and the grid
    // catch in their window procedures goes to the error box.
    SetApplicationExceptionHandler([this](const std::exception& error) { ShowError(error); });
    ShowCodePage(logic.CodePage());
    logic.WindowCreated();
}

TdlImportAccessWin32::~TdlImportAccessWin32()
{
    // The children go with the window while their objects still live; the
    // window stops forwarding to this object first.
    SetApplicationExceptionHandler(nullptr);
    SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
    if (baseToolbarProc_) SetWindowLongPtrW(toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(baseToolbarProc_));
    RemovePropW(toolbar, kWindowProperty);
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    DestroyWindow(handle_);
    outputFolderEdit.reset();
    songGrid.reset();
    if (glyphs_) ImageList_Destroy(glyphs_);
    DeleteFont(windowFont_);
    DeleteFont(toolbarFont_);
    DeleteFont(boldFont_);
}

int TdlImportAccessWin32::Scale(int designed) const { return ScaledToDpi(designed, dpi_); }

void TdlImportAccessWin32::CreateControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // Created in tab order, which is the order of the window's children:
    // the panel's Go button, output folder edit and browse button, then the
    // grid, the toolbar, the run summary's link and the code page row. A
    // label goes right before the control it names, where screen readers
    // look for a field's name.
    goButton =
        CreateWindowExW(0, WC_BUTTONW, Wide(kGoText).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0,
                        0, 0, 0, handle_, IdOf(kGoId), instance, nullptr);
    outputFolderLabel =
        CreateWindowExW(0, WC_STATICW, Wide(kOutputFolderLabel).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                        0, 0, 0, 0, handle_, IdOf(kOutputFolderLabelId), instance, nullptr);
    outputFolderEdit = std::make_unique<TACEdit>(handle_, kOutputFolderId);
    // Completion from the shell's list of files and folders.
    outputFolderEdit->SetACSource(acsShell);
    outputFolderEdit->HandleNeeded();
    browseButton =
        CreateWindowExW(0, WC_BUTTONW, Wide(kBrowseText).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0,
                        0, 0, 0, handle_, IdOf(kBrowseId), instance, nullptr);
    songGrid = std::make_unique<SongListView>(
        handle_, kGridId, songs, logic.Kept(), [this](const std::exception& error) { ShowError(error); },
        [this](const std::string& text) { ShowInformation(text); });
    songGrid->OnDeleteKey = [this](int shownRow) { logic.GridDeleteKey(shownRow); };
    CreateToolbar();
    // Needs common controls 6 (the program's manifest); without them the
    // summary stays unshown and everything else works.
    runSummary = CreateWindowExW(0, WC_LINK, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, handle_, IdOf(kRunSummaryId),
                                 instance, nullptr);
    CreateCodePageRow();
    overwriteWarning =
        CreateWindowExW(0, WC_STATICW, Wide(kOverwriteWarning).c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX,
                        0, 0, 0, 0, handle_, IdOf(kOverwriteWarningId), instance, nullptr);
}

void TdlImportAccessWin32::CreateToolbar()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A tab stop: the keyboard reaches its buttons (ToolbarProc). Flat, so
    // that the button the keyboard is on is its hot item, which screen
    // readers follow; the frames are drawn in both states (DrawToolbarButton).
    toolbar = CreateWindowExW(0, TOOLBARCLASSNAMEW, Wide(kToolbarCaption).c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                                  CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER,
                              0, 0, 0, 0, handle_, IdOf(kToolbarId), instance, nullptr);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // "Open Database..." is a split button: the arrow beside it is a part of
    // its own, which drops down the libraries found.
    SendMessageW(toolbar, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
    LoadGlyphs();
    TBBUTTON buttons[3] = {};
    buttons[0].iBitmap = ImageList_GetImageCount(glyphs_) > 0 ? 0 : I_IMAGENONE;
    buttons[0].idCommand = kOpenDatabaseCommand;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[0].fsStyle = BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    buttons[0].iString = reinterpret_cast<INT_PTR>(LastingText(kOpenDatabaseCaption));
    buttons[1].iBitmap = I_IMAGENONE;
    buttons[1].idCommand = kKeepAllLettersCommand;
    buttons[1].fsState = TBSTATE_ENABLED;
    buttons[1].fsStyle = BTNS_CHECK | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    buttons[1].iString = reinterpret_cast<INT_PTR>(LastingText(kKeepLettersCaption));
    buttons[2].iBitmap = I_IMAGENONE;
    buttons[2].idCommand = kKeepCcliCommand;
    buttons[2].fsState = TBSTATE_ENABLED;
    buttons[2].fsStyle = BTNS_CHECK | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    buttons[2].iString = reinterpret_cast<INT_PTR>(LastingText(kKeepCcliCaption));
    SendMessageW(toolbar, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    SetPropW(toolbar, kWindowProperty, this);
    baseToolbarProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(toolbar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TdlImportAccessWin32::ToolbarProc)));
}

LRESULT CALLBACK TdlImportAccessWin32::ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<TdlImportAccessWin32*>(GetPropW(window, kWindowProperty));
    if (self == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return self->ToolbarMessage(message, wParam, lParam);
}

LRESULT TdlImportAccessWin32::ToolbarMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Straight to the toolbar's own procedure: a message sent to the toolbar
    // would come back here.
    const auto ask = [this](UINT question, WPARAM w, LPARAM l) {
        return CallWindowProcW(baseToolbarProc_, toolbar, question, w, l);
    };
    const auto base = [&] { return ask(message, wParam, lParam); };
    if (message != WM_GETDLGCODE && message != WM_SETFOCUS && message != WM_KILLFOCUS && message != WM_KEYDOWN)
        return base();
    const auto count = static_cast<int>(ask(TB_BUTTONCOUNT, 0, 0));
    const auto hot = static_cast<int>(ask(TB_GETHOTITEM, 0, 0));
    const bool backwards = GetKeyState(VK_SHIFT) < 0;
    switch (message) {
    case WM_GETDLGCODE: {
        LRESULT code = base() | DLGC_WANTARROWS;
        // Tab stays among the buttons until the last (Shift+Tab: the first);
        // Enter presses the button, not the window's default one.
        if (const auto* key = reinterpret_cast<const MSG*>(lParam); key != nullptr && key->message == WM_KEYDOWN) {
            if (key->wParam == VK_TAB && (backwards ? hot > 0 : hot + 1 < count)) code |= DLGC_WANTTAB;
            if (key->wParam == VK_RETURN && hot >= 0) code |= DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_SETFOCUS: {
        // Shift+Tab comes in at the last button, everything else at the first.
        const LRESULT result = base();
        ask(TB_SETHOTITEM, static_cast<WPARAM>(backwards ? count - 1 : 0), 0);
        return result;
    }
    case WM_KILLFOCUS: {
        const LRESULT result = base();
        ask(TB_SETHOTITEM, static_cast<WPARAM>(-1), 0);
        return result;
    }
    case WM_KEYDOWN:
        if (wParam == VK_TAB && hot >= 0) {
            ask(TB_SETHOTITEM, static_cast<WPARAM>(std::clamp(hot + (backwards ? -1 : 1), 0, count - 1)), 0);
            return 0;
        }
        if ((wParam == VK_SPACE || wParam == VK_RETURN) && hot >= 0) {
            // As a click does: an option changes its state, then says so.
            TBBUTTON button{};
            ask(TB_GETBUTTON, static_cast<WPARAM>(hot), reinterpret_cast<LPARAM>(&button));
            if (button.fsStyle & BTNS_CHECK) {
                const bool checked = ask(TB_ISBUTTONCHECKED, button.idCommand, 0) != 0;
                ask(TB_CHECKBUTTON, button.idCommand, MAKELPARAM(!checked, 0));
            }
            SendMessageW(handle_, WM_COMMAND, MAKEWPARAM(button.idCommand, BN_CLICKED),
                         reinterpret_cast<LPARAM>(toolbar));
            return 0;
        }
        break;
    default: break;
    }
    return base();
}

void TdlImportAccessWin32::FocusToolbar()
{
    SetFocus(toolbar);
    SendMessageW(toolbar, TB_SETHOTITEM, 0, 0);
}

LRESULT TdlImportAccessWin32::DrawToolbarButton(NMTBCUSTOMDRAW& draw)
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
        // A flat toolbar frames only the button under the mouse: an option
        // that is off would look as a label beside one that is on.
        const auto command = static_cast<WPARAM>(draw.nmcd.dwItemSpec);
        const auto state = SendMessageW(toolbar, TB_GETSTATE, command, 0);
        RECT frame = draw.nmcd.rc;
        DrawEdge(draw.nmcd.hdc, &frame,
                 (state & (TBSTATE_CHECKED | TBSTATE_PRESSED)) ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
        if (GetFocus() == toolbar &&
            SendMessageW(toolbar, TB_GETHOTITEM, 0, 0) == SendMessageW(toolbar, TB_COMMANDTOINDEX, command, 0)) {
            InflateRect(&frame, -Scale(3), -Scale(3));
            DrawFocusRect(draw.nmcd.hdc, &frame);
        }
        return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
    }
}

void TdlImportAccessWin32::CreateCodePageRow()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // A link needs common controls 6 (the program's manifest); without them
    // the offer stays unshown and the chooser still chooses.
    codePageOffer = CreateWindowExW(0, WC_LINK, L"", WS_CHILD | WS_TABSTOP, 0, 0, 0, 0, handle_, IdOf(kCodePageOfferId),
                                    instance, nullptr);
    codePageLabel =
        CreateWindowExW(0, WC_STATICW, Wide(kCodePageLabel).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0,
                        0, 0, 0, handle_, IdOf(kCodePageLabelId), instance, nullptr);
    codePageChooser =
        CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0,
                        0, 0, handle_, IdOf(kCodePageChooserId), instance, nullptr);
    for (const int page : ChoosableCodePages()) {
        const auto item =
            SendMessageW(codePageChooser, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(CodePageName(page)).c_str()));
        SendMessageW(codePageChooser, CB_SETITEMDATA, static_cast<WPARAM>(item), page);
    }
}

void TdlImportAccessWin32::LoadGlyphs()
{
    // At the window's DPI, as the text beside it; the icon file holds the
    // glyph drawn at several sizes, and the system scales the nearest.
    const int size = Scale(kGlyphSize);
    HIMAGELIST glyphs = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 0);
    if (HICON glyph = static_cast<HICON>(
            LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kOpenDatabaseGlyphId), IMAGE_ICON, size, size, 0))) {
        ImageList_AddIcon(glyphs, glyph);
        DestroyIcon(glyph);
    }
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(glyphs));
    if (glyphs_) ImageList_Destroy(glyphs_);
    glyphs_ = glyphs;
}

void TdlImportAccessWin32::MakeFonts()
{
    DeleteFont(windowFont_);
    DeleteFont(toolbarFont_);
    DeleteFont(boldFont_);
    windowFont_ = MakeFont(kWindowFontName, Scale(kFontPixels), FW_NORMAL);
    toolbarFont_ = MakeFont(kToolbarFontName, Scale(kFontPixels), FW_NORMAL);
    boldFont_ = MakeFont(kWindowFontName, Scale(kFontPixels), FW_BOLD);
}

void TdlImportAccessWin32::ApplyFonts()
{
    const auto use = [](HWND control, HFONT font) {
        if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    };
    for (HWND control : {goButton, outputFolderEdit->Handle(), browseButton, songGrid->Handle(), outputFolderLabel,
                         runSummary, codePageOffer, codePageLabel, codePageChooser})
        use(control, windowFont_);
    use(overwriteWarning, boldFont_);
    use(toolbar, toolbarFont_);
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
}

void TdlImportAccessWin32::Arrange()
{
    RECT client;
    GetClientRect(handle_, &client);
    const int width = client.right, height = client.bottom;
    const int rowHeight = Scale(kToolbarRowHeight);

    // The toolbar as wide as its buttons, the summary in the rest of its row.
    SIZE buttons{0, 0};
    SendMessageW(toolbar, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&buttons));
    const int barHeight = std::min<int>(rowHeight, buttons.cy > 0 ? buttons.cy : rowHeight);
    MoveWindow(toolbar, 0, (rowHeight - barHeight) / 2, buttons.cx, barHeight, TRUE);
    if (runSummary) {
        const int left = buttons.cx + Scale(kRunSummaryIndent);
        const int textHeight = TextExtent(runSummary, windowFont_, L"Ag").cy;
        const int summaryWidth = std::max(0, width - left);
        MoveWindow(runSummary, left, (rowHeight - textHeight) / 2, summaryWidth, textHeight, TRUE);
        if (!runProgress_.empty())
            SetWindowTextW(runSummary, runProgress_.c_str());
        else if (!runHeadline_.empty())
            SetWindowTextW(runSummary, RunSummaryText(runSummary, windowFont_, runHeadline_, summaryWidth).c_str());
    }

    ArrangeCodePageRow(rowHeight, width);
    const int gridTop = rowHeight + Scale(kCodePageRowHeight);
    const int panelTop = height - Scale(kPanelHeight);
    MoveWindow(songGrid->Handle(), 0, gridTop, width, std::max(0, panelTop - gridTop), TRUE);
    const auto place = [&](HWND control, const DesignBox& designed) {
        MoveWindow(control, Scale(designed.left), panelTop + Scale(designed.top), Scale(designed.width),
                   Scale(designed.height), TRUE);
    };
    // Labels size themselves to their text, as the platform's labels do.
    const SIZE label = TextExtent(outputFolderLabel, windowFont_, WindowText(outputFolderLabel));
    MoveWindow(outputFolderLabel, Scale(kOutputFolderLabelPosition.x), panelTop + Scale(kOutputFolderLabelPosition.y),
               label.cx, label.cy, TRUE);
    const DesignBox& designedEdit = kOutputFolderEditBox;
    const RECT edit{Scale(designedEdit.left), panelTop + Scale(designedEdit.top),
                    Scale(designedEdit.left + designedEdit.width),
                    panelTop + Scale(designedEdit.top + designedEdit.height)};
    outputFolderEdit->SetBounds(edit);
    place(browseButton, kBrowseButtonBox);
    place(goButton, kGoButtonBox);
    const int warningHeight = TextExtent(overwriteWarning, boldFont_, WindowText(overwriteWarning)).cy;
    MoveWindow(overwriteWarning, Scale(kOverwriteWarningPosition.x), panelTop + Scale(kOverwriteWarningPosition.y),
               Scale(kOverwriteWarningWidth), warningHeight, TRUE);
}

// The chooser at the right end of its row, its label before it, the offer
// in the room left of them; each centred in the row's height.
void TdlImportAccessWin32::ArrangeCodePageRow(int top, int width)
{
    const int rowHeight = Scale(kCodePageRowHeight);
    const int indent = Scale(kCodePageRowIndent);
    const int gap = Scale(kCodePageLabelGap);
    const int chooserWidth = Scale(kCodePageChooserWidth);
    const int chooserLeft = std::max(0, width - indent - chooserWidth);
    // The height a drop-down list is given is that of its open list; closed,
    // it is as high as its font makes it, and is centred by that height.
    const auto itemHeight = static_cast<int>(SendMessageW(codePageChooser, CB_GETITEMHEIGHT, 0, 0));
    const int listHeight = rowHeight + itemHeight * kCodePageListItems;
    MoveWindow(codePageChooser, chooserLeft, top, chooserWidth, listHeight, TRUE);
    RECT field;
    GetWindowRect(codePageChooser, &field);
    const int chooserTop = top + std::max(0, rowHeight - static_cast<int>(field.bottom - field.top)) / 2;
    MoveWindow(codePageChooser, chooserLeft, chooserTop, chooserWidth, listHeight, TRUE);

    const SIZE label = TextExtent(codePageLabel, windowFont_, WindowText(codePageLabel));
    const int labelLeft = std::max(0, chooserLeft - gap - static_cast<int>(label.cx));
    MoveWindow(codePageLabel, labelLeft, top + (rowHeight - label.cy) / 2, label.cx, label.cy, TRUE);
    if (codePageOffer) {
        const int textHeight = TextExtent(codePageOffer, windowFont_, L"Ag").cy;
        MoveWindow(codePageOffer, indent, top + (rowHeight - textHeight) / 2, std::max(0, labelLeft - gap - indent),
                   textHeight, TRUE);
    }
}

void TdlImportAccessWin32::DpiChanged(UINT dpi, const RECT& suggested)
{
    dpi_ = dpi;
    MakeFonts();
    LoadGlyphs();
    ApplyFonts();
    songGrid->SetDpi(dpi);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    Arrange();
}

LRESULT TdlImportAccessWin32::Command(WORD id, WORD code)
{
    switch (id) {
    case kGoId:
        if (code == BN_CLICKED) logic.GoClick();
        break;
    case kBrowseId:
        if (code == BN_CLICKED) logic.BrowseClick();
        break;
    case kOutputFolderId:
        if (code == EN_CHANGE) logic.OutputFolderChange();
        break;
    case kOpenDatabaseCommand: logic.OpenDatabaseClick(); break;
    case kKeepAllLettersCommand: {
        const bool checked = SendMessageW(toolbar, TB_ISBUTTONCHECKED, kKeepAllLettersCommand, 0) != 0;
        logic.SetLetters(checked ? FileNameLetters::All : FileNameLetters::Basic);
        break;
    }
    case kKeepCcliCommand:
        logic.SetCcliNumbers(SendMessageW(toolbar, TB_ISBUTTONCHECKED, kKeepCcliCommand, 0) != 0);
        break;
    case kCodePageChooserId:
        if (code == CBN_SELCHANGE) {
            const auto item = SendMessageW(codePageChooser, CB_GETCURSEL, 0, 0);
            if (item != CB_ERR)
                logic.ChooseCodePage(static_cast<int>(SendMessageW(codePageChooser, CB_GETITEMDATA, item, 0)));
        }
        break;
    default:
        // A menu's command has the code 0.
        if (code == 0 && id >= kFoundLibraryFirstCommand) {
            const UINT entry = id - static_cast<UINT>(kFoundLibraryFirstCommand);
            if (entry < kFoundLibraryCommands) logic.OpenFoundLibraryClick(entry);
        }
        break;
    }
    return 0;
}

void TdlImportAccessWin32::ShowFoundLibrariesMenu()
{
    Guarded([this] {
        // Below the button, or above it where the screen ends below it.
        RECT button{};
        const auto index = SendMessageW(toolbar, TB_COMMANDTOINDEX, kOpenDatabaseCommand, 0);
        SendMessageW(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
        MapWindowPoints(toolbar, nullptr, reinterpret_cast<POINT*>(&button), 2);
        HMENU menu = MakeFoundLibrariesMenu(env_, logic.FindLibraries(),
                                            {static_cast<UINT>(kFoundLibraryFirstCommand), kFoundLibraryCommands});
        TPMPARAMS keepClear{sizeof(TPMPARAMS), button};
        // The choice comes back as WM_COMMAND, after the menu has closed.
        TrackPopupMenuEx(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_VERTICAL, button.left, button.bottom,
                         handle_, &keepClear);
        DestroyMenu(menu);
    });
}

void TdlImportAccessWin32::OpenDropped(HDROP drop)
{
    // One library is open at a time: of several dropped, the first.
    std::wstring path(DragQueryFileW(drop, 0, nullptr, 0), L'\0');
    const UINT length = DragQueryFileW(drop, 0, path.data(), static_cast<UINT>(path.size() + 1));
    DragFinish(drop);
    path.resize(length);
    if (!path.empty()) logic.DropOnWindow(Utf8(path));
}

bool TdlImportAccessWin32::Notify(const NMHDR& header, LRESULT& result)
{
    if (header.idFrom == kGridId && songGrid && header.hwndFrom == songGrid->Handle())
        return songGrid->HandleNotify(header, result);
    if (header.idFrom == kRunSummaryId && (header.code == NM_CLICK || header.code == NM_RETURN)) {
        logic.RunSummaryLinkClick();
        result = 0;
        return true;
    }
    if (header.idFrom == kCodePageOfferId && (header.code == NM_CLICK || header.code == NM_RETURN)) {
        logic.AcceptCodePageOffer();
        result = 0;
        return true;
    }
    if (header.idFrom == kToolbarId && header.hwndFrom == toolbar && header.code == NM_CUSTOMDRAW) {
        result = DrawToolbarButton(const_cast<NMTBCUSTOMDRAW&>(reinterpret_cast<const NMTBCUSTOMDRAW&>(header)));
        return true;
    }
    if (header.idFrom == kToolbarId && header.code == TBN_DROPDOWN &&
        reinterpret_cast<const NMTOOLBARW&>(header).iItem == kOpenDatabaseCommand) {
        ShowFoundLibrariesMenu();
        result = TBDDRET_DEFAULT;
        return true;
    }
    if (header.code == TTN_GETDISPINFOW) {
        auto& tip = const_cast<NMTTDISPINFOW&>(reinterpret_cast<const NMTTDISPINFOW&>(header));
        if (header.idFrom == kOpenDatabaseCommand) tip.lpszText = LastingText(kOpenDatabaseHint);
        if (header.idFrom == kKeepAllLettersCommand) tip.lpszText = LastingText(kKeepLettersHint);
        if (header.idFrom == kKeepCcliCommand) tip.lpszText = LastingText(kKeepCcliHint);
        result = 0;
        return true;
    }
    return false;
}

LRESULT CALLBACK TdlImportAccessWin32::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<TdlImportAccessWin32*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Until the controls exist (and after the window began to go) the
    // window is the system's alone.
    if (self == nullptr || self->goButton == nullptr || self->songGrid == nullptr || self->toolbar == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

LRESULT TdlImportAccessWin32::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE: Arrange(); return 0;
    case WM_COMMAND: return Command(LOWORD(wParam), HIWORD(wParam));
    case WM_DROPFILES: OpenDropped(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (Notify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
        break;
    }
    case WM_SYSCOMMAND:
        // F10, or Alt pressed and let go alone: where a menu bar would take
        // the keyboard, the toolbar takes it. Alt with a letter (lParam) and
        // Alt+Space stay the system's.
        if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) {
            FocusToolbar();
            return 0;
        }
        break;
    case DM_GETDEFID:
        // Enter in the window presses the Go button, the default button.
        return MAKELRESULT(kGoId, DC_HASDEFID);
    case WM_CTLCOLORSTATIC:
        if (reinterpret_cast<HWND>(lParam) == overwriteWarning) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, ToColorRef(kOverwriteWarningColour));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case kDpiChangedMessage: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_CLOSE: {
        // The edit in progress counts among the changes not in any song
        // file yet; a refused one keeps the window open to show it.
        bool mayClose = false;
        Guarded([&] { mayClose = songGrid->PostPendingEdit() && logic.CloseQuery(); });
        if (!mayClose) return 0;
        break;  // DefWindowProc destroys the window
    }
    case WM_DESTROY:
        if (quitWhenClosed_) PostQuitMessage(0);
        return 0;
    default: break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

std::string TdlImportAccessWin32::OutputFolderText() const { return Utf8(Wide(outputFolderEdit->Text())); }

void TdlImportAccessWin32::SetOutputFolderText(const std::string& folder)
{
    outputFolderEdit->SetText(Utf16(Wide(folder)));
}

void TdlImportAccessWin32::SetGoEnabled(bool enabled) { EnableWindow(goButton, enabled); }

std::string TdlImportAccessWin32::PickFolder(const std::string& typed) { return dialogs.pickFolder(handle_, typed); }

std::string TdlImportAccessWin32::PickDatabase(const DatabaseDialogPlaces& places)
{
    return dialogs.pickDatabase(handle_, places);
}

bool TdlImportAccessWin32::ConfirmDelete()
{
    return MessageBoxW(handle_, Wide(kDeleteRecordQuestion).c_str(), Wide(kConfirmTitle).c_str(),
                       MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDOK;
}

bool TdlImportAccessWin32::ConfirmLeave(const std::string& question)
{
    return MessageBoxW(handle_, Wide(question).c_str(), WindowText(handle_).c_str(),
                       MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) == IDYES;
}

void TdlImportAccessWin32::ShowError(const std::exception& error) { ShowErrorBox(handle_, error); }

void TdlImportAccessWin32::ShowInformation(const std::string& text)
{
    MessageBoxW(handle_, Wide(ErrorBoxMessage(text)).c_str(), WindowText(handle_).c_str(), MB_ICONINFORMATION | MB_OK);
}

void ShowErrorBox(HWND owner, const std::exception& error)
{
    std::vector<wchar_t> program(32768, L'\0');
    GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    MessageBoxW(owner, Wide(ErrorBoxMessage(error.what())).c_str(),
                Wide(ApplicationTitle(Utf8(program.data()))).c_str(), MB_ICONERROR | MB_OK);
}

void TdlImportAccessWin32::ShowReport(const std::string& report) { ShowReportWindow(handle_, report, windowFont_); }

void TdlImportAccessWin32::SetBusy(bool busy)
{
    busy_ = busy;
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

void TdlImportAccessWin32::ShowRunSummary(const std::string& headline)
{
    if (runSummary == nullptr) return;
    runHeadline_ = Wide(headline);
    runProgress_.clear();
    ShowWindow(runSummary, SW_SHOWNA);
    Arrange();  // sets the text to fit the room
}

void TdlImportAccessWin32::ReloadGrid() { songGrid->Reload(); }
bool TdlImportAccessWin32::PostPendingEdit() { return songGrid->PostPendingEdit(); }
bool TdlImportAccessWin32::DeleteShownRow(int shownRow) { return songGrid->DeleteShownRow(shownRow); }
int TdlImportAccessWin32::ShownRowCount() const { return songGrid->ShownRowCount(); }
void TdlImportAccessWin32::FocusShownRow(int shownRow) { songGrid->FocusShownRow(shownRow); }
void TdlImportAccessWin32::FocusRecord(size_t record) { songGrid->FocusRecord(record); }

std::string LibraryOnCommandLine(const wchar_t* commandLine)
{
    // An empty command line would make CommandLineToArgvW name the program.
    if (commandLine == nullptr || *commandLine == L'\0') return {};
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(commandLine, &count);
    if (arguments == nullptr) return {};
    std::wstring named = count > 1 ? arguments[1] : L"";
    LocalFree(arguments);
    if (named.empty()) return {};
    // Relative to the folder the window was started in: the logic keeps the
    // path, and the open dialog hands it full paths too.
    const DWORD needed = GetFullPathNameW(named.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return Utf8(named);
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(named.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return Utf8(named);
    full.resize(length);
    return Utf8(full);
}

void TdlImportAccessWin32::ShowRunProgress(const std::string& text)
{
    if (runSummary == nullptr) return;
    // Plain text: the link would open the last run's report, not this one's.
    runProgress_ = Wide(text);
    SetWindowTextW(runSummary, runProgress_.c_str());
    ShowWindow(runSummary, SW_SHOWNA);
    // Paints only: the window shows the run as it goes, and Windows sees it
    // take messages and does not mark it "Not Responding"; keys and clicks
    // stay queued until the run ends.
    MSG message;
    for (int i = 0; i < kPaintsPerProgress && PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageW(&message);
}

bool TdlImportAccessWin32::TranslateKeys(MSG& message)
{
    if (!IsWindow(handle_)) return false;
    if (accelerators_ && (message.hwnd == handle_ || IsChild(handle_, message.hwnd)) &&
        TranslateAcceleratorW(handle_, accelerators_, &message))
        return true;
    return IsDialogMessageW(handle_, &message) != FALSE;
}

int RunMessageLoop(TdlImportAccessWin32& window)
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (window.TranslateKeys(message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}

void TdlImportAccessWin32::ShowCodePage(const CodePageState& state)
{
    const auto items = SendMessageW(codePageChooser, CB_GETCOUNT, 0, 0);
    for (LRESULT item = 0; item < items; ++item)
        if (SendMessageW(codePageChooser, CB_GETITEMDATA, static_cast<WPARAM>(item), 0) == state.page)
            SendMessageW(codePageChooser, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
    if (codePageOffer == nullptr) return;
    if (state.offer.empty()) {
        ShowWindow(codePageOffer, SW_HIDE);
        return;
    }
    // The offer's last sentence is its link. A link's markup takes "<" and
    // "&" in its text as they stand, and the names hold neither.
    const std::string sentence = state.offer.substr(0, state.offer.size() - state.offerLink.size());
    SetWindowTextW(codePageOffer, Wide(sentence + "<a>" + state.offerLink + "</a>").c_str());
    ShowWindow(codePageOffer, SW_SHOWNA);
}
