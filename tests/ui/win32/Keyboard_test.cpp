// The Windows window by keyboard and by eye: the keys go through the
// window's TranslateKeys as the program's message loop sends them, so Tab,
// Ctrl+O, F10 and Alt are taken where the program takes them. Then how the
// options' buttons look on and off, and what a run shows while it runs.
#include "MainWindowFixture.h"
#include "app/WindowTexts.h"
#include "ui/win32/ReportWindow.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

// Where the keyboard is: a control, and for the toolbar the button it is on.
using Stop = std::pair<HWND, int>;

class Keyboard : public MainWindow {
protected:
    // `key` pressed and let go where the focus is, as the program's loop
    // delivers it, with Shift and Ctrl held as asked.
    void Press(UINT key, bool shift = false, bool control = false)
    {
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE oldShift = keys[VK_SHIFT], oldControl = keys[VK_CONTROL];
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
        const bool system = key == VK_F10 || key == VK_MENU;
        // Alt's own press carries the Alt flag (bit 29), as the system sends it.
        const LPARAM alt = key == VK_MENU ? (1 << 29) : 0;
        Deliver(system ? WM_SYSKEYDOWN : WM_KEYDOWN, key, 1 | alt);
        Deliver(system ? WM_SYSKEYUP : WM_KEYUP, key, 1 | (3u << 30));
        keys[VK_SHIFT] = oldShift;
        keys[VK_CONTROL] = oldControl;
        SetKeyboardState(keys);
        Pump();
    }
    void Deliver(UINT message, WPARAM key, LPARAM flags)
    {
        MSG sent{GetFocus(), message, key, flags, static_cast<DWORD>(GetMessageTime()), {}};
        if (window->TranslateKeys(sent)) return;
        TranslateMessage(&sent);
        DispatchMessageW(&sent);
    }

    Stop Where() const
    {
        HWND focus = GetFocus();
        const int hot = focus == window->toolbar ? static_cast<int>(SendMessageW(focus, TB_GETHOTITEM, 0, 0)) : -1;
        return {focus, hot};
    }

    // The stops Tab (Shift+Tab) reaches from the Go button until it is back.
    std::vector<Stop> TabRound(bool shift)
    {
        SetFocus(window->goButton);
        std::vector<Stop> reached;
        for (int i = 0; i < 20; ++i) {
            Press(VK_TAB, shift);
            reached.push_back(Where());
            if (GetFocus() == window->goButton) break;
        }
        return reached;
    }

    void RunSample()
    {
        Open(kSampleTable);
        TypeFolder(scratch / "out");
        ClickGo();
        ASSERT_TRUE(IsWindowVisible(window->runSummary));
    }

    bool Checked(int command) const { return SendMessageW(window->toolbar, TB_ISBUTTONCHECKED, command, 0) != 0; }
};

// What `control` draws of its client area, 0x00BBGGRR a pixel, row by row.
struct Picture {
    int width = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(int x, int y) const { return pixels.at(static_cast<size_t>(y * width + x)); }
};

Picture Capture(HWND control)
{
    RECT client{};
    GetClientRect(control, &client);
    Picture picture;
    picture.width = client.right;
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = client.right;
    format.bmiHeader.biHeight = -client.bottom;  // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = GetDC(control);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        const HGDIOBJ old = SelectObject(memory, bitmap);
        if (PrintWindow(control, memory, PW_CLIENTONLY)) {
            GdiFlush();
            const auto* values = static_cast<const DWORD*>(bits);  // 0x00RRGGBB
            for (int i = 0; i < client.right * client.bottom; ++i)
                picture.pixels.push_back(RGB((values[i] >> 16) & 0xFF, (values[i] >> 8) & 0xFF, values[i] & 0xFF));
        }
        SelectObject(memory, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memory);
    ReleaseDC(control, screen);
    return picture;
}

// The texts a SysLink shows: its markup's tags left out.
std::wstring WithoutMarkup(std::wstring text)
{
    for (size_t open = text.find(L'<'); open != std::wstring::npos; open = text.find(L'<', open))
        text.erase(open, text.find(L'>', open) - open + 1);
    return text;
}

std::wstring ButtonText(HWND toolbar, int command)
{
    std::wstring text(256, L'\0');
    const auto length = SendMessageW(toolbar, TB_GETBUTTONTEXTW, command, reinterpret_cast<LPARAM>(text.data()));
    text.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return text;
}

// Records what a control is told to show and when it paints.
struct ControlLog {
    WNDPROC base = nullptr;
    std::vector<std::wstring> events;  // "text: ..." and "paint"
    const std::vector<std::string>* pickerStarts = nullptr;
    size_t pickerStartsAtPaints = 0;  // folder pickers opened, summed over the paints
};
ControlLog* controlLog = nullptr;

LRESULT CALLBACK LoggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT)
        controlLog->events.push_back(L"text: " + std::wstring(reinterpret_cast<const wchar_t*>(lParam)));
    if (message == WM_PAINT) {
        controlLog->events.push_back(L"paint");
        controlLog->pickerStartsAtPaints += controlLog->pickerStarts->size();
    }
    return CallWindowProcW(controlLog->base, window, message, wParam, lParam);
}

}  // namespace

TEST_F(Keyboard, TabAndShiftTabGoRoundEveryControlInOrder)
{
    RunSample();
    const std::vector<Stop> forwards = {{window->outputFolderEdit->Handle(), -1},
                                        {window->browseButton, -1},
                                        {window->songGrid->Handle(), -1},
                                        {window->toolbar, 0},
                                        {window->toolbar, 1},
                                        {window->toolbar, 2},
                                        {window->runSummary, -1},
                                        {window->codePageChooser, -1},
                                        {window->goButton, -1}};
    EXPECT_EQ(TabRound(false), forwards);
    std::vector<Stop> backwards(forwards.rbegin() + 1, forwards.rend());
    backwards.push_back({window->goButton, -1});
    EXPECT_EQ(TabRound(true), backwards);

    // The link Tab reached opens the report with Enter, not the Go button.
    SetFocus(window->goButton);
    for (int i = 0; i < 7; ++i) Press(VK_TAB);
    ASSERT_EQ(GetFocus(), window->runSummary);
    boxesOwner->Clear();
    Press(VK_RETURN);
    const auto seen = boxesOwner->Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].windowClass, kReportWindowClass);
}

TEST_F(Keyboard, CtrlOOpensTheDialogFromEveryControl)
{
    Open(kSampleTable);
    databaseAnswer.clear();  // each dialog is cancelled
    const size_t before = dialogPlaces.size();
    const std::vector<HWND> controls = {window->goButton, window->outputFolderEdit->Handle(),
                                        window->songGrid->Handle(), window->codePageChooser, window->toolbar};
    for (HWND control : controls) {
        SetFocus(control);
        Press('O', false, true);
    }
    EXPECT_EQ(dialogPlaces.size(), before + controls.size());
    // Without Ctrl, an O is a letter like any other.
    SetFocus(window->outputFolderEdit->Handle());
    Press('O');
    EXPECT_EQ(dialogPlaces.size(), before + controls.size());
    EXPECT_EQ(Rows(), 13);
}

TEST_F(Keyboard, F10AndAltAloneReachTheToolbarWhereSpaceAndEnterPressItsButtons)
{
    for (UINT key : {VK_F10, VK_MENU}) {
        for (HWND control : {window->outputFolderEdit->Handle(), window->songGrid->Handle(), window->goButton}) {
            SetFocus(control);
            Press(key);
            EXPECT_EQ(Where(), Stop(window->toolbar, 0)) << "key " << key;
        }
    }
    // Tab to "Keep All Letters", Space: on; Tab to "Keep CCLI Numbers",
    // Enter: on, and no run starts.
    Press(VK_TAB);
    Press(VK_SPACE);
    EXPECT_TRUE(Checked(Window::kKeepAllLettersCommand));
    EXPECT_EQ(window->logic.Letters(), FileNameLetters::All);
    Press(VK_TAB);
    Press(VK_RETURN);
    EXPECT_TRUE(Checked(Window::kKeepCcliCommand));
    EXPECT_TRUE(window->logic.CcliNumbers());
    EXPECT_FALSE(IsWindowVisible(window->runSummary));
    Press(VK_SPACE);
    EXPECT_FALSE(Checked(Window::kKeepCcliCommand));
    EXPECT_FALSE(window->logic.CcliNumbers());
    // Space on "Open Database..." opens the dialog.
    Press(VK_TAB, true);
    Press(VK_TAB, true);
    const size_t before = dialogPlaces.size();
    Press(VK_SPACE);
    EXPECT_EQ(dialogPlaces.size(), before + 1);
}

TEST_F(Keyboard, EachControlReadsAsItIsNamed)
{
    RunSample();
    // A screen reader reads a button's or link's own text, a toolbar
    // button's text, and for a field the label right before it.
    EXPECT_EQ(WindowText(window->goButton), L"Create SNG Files!");
    EXPECT_EQ(WindowText(window->browseButton), L"...");
    EXPECT_EQ(ButtonText(window->toolbar, Window::kOpenDatabaseCommand), L"Open Database...");
    EXPECT_EQ(ButtonText(window->toolbar, Window::kKeepAllLettersCommand), L"Keep All Letters");
    EXPECT_EQ(ButtonText(window->toolbar, Window::kKeepCcliCommand), L"Keep CCLI Numbers");
    EXPECT_EQ(GetWindow(window->outputFolderEdit->Handle(), GW_HWNDPREV), window->outputFolderLabel);
    EXPECT_EQ(WindowText(window->outputFolderLabel), L"Output Folder:");
    EXPECT_EQ(GetWindow(window->codePageChooser, GW_HWNDPREV), window->codePageLabel);
    EXPECT_EQ(WindowText(window->codePageLabel), L"Code page:");
    const std::wstring summary = WithoutMarkup(WindowText(window->runSummary));
    EXPECT_EQ(summary.rfind(L"12 songs written", 0), 0u) << summary;
    EXPECT_EQ(summary.substr(summary.size() - 10), L"Details...") << summary;
}

TEST_F(Keyboard, AnOptionThatIsOnLooksPressedAndOneThatIsOffKeepsItsFrame)
{
    SetFocus(window->goButton);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
    for (int command : {Window::kKeepAllLettersCommand, Window::kKeepCcliCommand}) {
        SCOPED_TRACE(command);
        RECT button{};
        const auto index = SendMessageW(window->toolbar, TB_COMMANDTOINDEX, command, 0);
        ASSERT_TRUE(SendMessageW(window->toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index),
                                 reinterpret_cast<LPARAM>(&button)));
        const int middle = (button.top + button.bottom) / 2;
        // Off: raised, lit at the left and shaded at the right.
        Picture off = Capture(window->toolbar);
        ASSERT_FALSE(off.pixels.empty());
        EXPECT_EQ(off.At(button.left, middle), light);
        EXPECT_EQ(off.At(button.right - 1, middle), shadow);
        // On: sunk, the other way round.
        SendMessageW(window->toolbar, TB_CHECKBUTTON, command, MAKELPARAM(TRUE, 0));
        Picture on = Capture(window->toolbar);
        EXPECT_EQ(on.At(button.left, middle), shadow);
        EXPECT_EQ(on.At(button.right - 1, middle), light);
        SendMessageW(window->toolbar, TB_CHECKBUTTON, command, MAKELPARAM(FALSE, 0));
    }
}

TEST_F(Keyboard, ARunSaysHowFarItIsPaintsAsItGoesAndLeavesInputForItsEnd)
{
    Open(kSampleTable);
    TypeFolder(scratch / "out");
    window->logic.SetProgressInterval(std::chrono::milliseconds(0));
    ControlLog log;
    log.pickerStarts = &folderPickerStarts;
    controlLog = &log;
    log.base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window->runSummary, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc)));
    // A click on "..." that waits in the queue while the run runs.
    PostMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kBrowseId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window->browseButton));
    SendMessageW(window->goButton, BM_CLICK, 0, 0);
    SetWindowLongPtrW(window->runSummary, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(log.base));
    controlLog = nullptr;

    // Each record's progress was painted before the next was shown.
    std::vector<std::wstring> expected;
    for (int done = 1; done <= 13; ++done) {
        expected.push_back(L"text: Writing " + std::to_wstring(done) + L" of 13 songs\u2026");
        expected.push_back(L"paint");
    }
    std::vector<std::wstring> progress;
    for (const std::wstring& event : log.events) {
        if (event.rfind(L"text: Writing", 0) == 0 ||
            (event == L"paint" && !progress.empty() && progress.back() != event))
            progress.push_back(event);
    }
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(log.pickerStartsAtPaints, 0u) << "the waiting click was taken during the run";
    EXPECT_TRUE(folderPickerStarts.empty());
    // The run's end: the summary with its link; then the click is taken.
    EXPECT_EQ(WithoutMarkup(WindowText(window->runSummary)).rfind(L"12 songs written", 0), 0u);
    Pump();
    EXPECT_EQ(folderPickerStarts.size(), 1u);
}
