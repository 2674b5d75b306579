#include "ui/win32/ReportWindow.h"

#include "app/WindowTexts.h"
#include "os/WideText.h"
#include "ui/win32/WindowDpi.h"

#include <string>

namespace {

// Room for a report's first lines and the output folder's usual length, at
// 96 pixels per inch (as the Qt window's box).
constexpr SIZE kClientSize{600, 320};
constexpr int kMargin = 8;
constexpr SIZE kButtonSize{75, 25};
constexpr int kTextId = 100;

struct ReportState {
    HWND window = nullptr;
    HWND text = nullptr;
    HWND ok = nullptr;
    std::wstring report;  // with Windows' line breaks
    HFONT font = nullptr;
    DWORD scrollBars = 0;                // the text's WS_VSCROLL and WS_HSCROLL
    UINT dpi = USER_DEFAULT_SCREEN_DPI;  // the owner's, which the sizes follow
    bool closed = false;
};

// The edit control wants "\r\n" between lines.
std::wstring WithWindowsLineBreaks(const std::wstring& text)
{
    std::wstring result;
    for (wchar_t c : text) {
        if (c == L'\n') result += L'\r';
        result += c;
    }
    return result;
}

// The scroll bars the report needs in a text box of `box` pixels: a bar
// only where the text does not fit, so that a report of four lines does not
// sit between two empty bars (an edit control shows the bars its style
// names, needed or not). One bar takes room from the other direction.
DWORD ScrollBarsFor(const ReportState& state, SIZE box)
{
    HDC dc = GetDC(state.window);
    const HGDIOBJ old = SelectObject(dc, state.font);
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, state.report.c_str(), static_cast<int>(state.report.size()), &extent,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(state.window, dc);

    // The client edge and the edit's own margins, about a character's width.
    const int frame = 2 * SystemMetricAtDpi(SM_CXEDGE, state.dpi) + metrics.tmAveCharWidth;
    int width = box.cx - frame, height = box.cy - 2 * SystemMetricAtDpi(SM_CYEDGE, state.dpi);
    const int barWidth = SystemMetricAtDpi(SM_CXVSCROLL, state.dpi);
    const int barHeight = SystemMetricAtDpi(SM_CYHSCROLL, state.dpi);
    DWORD bars = 0;
    for (int pass = 0; pass < 2; ++pass) {
        if (!(bars & WS_VSCROLL) && extent.bottom > height) {
            bars |= WS_VSCROLL;
            width -= barWidth;
        }
        if (!(bars & WS_HSCROLL) && extent.right > width) {
            bars |= WS_HSCROLL;
            height -= barHeight;
        }
    }
    return bars;
}

// The text box, made anew whenever the bars it needs change: an edit
// control keeps the bars it was made with.
void MakeText(ReportState& state, DWORD bars)
{
    if (state.text && bars == state.scrollBars) return;
    if (state.text) DestroyWindow(state.text);
    state.scrollBars = bars;
    state.text = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", state.report.c_str(),
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | bars | ES_MULTILINE | ES_READONLY |
                                     ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                                 0, 0, 0, 0, state.window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kTextId)),
                                 GetModuleHandleW(nullptr), nullptr);
    SendMessageW(state.text, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    // First in the tab order, as it was made.
    SetWindowPos(state.text, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Arrange(ReportState& state)
{
    RECT client;
    GetClientRect(state.window, &client);
    const int margin = ScaledToDpi(kMargin, state.dpi);
    const SIZE button{ScaledToDpi(kButtonSize.cx, state.dpi), ScaledToDpi(kButtonSize.cy, state.dpi)};
    const int buttonTop = client.bottom - margin - button.cy;
    const SIZE text{client.right - 2 * margin, buttonTop - 2 * margin};
    MakeText(state, ScrollBarsFor(state, text));
    MoveWindow(state.text, margin, margin, text.cx, text.cy, TRUE);
    MoveWindow(state.ok, client.right - margin - button.cx, buttonTop, button.cx, button.cy, TRUE);
}

LRESULT CALLBACK ReportProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* state = reinterpret_cast<ReportState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_SIZE:
        if (state) Arrange(*state);
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) DestroyWindow(window);
        return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    case WM_DESTROY:
        if (state) state->closed = true;
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterReportClass(HINSTANCE instance)
{
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    if (GetClassInfoExW(instance, kReportWindowClass, &windowClass)) return;
    windowClass.lpfnWndProc = ReportProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kReportWindowClass;
    RegisterClassExW(&windowClass);
}

}  // namespace

void ShowReportWindow(HWND owner, const std::string& report, HFONT font)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterReportClass(instance);
    const DWORD style = WS_OVERLAPPEDWINDOW & ~(WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    ReportState state;
    state.dpi = DpiOfWindow(owner);
    RECT frame{0, 0, ScaledToDpi(kClientSize.cx, state.dpi), ScaledToDpi(kClientSize.cy, state.dpi)};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    RECT ownerFrame{};
    GetWindowRect(owner, &ownerFrame);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    const int left = ownerFrame.left + (ownerFrame.right - ownerFrame.left - width) / 2;
    const int top = ownerFrame.top + (ownerFrame.bottom - ownerFrame.top - height) / 2;

    HWND window =
        CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kReportWindowClass, Wide(kReportTitle).c_str(),
                        style, left, top, width, height, owner, nullptr, instance, nullptr);
    if (window == nullptr) return;
    state.window = window;
    state.report = WithWindowsLineBreaks(Wide(report));
    state.font = font;
    state.ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                               window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance, nullptr);
    SendMessageW(state.ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));
    Arrange(state);

    // Modal, as a dialog box is: the owner takes no input until the box goes.
    EnableWindow(owner, FALSE);
    ShowWindow(window, SW_SHOW);
    SetFocus(state.ok);
    MSG message;
    while (!state.closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    EnableWindow(owner, TRUE);
    SetActiveWindow(owner);
    if (!state.closed) {
        // The program is ending: the box goes now, and the WM_QUIT taken from
        // the queue goes back to the program's own loop.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        DestroyWindow(window);
        PostQuitMessage(static_cast<int>(message.wParam));
    }
}
