// The Windows main window in a real window, driven with the messages a user's
// clicks and keys send: the program needs a display (under Wine, Xvfb). The
// open dialog and the folder browser are answered by the test; the message
// boxes and the report box are the real ones, read and answered by
// WindowBoxes.
#include "os/Env.h"
#include "ui/win32/TdlImportAccessWin32.h"

#include "../../GoldenFiles.h"
#include "../../SampleLibrary.h"
#include "../../TempFolder.h"
#include "../../library/paradox/CyrillicTable.h"
#include "../../library/paradox/UnicodeTable.h"
#include "../../library/sqlite/EasyWorship6Library.h"
#include "MainWindowFixture.h"
#include "WindowBoxes.h"
#include "app/ErrorBox.h"
#include "app/ExceptionHandler.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "app/WindowTexts.h"
#include "compat/System.h"
#include "library/SongLibrary.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"
#include "ui/win32/ACEditWin32.h"
#include "ui/win32/SongListView.h"
#include "ui/win32/WindowText.h"

#include <windows.h>

#include <commctrl.h>
#include <knownfolders.h>
#include <ole2.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder of expected files that a run over the sample library must reproduce, compared with
// the run's output folder file by file.
const fs::path kGolden = FsPath(TESSALINE_SOURCE "/tests/golden/sample");

// Gives `control`'s rectangle in `window`'s client coordinates. GetWindowRect yields screen
// coordinates, and MapWindowPoints with a null source converts both corners, the RECT read as two
// POINTs. For example, with the client origin at screen (300, 200), a control at screen (388, 680)
// comes out at (88, 480).
RECT ClientRectOf(HWND control, HWND window)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

::testing::AssertionResult RectIs(const RECT& rect, int left, int top, int width, int height)
{
    // Compares position and size, not right and bottom. On a mismatch, the message shows the
    // actual rectangle as "(left, top, width x height)" so it reads directly against the expected
    // arguments.
    if (rect.left == left && rect.top == top && rect.right - rect.left == width && rect.bottom - rect.top == height)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << rect.left << ", " << rect.top << ", " << rect.right - rect.left
                                         << " x " << rect.bottom - rect.top << ")";
}

// WM_GETFONT hands back the control's font handle, and GetObjectW copies its LOGFONTW. The struct
// starts zeroed, so a failed lookup yields zeros rather than garbage.
LOGFONTW FontOf(HWND control)
{
    LOGFONTW font = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font;
}

TEST_F(MainWindow, StartsClosedWithTheDesignedLayoutTextsAndTabOrder)
{
    const HWND main = window->Handle();
    // Every pixel figure below is for 96 DPI. At another DPI the test stops here instead of
    // failing on each rectangle.
    ASSERT_EQ(window->Dpi(), 96u) << "the designed pixels hold at 96 DPI";
    EXPECT_EQ(WindowText(main), L"Tessaline 1.00");
    wchar_t className[64] = {};
    GetClassNameW(main, className, 64);
    EXPECT_STREQ(className, L"TdlImportAccess");
    RECT client;
    GetClientRect(main, &client);
    // The designed client area: 775 x 529 pixels.
    EXPECT_TRUE(RectIs(client, 0, 0, 775, 529));
    RECT frame;
    GetWindowRect(main, &frame);
    EXPECT_EQ(frame.left, 209);
    EXPECT_EQ(frame.top, 152);
    // A nonzero class icon means the program icon was registered with the window class.
    EXPECT_NE(GetClassLongPtrW(main, GCLP_HICON), 0) << "the program icon";

    // The grid between the toolbar row and the panel; the panel's controls
    // at their designed places (the panel starts at 529 - 57 = 472).
    EXPECT_TRUE(RectIs(ClientRectOf(window->songGrid->Handle(), main), 0, 50, 775, 422));
    // The panel starts at 472. The edit and "..." sit 8 pixels down at 480, each 21 high. Go is 25
    // high and starts at 478, so its middle (478 + 12.5 = 490.5) matches the edit's (480 + 10.5).
    EXPECT_TRUE(RectIs(ClientRectOf(window->outputFolderEdit->Handle(), main), 88, 480, 460, 21));
    EXPECT_TRUE(RectIs(ClientRectOf(window->browseButton, main), 554, 480, 41, 21));
    EXPECT_TRUE(RectIs(ClientRectOf(window->goButton, main), 608, 478, 161, 25));
    const RECT label = ClientRectOf(window->outputFolderLabel, main);
    EXPECT_EQ(label.left, 8);
    EXPECT_EQ(label.top, 483);
    // The warning spans the client width less 8 pixels on each side: 775 - 16 = 761.
    const RECT warning = ClientRectOf(window->overwriteWarning, main);
    EXPECT_EQ(warning.left, 8);
    EXPECT_EQ(warning.top, 507);
    EXPECT_EQ(warning.right - warning.left, 761);
    const RECT toolbar = ClientRectOf(window->toolbar, main);
    // The toolbar stays within the first 26 pixels. The code page row follows at 26..50, and the
    // grid starts at 50.
    EXPECT_GE(toolbar.top, 0) << "in the toolbar row";
    EXPECT_LE(toolbar.bottom, 26);

    // Texts, fonts and colours.
    EXPECT_EQ(WindowText(window->outputFolderLabel), L"Output Folder:");
    EXPECT_EQ(WindowText(window->browseButton), L"...");
    EXPECT_EQ(WindowText(window->goButton), L"Create SNG Files!");
    EXPECT_EQ(WindowText(window->overwriteWarning),
              L"Careful: Existing songs in the output folder will be overwritten!");
    EXPECT_EQ(Utf8(WindowText(window->outputFolderEdit->Handle())), DefaultOutputFolder());
    EXPECT_TRUE(IsWindowEnabled(window->goButton));
    // SS_TYPEMASK isolates the static's type bits, so only the centring is checked.
    EXPECT_EQ(GetWindowLongW(window->overwriteWarning, GWL_STYLE) & SS_TYPEMASK, SS_CENTER);
    for (HWND control :
         {window->goButton, window->outputFolderLabel, window->browseButton, window->outputFolderEdit->Handle()}) {
        // A negative lfHeight is the character height in logical units: 11 pixels at 96 DPI is
        // about 8 points.
        EXPECT_EQ(FontOf(control).lfHeight, -11);
        EXPECT_STREQ(FontOf(control).lfFaceName, L"MS Sans Serif");
    }
    EXPECT_EQ(FontOf(window->overwriteWarning).lfWeight, FW_BOLD);
    EXPECT_STREQ(FontOf(window->toolbar).lfFaceName, L"Tahoma");
    EXPECT_EQ(FontOf(window->toolbar).lfHeight, -11);
    HDC dc = GetDC(window->overwriteWarning);
    // Sending WM_CTLCOLORSTATIC to the main window makes its handler set the text colour on the
    // given DC. The test then reads that colour back from the same DC before releasing it.
    SendMessageW(main, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(window->overwriteWarning));
    EXPECT_EQ(GetTextColor(dc), RGB(255, 0, 0));
    ReleaseDC(window->overwriteWarning, dc);

    // The toolbar: Open Database... with its glyph and tip, then the option.
    ASSERT_EQ(SendMessageW(window->toolbar, TB_BUTTONCOUNT, 0, 0), 3);
    // Reads a toolbar button's text into a zeroed 128-character buffer, so a button with no text
    // gives an empty string.
    const auto buttonText = [&](int command) {
        wchar_t text[128] = {};
        SendMessageW(window->toolbar, TB_GETBUTTONTEXTW, command, reinterpret_cast<LPARAM>(text));
        return std::wstring(text);
    };
    EXPECT_EQ(buttonText(Window::kOpenDatabaseCommand), L"Open Database...");
    EXPECT_EQ(buttonText(Window::kKeepAllLettersCommand), L"Keep All Letters");
    EXPECT_EQ(buttonText(Window::kKeepCcliCommand), L"Keep CCLI Numbers");
    // TB_GETBITMAP returns the button's image index, and 0 is the first image of the list.
    EXPECT_EQ(SendMessageW(window->toolbar, TB_GETBITMAP, Window::kOpenDatabaseCommand, 0), 0) << "image 0";
    // Plays the tooltip's TTN_GETDISPINFOW request to the main window, which fills lpszText. A tip
    // left null reads as empty.
    const auto tip = [&](int command) {
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = window->toolbar;
        info.hdr.idFrom = static_cast<UINT_PTR>(command);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(main, WM_NOTIFY, command, reinterpret_cast<LPARAM>(&info));
        return std::wstring(info.lpszText ? info.lpszText : L"");
    };
    EXPECT_EQ(tip(Window::kOpenDatabaseCommand), L"Open Database");
    EXPECT_EQ(tip(Window::kKeepAllLettersCommand),
              L"File names keep every letter of the code page (for libraries in other scripts)");
    EXPECT_EQ(tip(Window::kKeepCcliCommand), L"Songs keep the library's CCLI song number (#CCLI), for licence reports");
    EXPECT_FALSE(IsWindowVisible(window->runSummary)) << "no run yet";

    // The code page row between the toolbar and the grid: the chooser at its
    // right end showing the system's page, its label before it, and no
    // offer before a library declares another page.
    const RECT chooser = ClientRectOf(window->codePageChooser, main);
    // The chooser ends 8 pixels from the right edge, at 767, and is 230 wide, so it starts at 537.
    EXPECT_EQ(chooser.right, 775 - 8);
    EXPECT_EQ(chooser.right - chooser.left, 230);
    EXPECT_GE(chooser.top, 26);
    EXPECT_LE(chooser.bottom, 50);
    EXPECT_EQ(SelectedCodePage(), L"Windows-1252 (Western European)");
    // One chooser item for each choosable code page, no more and no fewer.
    EXPECT_EQ(SendMessageW(window->codePageChooser, CB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(ChoosableCodePages().size()));
    EXPECT_EQ(WindowText(window->codePageLabel), L"Code page:");
    // The label ends at or before the chooser's left edge, so the two never overlap.
    EXPECT_LE(ClientRectOf(window->codePageLabel, main).right, chooser.left);
    EXPECT_FALSE(IsWindowVisible(window->codePageOffer));

    // Tab order goButton, outputFolderEdit, browseButton, the grid, the
    // toolbar (the whole round is Keyboard_test.cpp's); Enter presses goButton.
    EXPECT_EQ(GetNextDlgTabItem(main, window->goButton, FALSE), window->outputFolderEdit->Handle());
    EXPECT_EQ(GetNextDlgTabItem(main, window->outputFolderEdit->Handle(), FALSE), window->browseButton);
    EXPECT_EQ(GetNextDlgTabItem(main, window->browseButton, FALSE), window->songGrid->Handle());
    EXPECT_EQ(GetNextDlgTabItem(main, window->songGrid->Handle(), FALSE), window->toolbar);
    // The low word of DM_GETDEFID is the default button's id, so Enter in the window presses Go.
    EXPECT_EQ(LOWORD(SendMessageW(main, DM_GETDEFID, 0, 0)), Window::kGoId);
    EXPECT_EQ(GetWindowLongW(window->goButton, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(MainWindow, ResizingGrowsTheGridAndKeepsThePanelsControlsInPlace)
{
    const HWND main = window->Handle();
    RECT frame;
    GetWindowRect(main, &frame);
    // Grows the frame by 100 x 60. The client becomes 875 x 589, so the grid is 875 wide and 422 +
    // 60 = 482 high.
    SetWindowPos(main, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 60,
                 SWP_NOMOVE | SWP_NOZORDER);
    Pump();
    EXPECT_TRUE(RectIs(ClientRectOf(window->songGrid->Handle(), main), 0, 50, 875, 482));
    // The chooser's right edge follows the new width: 875 - 8.
    EXPECT_EQ(ClientRectOf(window->codePageChooser, main).right, 875 - 8) << "the chooser keeps to the right end";
    // The panel moves down by the 60 added pixels (478 to 538, 480 to 540), while every left edge
    // stays put.
    EXPECT_TRUE(RectIs(ClientRectOf(window->goButton, main), 608, 538, 161, 25));
    EXPECT_TRUE(RectIs(ClientRectOf(window->outputFolderEdit->Handle(), main), 88, 540, 460, 21));
    EXPECT_TRUE(RectIs(ClientRectOf(window->browseButton, main), 554, 540, 41, 21));
}

TEST_F(MainWindow, GoIsEnabledExactlyWhenTheFolderIsNotEmpty)
{
    // An empty folder leaves nothing to write into, so Go is disabled. One character is enough to
    // enable it again.
    TypeFolder("");
    EXPECT_FALSE(IsWindowEnabled(window->goButton));
    TypeFolder("x");
    EXPECT_TRUE(IsWindowEnabled(window->goButton));
}

TEST_F(MainWindow, BrowseStartsAtTheEditsFolderAndTakesThePickedOne)
{
    TypeFolder("C:\\typed");
    // An empty answer is what the test's folder picker returns for a cancelled browse.
    folderAnswer = "";
    SendMessageW(window->browseButton, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(WindowText(window->outputFolderEdit->Handle()), L"C:\\typed") << "a cancel changes nothing";
    folderAnswer = "D:\\Lieder";
    SendMessageW(window->browseButton, BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(WindowText(window->outputFolderEdit->Handle()), L"D:\\Lieder");
    // Both picks start from the typed folder, because the cancelled first pick left the edit as it
    // was.
    EXPECT_EQ(folderPickerStarts, (std::vector<std::string>{"C:\\typed", "C:\\typed"}));
}

TEST_F(MainWindow, OpensTheSampleLibraryAndRefusesWhatCannotBeOpened)
{
    // Junk bytes under the file name the open dialog filters for, so the library reader must
    // refuse them.
    WriteFileBytes(scratch / "Songs.DB", "not a Paradox table");
    WindowBoxes& boxes = *boxesOwner;

    Open(scratch / "Songs.DB");
    auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, ErrorTitle());
    EXPECT_EQ(seen[0].icon, L"error");
    // The refusal names the file it could not open.
    EXPECT_NE(seen[0].text.find(L"Songs.DB"), std::wstring::npos) << Utf8(seen[0].text);
    EXPECT_EQ(Rows(), 0);
    // Kept so that the second refusal, made while a library is open, can be checked against it
    // word for word.
    const std::wstring refusal = seen[0].text;

    boxes.Clear();
    Open(kSampleTable);
    EXPECT_TRUE(boxes.Seen().empty());
    ASSERT_EQ(Rows(), 13);
    // Row for row the table's records in table order, decoded from the ANSI
    // code page (the first song has no title).
    for (int row = 0; row < 13; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int field = window->songs.FieldIndex(std::array{"Title", "Author", "Copyright"}[column]);
            EXPECT_EQ(Utf8(window->songGrid->ShownText(row, column)),
                      AnsiToUtf8(window->songs.RecordText(static_cast<size_t>(row), field), window->songs.CodePage()));
        }
    }
    EXPECT_GE(RowOf(L"Amazing Grace"), 0);
    EXPECT_GE(RowOf(L"Gro\u00DFer Gott, wir loben dich"), 0);
    // `databaseAnswer` is empty, which the dialog stub returns as a cancel.
    Open("");
    EXPECT_EQ(Rows(), 13) << "a cancelled dialog changes nothing";

    // Another library would replace the open one; one that cannot be opened
    // leaves the open one in the grid.
    Open(scratch / "Songs.DB");
    seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // "#32770" is the system's dialog class, the one message boxes use.
    EXPECT_EQ(seen[0].windowClass, L"#32770");
    EXPECT_EQ(seen[0].title, ErrorTitle());
    EXPECT_EQ(seen[0].text, refusal);
    EXPECT_EQ(Rows(), 13);
    EXPECT_GE(RowOf(L"Amazing Grace"), 0);
}

TEST_F(MainWindow, RunWritesTheFilesOfTheCommandLineAndShowsItsReport)
{
    WindowBoxes& boxes = *boxesOwner;
    Open(kSampleTable);
    TypeFolder(scratch / "out");
    // Every program start begins the untitled-song numbers at 0.
    RandSeed = 0;
    ClickGo();
    // The streamed message is only evaluated on failure, that is, when the list is not empty, so
    // `Seen()[0]` exists whenever it is read.
    ASSERT_TRUE(boxes.Seen().empty()) << Utf8(boxes.Seen()[0].text);
    ExpectSameFiles(FsPath(scratch / "out"), kGolden);
    // Row 12 is the last of the 13 records.
    EXPECT_EQ(window->songGrid->FocusedShownRow(), 12) << "the grid follows the run to the last record";
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW)) << "the hourglass ends with the run";

    // The same library through the run alone says what the window must say.
    ImportSummary expected(false, {1252, CodePageReason::System});  // Wine's page is the Western one
    {
        // Reseeding makes this second run number untitled songs as the window's run did, so both
        // summaries agree.
        RandSeed = 0;
        SongLibrary table("Table1", DefaultEnv());
        table.Open(kSampleTable);
        RichTextConverter richText;
        // Writes into a separate "again" folder, leaving the compared "out" folder untouched, and
        // fills `expected` with this run's summary.
        ImportSongs(DefaultEnv(), scratch / "again", table, richText, &expected);
    }
    EXPECT_TRUE(IsWindowVisible(window->runSummary));
    // The summary sits at or beyond the toolbar's right edge.
    EXPECT_GE(ClientRectOf(window->runSummary, window->Handle()).left,
              ClientRectOf(window->toolbar, window->Handle()).right)
        << "beside the toolbar's buttons";
    // The headline, shortened with an ellipsis where the row is too narrow
    // for it, and always the whole link, within the control.
    const auto expectHeadlineAndLinkFit = [&](size_t shortestShown) {
        // The text must end with the link markup. The rest, with a trailing ellipsis removed, must
        // begin the expected headline and keep at least `shortestShown` characters. Its drawn
        // width must also fit the control.
        const std::wstring text = WindowText(window->runSummary);
        const std::wstring link = L" <a>Details...</a>";
        ASSERT_GT(text.size(), link.size()) << Utf8(text);
        EXPECT_EQ(text.substr(text.size() - link.size()), link) << Utf8(text);
        std::wstring shown = text.substr(0, text.size() - link.size());
        // The ellipsis is not part of the headline, so it is dropped before the prefix check.
        if (!shown.empty() && shown.back() == L'\u2026') shown.pop_back();
        EXPECT_GE(shown.size(), shortestShown) << Utf8(text);
        // `rfind(shown, 0) == 0` holds only when the headline starts with `shown`.
        EXPECT_EQ(Wide(expected.Headline()).rfind(shown, 0), 0u) << Utf8(text);
        HDC dc = GetDC(window->runSummary);
        // Measures in the control's own font; the DC's previous font is selected back before
        // release.
        const HGDIOBJ font =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window->runSummary, WM_GETFONT, 0, 0)));
        // What is actually drawn: the link tags give way to their text " Details...".
        const std::wstring visible = text.substr(0, text.size() - link.size()) + L" Details...";
        SIZE extent{};
        GetTextExtentPoint32W(dc, visible.c_str(), static_cast<int>(visible.size()), &extent);
        SelectObject(dc, font);
        ReleaseDC(window->runSummary, dc);
        const RECT control = ClientRectOf(window->runSummary, window->Handle());
        EXPECT_LE(extent.cx, control.right - control.left) << Utf8(text);
    };
    // At the full width, at least 40 headline characters must show.
    expectHeadlineAndLinkFit(40);
    const std::wstring atFullWidth = WindowText(window->runSummary);
    RECT frame;
    GetWindowRect(window->Handle(), &frame);
    // At a 560-pixel frame, at least 5 characters must show, and the text must be shorter than at
    // full width.
    SetWindowPos(window->Handle(), nullptr, 0, 0, 560, frame.bottom - frame.top, SWP_NOMOVE | SWP_NOZORDER);
    expectHeadlineAndLinkFit(5);
    EXPECT_LT(WindowText(window->runSummary).size(), atFullWidth.size()) << "narrower, shorter";
    // Back at the first width, the text must equal the first one exactly. That shows the
    // shortening is recomputed from the whole headline, not from the already shortened text.
    SetWindowPos(window->Handle(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(WindowText(window->runSummary), atFullWidth);

    // Plays the SysLink's NM_CLICK notification to the main window, as a click on "Details..."
    // sends it.
    NMLINK click = {};
    click.hdr.hwndFrom = window->runSummary;
    click.hdr.idFrom = Window::kRunSummaryId;
    click.hdr.code = NM_CLICK;
    SendMessageW(window->Handle(), WM_NOTIFY, Window::kRunSummaryId, reinterpret_cast<LPARAM>(&click));
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].windowClass, kReportWindowClass);
    EXPECT_EQ(seen[0].title, L"Import report");
    std::wstring report = Wide(RunReport(expected, scratch / "out", true));
    // Turns each "\n" into "\r\n", as the report box holds it. The next search starts at `at + 2`,
    // just past the pair now at `at`. For "a\nb\nc", the first "\n" is found at 1; the next search
    // starts at 3 and finds the second at 4.
    for (size_t at = report.find(L'\n'); at != std::wstring::npos; at = report.find(L'\n', at + 2))
        report.insert(at, 1, L'\r');
    EXPECT_EQ(seen[0].text, report);
    // The four-line report fits, so neither scroll bar appears.
    EXPECT_EQ(seen[0].scrollBars, 0u) << "a report that fits shows no scroll bars";
    EXPECT_TRUE(IsWindowEnabled(window->Handle())) << "the owner works again after the box";
}

TEST_F(MainWindow, TheReportBoxShowsAScrollBarOnlyWhereTheReportDoesNotFit)
{
    WindowBoxes& boxes = *boxesOwner;
    struct Case {
        const char* what;
        std::string report;
        DWORD scrollBars;
    };
    // 400 x's on one line are too wide for the box, and 200 lines are too tall for it.
    std::string manyLines, longLine(400, 'x');
    for (int line = 0; line < 200; ++line) manyLines += "Record " + std::to_string(line) + ": Amazing Grace\n";
    const Case cases[] = {
        {"four short lines", "12 songs written.\nOne record without lyrics:\n  13 Untitled\nOutput folder: C:\\Songs",
         0},
        {"two hundred lines", manyLines, WS_VSCROLL},
        {"one long line", longLine, WS_HSCROLL},
        {"both", manyLines + longLine, WS_VSCROLL | WS_HSCROLL},
    };
    for (const Case& c : cases) {
        boxes.Clear();
        // Shows the box with Go's font, as the window's own report does, so the fit is measured in
        // that font.
        ShowReportWindow(window->Handle(), c.report,
                         reinterpret_cast<HFONT>(SendMessageW(window->goButton, WM_GETFONT, 0, 0)));
        const auto seen = boxes.Seen();
        ASSERT_EQ(seen.size(), 1u) << c.what;
        EXPECT_EQ(seen[0].scrollBars, c.scrollBars) << c.what;
    }
}

TEST_F(MainWindow, ARunIntoAFolderThatCannotBeMadeShowsItsError)
{
    // The relative folder typed below is resolved against the current directory, so it is moved
    // into the scratch folder for the run.
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.Path());
    WindowBoxes& boxes = *boxesOwner;
    Open(kSampleTable);
    TypeFolder("abc\\def");
    ClickGo();
    // Restored before any assertion, so a failing ASSERT cannot leave later tests in the scratch
    // folder.
    fs::current_path(previous);
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, ErrorTitle());
    EXPECT_EQ(seen[0].text, L"Unable to create directory.");
    // A failed run keeps the open library in the grid.
    EXPECT_EQ(Rows(), 13);
    EXPECT_TRUE(IsWindowVisible(window->runSummary)) << "a stopped run says so too";
}

TEST_F(MainWindow, ErrorsTheControlsCatchShowInTheErrorBox)
{
    // What an edit's or the grid's window procedure catches goes to the
    // application's handler: a program without a console shows it.
    WindowBoxes& boxes = *boxesOwner;
    // The thrown message has no final period; the box shows it with one.
    Guarded([] { throw std::runtime_error("The drop-down failed"); });
    const auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, ErrorTitle());
    EXPECT_EQ(seen[0].text, L"The drop-down failed.");
}

TEST_F(MainWindow, EditsAndDeletesThroughTheGridReachTheTable)
{
    // A copy keeps the sample library unchanged by the edits and the deletion.
    const std::string table = CopySampleLibrary(kSampleFolder, FsPath(scratch / "library"));
    WindowBoxes& boxes = *boxesOwner;
    // Every box shown is answered with Cancel, including the first delete question.
    boxes.Answer(IDCANCEL);
    Open(table);
    ASSERT_EQ(Rows(), 13);

    const int amazing = RowOf(L"Amazing Grace");
    ASSERT_GE(amazing, 0);
    EditCell(amazing, 0, L"Amazing Grace (new)");
    // The first change of a library keeps a copy of it first, and says
    // where: good news, in an information box titled as the window is.
    auto seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    // Checked as a prefix, because the text goes on to name the folder where the copy lies.
    EXPECT_EQ(seen[0].text.rfind(L"A copy of the library from before your first change is in ", 0), 0u)
        << Utf8(seen[0].text);
    EXPECT_EQ(seen[0].icon, L"information");
    EXPECT_EQ(seen[0].title, L"Tessaline 1.00");
    boxes.Clear();
    EXPECT_EQ(window->songGrid->ShownText(amazing, 0), L"Amazing Grace (new)");

    // Cancel keeps the row; the question is the platform's, Cancel its default.
    const int stille = RowOf(L"Stille Nacht");
    ASSERT_GE(stille, 0);
    PressCtrlDelete(stille);
    seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].title, L"Confirm");
    EXPECT_EQ(seen[0].icon, L"question");
    EXPECT_EQ(seen[0].text, L"Delete record?");
    // The question's default button is Cancel, so an Enter keeps the record.
    EXPECT_EQ(seen[0].defaultButton, IDCANCEL);
    EXPECT_EQ(Rows(), 13);

    boxes.Clear();
    // From here, boxes are answered with OK, so the delete goes through.
    boxes.Answer(IDOK);
    PressCtrlDelete(stille);
    seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Delete record?");
    EXPECT_EQ(Rows(), 12);
    EXPECT_EQ(RowOf(L"Stille Nacht"), -1);
    // The rows left are 0..11. Focus goes to the row that moved into the deleted one's place, or
    // to the new last row 11 if row 12 was deleted.
    EXPECT_EQ(window->songGrid->FocusedShownRow(), std::min(stille, 11)) << "the row that took its place";

    // A fresh reader of the files sees both changes.
    const std::vector<std::string> titles = TitlesIn(table);
    // TitlesIn opens the table with a new SongLibrary, so these counts come from the files on
    // disk, not from the window's copy.
    EXPECT_EQ(titles.size(), 12u);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Amazing Grace (new)"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Stille Nacht"), titles.end());
}

// On a Western PC a Russian EasyWorship 2009 table read as nonsense, with
// no way to choose: now the window offers the page the library declares.
TEST_F(MainWindow, OffersThePageTheLibraryDeclaresAndReadsItInThePageChosen)
{
    // A table whose declared page is not the system's, holding Cyrillic text bytes.
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::CyrillicTable());
    Open(scratch / "Songs.DB");
    ASSERT_EQ(Rows(), 2);
    // The same bytes read in the system's Western page give Latin letters.
    EXPECT_EQ(window->songGrid->ShownText(1, 0), L"\u00D2\u00E5\u00E1\u00E5 \u00EF\u00EE\u00B8\u00EC");
    EXPECT_TRUE(IsWindowVisible(window->codePageOffer));
    EXPECT_EQ(WindowText(window->codePageOffer),
              L"This library was written in Windows-1251 (Cyrillic). <a>Read as Windows-1251</a>");

    TakeCodePageOffer();
    // The offer switches the reading to the declared page, and the row now shows Cyrillic letters.
    EXPECT_EQ(window->songGrid->ShownText(1, 0), L"\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C");
    EXPECT_EQ(SelectedCodePage(), L"Windows-1251 (Cyrillic)");
    // The offer goes away once the chosen page is the declared one.
    EXPECT_FALSE(IsWindowVisible(window->codePageOffer));

    // The run follows the page: its songs are 1251 files, byte for byte.
    TypeFolder(scratch / "out");
    ClickGo();
    // The file name is in Unicode, while the file's content stays in the chosen page's bytes.
    EXPECT_EQ(ReadFileBytesAt(FsPath(scratch / "out") /
                              FsPath("\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C.sng")),
              "#Title=\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC\r\n#Author=\xC1\xEE\xF0\xF2\xED\xFF\xED\xF1\xEA\xE8\xE9\r\n"
              "#Editor=Tessaline 1.0\r\n---\r\n\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC\r\n"
              "\xD2\xE5\xE1\xE5 \xE1\xEB\xE0\xE3\xEE\xF1\xEB\xEE\xE2\xE8\xEC\r\n");

    // The chooser reads the grid in the page picked; the offer is back.
    ChooseCodePage(1252);
    EXPECT_EQ(window->songGrid->ShownText(1, 0), L"\u00D2\u00E5\u00E1\u00E5 \u00EF\u00EE\u00B8\u00EC");
    EXPECT_EQ(SelectedCodePage(), L"Windows-1252 (Western European)");
    EXPECT_TRUE(IsWindowVisible(window->codePageOffer));
}

// Windows with UTF-8 as its ANSI page (code page 65001) has no page of its
// own: the library's declaration decides.
TEST_F(MainWindow, WithoutAPageOfItsOwnTheSystemReadsALibraryInThePageItDeclares)
{
    // Builds the window afresh as if the system had no ANSI page of its own.
    MakeWindow(0);
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::CyrillicTable());
    Open(scratch / "Songs.DB");
    ASSERT_EQ(Rows(), 2);
    // With no system page, the declared page is read straight away, and no offer is needed.
    EXPECT_EQ(window->songGrid->ShownText(1, 0), L"\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C");
    EXPECT_EQ(SelectedCodePage(), L"Windows-1251 (Cyrillic)");
    EXPECT_FALSE(IsWindowVisible(window->codePageOffer));
}

TEST_F(MainWindow, KeepAllLettersKeepsEveryLetterOfTheCodePageInFileNames)
{
    const std::string table = CopySampleLibrary(kSampleFolder, FsPath(scratch / "library"));
    WindowBoxes& boxes = *boxesOwner;
    Open(table);
    const int amazing = RowOf(L"Amazing Grace");
    ASSERT_GE(amazing, 0);
    // A title with an accented letter, which the basic file name rule leaves out.
    EditCell(amazing, 0, L"Caf\u00E9 Grace");
    // This first change of the library shows the note about its copy; it is cleared so the runs
    // below start with no boxes.
    ASSERT_EQ(boxes.Seen().size(), 1u) << "the note on the library's copy";
    boxes.Clear();

    TypeFolder(scratch / "basic");
    ClickGo();
    // Without the option, the accented letter is dropped from the file name.
    EXPECT_TRUE(fs::exists(FsPath(scratch / "basic/Caf Grace.sng")));

    // Checks the button as a click would, then sends the command that the click sends to the
    // window.
    SendMessageW(window->toolbar, TB_CHECKBUTTON, Window::kKeepAllLettersCommand, TRUE);
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kKeepAllLettersCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window->toolbar));
    TypeFolder(scratch / "all");
    ClickGo();
    // The name written in UTF-8 keeps the accented letter, and no file under the basic name is
    // made.
    EXPECT_TRUE(fs::exists(FsPath(scratch / "all/Caf\xC3\xA9 Grace.sng")));
    EXPECT_FALSE(fs::exists(FsPath(scratch / "all/Caf Grace.sng")));
    EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(MainWindow, KeepCcliNumbersWritesTheSongNumbersThatAreCcliNumbers)
{
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", ew2009::UnicodeTable());
    WindowBoxes& boxes = *boxesOwner;
    Open(scratch / "Songs.DB");
    // Runs into `out` and returns the bytes of the "Amazing Grace" song file it wrote.
    const auto run = [&](const std::string& out) {
        TypeFolder(scratch / out);
        ClickGo();
        return ReadFileBytes(scratch / out + "/Amazing Grace.sng");
    };
    const std::string plain = run("plain");
    // By default, no "#CCLI" line is written.
    EXPECT_EQ(plain.find("#CCLI"), std::string::npos) << plain;
    EXPECT_FALSE(window->logic.CcliNumbers());

    SendMessageW(window->toolbar, TB_CHECKBUTTON, Window::kKeepCcliCommand, TRUE);
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kKeepCcliCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window->toolbar));
    EXPECT_NE(run("ccli").find("#(c)=Public Domain\r\n#CCLI=12345\r\n#Editor="), std::string::npos);
    EXPECT_NE(window->logic.LastRunReport().find("3 CCLI numbers written.\n"), std::string::npos)
        << window->logic.LastRunReport();

    SendMessageW(window->toolbar, TB_CHECKBUTTON, Window::kKeepCcliCommand, FALSE);
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kKeepCcliCommand, BN_CLICKED),
                 reinterpret_cast<LPARAM>(window->toolbar));
    // With the option off again, the output equals the first run's, byte for byte.
    EXPECT_EQ(run("again"), plain);
    EXPECT_TRUE(boxes.Seen().empty());
}

// Run alone by the test MainWindowWin32At144Dpi, in a Wine prefix set to 144
// DPI (150 %) on the virtual screen of 1024 x 768 pixels: the window as
// designed, at 150 %, is larger than that screen.
TEST_F(MainWindow, At144DpiFitsTheScreensWorkAreaWithItsGlyphScaled)
{
    // 144 DPI is only set up by that dedicated run, so anywhere else the test stops here.
    ASSERT_EQ(window->Dpi(), 144u) << "run through MainWindowWin32At144Dpi";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window->Handle(), MONITOR_DEFAULTTONEAREST), &monitor));
    RECT frame;
    GetWindowRect(window->Handle(), &frame);
    RECT inside;
    // The intersection equals the frame only when the frame lies wholly inside the work area.
    IntersectRect(&inside, &frame, &monitor.rcWork);
    EXPECT_TRUE(EqualRect(&inside, &frame))
        << "window " << frame.left << "," << frame.top << "-" << frame.right << "," << frame.bottom << ", work area "
        << monitor.rcWork.left << "," << monitor.rcWork.top << "-" << monitor.rcWork.right << ","
        << monitor.rcWork.bottom;
    EXPECT_EQ(frame.right - frame.left, monitor.rcWork.right - monitor.rcWork.left)
        << "as wide as the screen lets it be";

    // The toolbar's glyph at 150 % beside its text, as the fonts are.
    int width = 0, height = 0;
    const auto glyphs = reinterpret_cast<HIMAGELIST>(SendMessageW(window->toolbar, TB_GETIMAGELIST, 0, 0));
    ASSERT_TRUE(ImageList_GetIconSize(glyphs, &width, &height));
    // 24 pixels, 1.5 times 16: the glyph scales with the 150 % DPI.
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 24);
    EXPECT_EQ(ImageList_GetImageCount(glyphs), 1);
}

TEST_F(MainWindow, TheOpenDialogFiltersSongsDbAndStartsInTheNewestLibraryElseTheDataFolderThatExists)
{
    const DatabaseDialogSetup plain = DatabaseDialogSetupFor({});
    // Pairs of description and pattern, each ended by a NUL. The explicit length of 41 keeps the
    // embedded NULs, which a constructor from a bare pointer would stop at.
    EXPECT_EQ(plain.filter, std::wstring(L"Easyworship Database (Songs.DB)\0Songs.DB\0", 41));
    EXPECT_EQ(plain.defaultExtension, L"mdb");
    EXPECT_TRUE(plain.flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(plain.flags & OFN_HIDEREADONLY);
    EXPECT_EQ(plain.startFolder, L"");
    // With no known data folder present, the dialog gets no start folder.
    EXPECT_EQ(OpenDialogStart(), L"") << "no EasyWorship in a fresh prefix";

    // EasyWorship 2007's data folder in Program Files (the 32-bit one on
    // 64-bit Windows), then an EasyWorship 7 library in the public documents,
    // which comes first: a library found beats a folder that may hold one.
    // (EasyWorship 7's "Easyworship" is 2009's "EasyWorship" there, which
    // other tests may have made already: the dialog names the disk's.)
    const SystemFolders system = DefaultEnv().Folders();
    ASSERT_FALSE(system.programFiles.empty());
    ASSERT_FALSE(system.publicDocuments.empty());
    RemovedAtEnd made;
    // The last Program Files entry, which the comment above names as the 32-bit one.
    const std::string classic = made.Make(system.programFiles.back(), "Softouch/EasyWorship", "data");
    EXPECT_EQ(OpenDialogStart(), Wide(classic));
    const std::string modern = made.Make(system.publicDocuments, "Softouch/EasyWorship", "Default/v6.1/Databases/Data");
    ew6::WriteLibrary(modern, ew6::SampleLibrary());
    // Once a library exists, it is preferred over the older data folder made above.
    EXPECT_EQ(OpenDialogStart(), Wide(modern));
}

// EasyWorship 2009, a 32-bit program, lies in "Program Files (x86)" on 64-bit
// Windows, where a 64-bit Tessaline must look for it too.
TEST_F(MainWindow, A64BitProgramStartsInEasyWorshipsFolderInProgramFilesX86)
{
#ifndef _WIN64
    GTEST_SKIP() << "a 64-bit program's case; this build is 32-bit";
#else
    PWSTR known = nullptr;
    // The known folder's path comes back in COM memory; it is converted first, then freed with
    // CoTaskMemFree.
    ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_ProgramFilesX86, 0, nullptr, &known)));
    const std::string programFilesX86 = Utf8(known);
    CoTaskMemFree(known);
    // The folder must not exist yet; otherwise the start folder would not show that this test's
    // folder was found.
    ASSERT_FALSE(fs::exists(FsPath(programFilesX86 + "\\Softouch\\EasyWorship\\data")));
    RemovedAtEnd made;
    const std::string classic = made.Make(programFilesX86, "Softouch/EasyWorship", "data");
    EXPECT_EQ(OpenDialogStart(), Wide(classic));
#endif
}

// Windows refuses to start a program whose manifest names another processor.
TEST(Resources, TheManifestNamesTheProgramsOwnProcessor)
{
    // Resource type 24 is RT_MANIFEST, and id 1 is the manifest Windows reads when the process
    // starts.
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // the process's manifest
    ASSERT_NE(found, nullptr);
    const auto* bytes = static_cast<const char*>(LockResource(LoadResource(nullptr, found)));
    ASSERT_NE(bytes, nullptr);
    // Resource data has no terminator, so the length comes from SizeofResource.
    const std::string manifest(bytes, SizeofResource(nullptr, found));
#ifdef _WIN64
    const char* processor = "amd64";
#else
    const char* processor = "x86";
#endif
    EXPECT_NE(manifest.find(std::string("name=\"Tessaline\" version=\"1.0.0.0\" processorArchitecture=\"") + processor +
                            "\""),
              std::string::npos)
        << manifest;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // OLE is started once for all tests before any window exists; if it cannot start, the program
    // ends with 1.
    if (FAILED(OleInitialize(nullptr))) return 1;
    // Registers the common control classes the window creates: the list view, the bar classes, the
    // SysLink and the standard ones.
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const int result = RUN_ALL_TESTS();
    // OLE is shut down only after every test has run.
    OleUninitialize();
    return result;
}
