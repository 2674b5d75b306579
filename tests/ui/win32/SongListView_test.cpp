// The Windows song grid in a real window, driven by the messages a user's
// clicks and keys send: the program needs a display (under Wine, Xvfb).
// Most tests run over a MemoryTableSource, which can refuse or fail changes
// and keep key order; the last ones over a copy of the sample library.
#include "ui/win32/SongListView.h"
#include "os/Env.h"

#include "../../MemoryTableSource.h"
#include "../../SampleLibrary.h"
#include "../../TempFolder.h"
#include "../../library/sqlite/EasyWorship6Library.h"
#include "library/SongLibrary.h"
#include "text/CodePage.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kGridId = 200;
constexpr int kTitle = SongGridRecords::Title;
constexpr int kAuthor = SongGridRecords::Author;
constexpr int kCopyright = SongGridRecords::Copyright;

// Generated songs, "Song NNNNN" titles in a scrambled order, that count which
// records were read: a grid over a big table reads only what it shows.
class GeneratedSongs final : public TableSource {
public:
    explicit GeneratedSongs(size_t count) : count_(count) {}
    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return count_; }
    std::string Text(size_t row, size_t field) const override
    {
        ++reads;
        recordsRead.insert(row);
        if (field != 0) return "Author " + std::to_string(row);
        return Title(row);
    }
    // The title of record `row`: the numbers 0..count-1 scrambled (7919 is
    // prime, so no two records share one).
    std::string Title(size_t row) const
    {
        std::string number = std::to_string(row * 7919 % count_);
        return "Song " + std::string(5 - number.size(), '0') + number;
    }

    mutable size_t reads = 0;
    mutable std::set<size_t> recordsRead;

private:
    size_t count_;
    std::vector<SongTableField> fields_ = MemoryTableSource::SongFields();
};

// The grid's parent: hands the list view's notifications to the grid.
SongListView* notifyTarget = nullptr;

LRESULT CALLBACK HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NOTIFY && notifyTarget != nullptr) {
        LRESULT result = 0;
        if (notifyTarget->HandleNotify(*reinterpret_cast<const NMHDR*>(lParam), result)) return result;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void PumpPending()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void HoldControl(bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_CONTROL] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

std::wstring W(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// ANSI text as the grid shows it, in the tables' page (1252 unless set).
std::wstring Decoded(const std::string& ansi)
{
    const std::u16string text = AnsiToUtf16(ansi, 1252);
    return std::wstring(text.begin(), text.end());
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

// The titles of a song table file in table order, read by a table of its own.
std::vector<std::wstring> TitlesInFile(const std::string& path)
{
    SongLibrary file("Check", DefaultEnv());
    file.Open(path);
    const int title = file.FieldIndex(kTitleColumn);
    std::vector<std::wstring> titles;
    for (file.First(); !file.Eof(); file.Next()) {
        titles.push_back(Decoded(file.AsText(title)));
    }
    return titles;
}

class SongListViewTest : public testing::Test {
protected:
    // One top-level window for every test: under Wine without a window
    // manager each top-level window's destruction waits two seconds.
    static void SetUpTestSuite()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = HostProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"TessalineSongListTest";
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, L"TessalineSongListTest", L"Songs", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 840,
                                 520, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(window);
    }
    static void TearDownTestSuite()
    {
        if (window) DestroyWindow(window);
        window = nullptr;
    }

    void SetUp() override { ASSERT_NE(window, nullptr); }
    void TearDown() override
    {
        notifyTarget = nullptr;
        grid.reset();
        HoldControl(false);
        PumpPending();
    }

    // The grid over `table`, filling the window.
    void Show(SongTable& table)
    {
        // As when the window opens a library: nothing kept from another one.
        kept.Restart({});
        grid = std::make_unique<SongListView>(
            window, kGridId, table, kept, [this](const std::exception& e) { errors.push_back(e.what()); },
            [this](const std::string& text) { information.push_back(text); });
        notifyTarget = grid.get();
        grid->SetBounds(RECT{0, 0, 800, 440});
        UpdateWindow(grid->Handle());
        PumpPending();
    }

    // A grid over records in memory (Title, Author, Copyright, Words).
    MemoryTableSource& ShowRecords(std::vector<MemoryTableSource::Record> records)
    {
        notifyTarget = nullptr;
        grid.reset();  // before the table it shows
        auto source = std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(), std::move(records));
        MemoryTableSource& memory = *source;
        table = std::make_unique<SongTable>("Table1", std::move(source));
        Show(*table);
        return memory;
    }

    std::vector<std::wstring> ShownColumn(int column) const
    {
        std::vector<std::wstring> shown;
        for (int row = 0; row < grid->ShownRowCount(); ++row) shown.push_back(grid->ShownText(row, column));
        return shown;
    }

    // The open cell editor, a child of the list view; null when none.
    HWND Editor() const { return FindWindowExW(grid->Handle(), nullptr, L"EDIT", nullptr); }

    // Opens the editor on a cell and types `text` over its whole content.
    HWND TypeInto(int row, int column, const std::wstring& text)
    {
        grid->EditCell(row, column);
        HWND editor = Editor();
        if (editor == nullptr) return nullptr;
        SendMessageW(editor, EM_SETSEL, 0, -1);
        for (wchar_t c : text) SendMessageW(editor, WM_CHAR, c, 1);
        return editor;
    }

    void Press(HWND target, WPARAM key)
    {
        SendMessageW(target, WM_KEYDOWN, key, 1);
        SendMessageW(target, WM_KEYUP, key, 0xC0000001);
        PumpPending();
    }

    // A click on the middle of a header section, as the mouse sends it.
    void ClickHeader(int column)
    {
        HWND header = reinterpret_cast<HWND>(SendMessageW(grid->Handle(), LVM_GETHEADER, 0, 0));
        RECT section{};
        SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&section));
        const LPARAM at = MAKELPARAM((section.left + section.right) / 2, (section.top + section.bottom) / 2);
        SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageW(header, WM_LBUTTONUP, 0, at);
        PumpPending();
    }

    int HeaderFormat(int column) const
    {
        HWND header = reinterpret_cast<HWND>(SendMessageW(grid->Handle(), LVM_GETHEADER, 0, 0));
        HDITEMW item{};
        item.mask = HDI_FORMAT;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&item));
        return item.fmt & (HDF_SORTUP | HDF_SORTDOWN);
    }

    static inline HWND window = nullptr;
    // The grid's changes go to the table: no library here refuses them.
    KeptChanges kept;
    std::unique_ptr<SongTable> table;
    std::unique_ptr<SongListView> grid;
    std::vector<std::string> errors;
    std::vector<std::string> information;
};

const std::vector<MemoryTableSource::Record> kFour = {
    {"cherry", "Carol", "PD", ""},
    {"Apple", "alice", "1998", ""},
    {"banana", "Bob", "PD", ""},
    {"apple", "Anna", "2001", ""},
};

}  // namespace

TEST_F(SongListViewTest, ShowsTheRecordsInTableOrderUnderTheBoundColumnNames)
{
    ShowRecords({{"Gr\xFC\xDF Gott", "Anon", "PD", ""}, {"Doxology", "Ken", "1674", ""}});
    EXPECT_EQ(grid->ShownRowCount(), 2);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Gr\u00FC\u00DF Gott", L"Doxology"}));
    EXPECT_EQ(ShownColumn(kCopyright), (std::vector<std::wstring>{L"PD", L"1674"}));

    HDC screen = GetDC(window);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    const int designed[] = {278, 224, 271};
    for (int column = 0; column < 3; ++column) {
        wchar_t text[32] = {};
        LVCOLUMNW header{};
        header.mask = LVCF_TEXT | LVCF_WIDTH;
        header.pszText = text;
        header.cchTextMax = 32;
        ASSERT_TRUE(SendMessageW(grid->Handle(), LVM_GETCOLUMNW, static_cast<WPARAM>(column),
                                 reinterpret_cast<LPARAM>(&header)));
        EXPECT_EQ(std::wstring(text), W(SongGridRecords::ColumnName(column)));
        EXPECT_EQ(header.cx, MulDiv(designed[column], dpi, 96)) << "column " << column << " at " << dpi << " DPI";
    }
    // On a monitor of twice the DPI the columns are twice as wide, and back.
    for (const UINT moved : {2u * static_cast<UINT>(dpi), static_cast<UINT>(dpi)}) {
        grid->SetDpi(moved);
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(SendMessageW(grid->Handle(), LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), 0),
                      MulDiv(designed[column], static_cast<int>(moved), 96))
                << "column " << column << " at " << moved << " DPI";
    }
    const auto style = GetWindowLongW(grid->Handle(), GWL_STYLE);
    EXPECT_TRUE(style & LVS_OWNERDATA);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(SendMessageW(grid->Handle(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SongListViewTest, AScrollBarShowsBelowTheColumnsOnlyWhenTheyAreWiderThanTheGrid)
{
    HDC screen = GetDC(window);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(window, screen);
    // The main window's grid: the designed columns and a one-pixel border
    // each side; narrower, the columns cannot fit whatever the rows.
    const int designed = MulDiv(278 + 224 + 271, dpi, 96);
    const int mainWindowWidth = designed + 2;
    struct Case {
        size_t rows;
        int width;
        bool belowBar, sideBar;
    };
    for (const Case& c : {Case{3, mainWindowWidth, false, false}, Case{200, mainWindowWidth, false, true},
                          Case{3, mainWindowWidth - 100, true, false}, Case{200, mainWindowWidth - 100, true, true},
                          Case{200, mainWindowWidth + 300, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows in a grid " << c.width << " pixels wide");
        notifyTarget = nullptr;
        grid.reset();
        table = std::make_unique<SongTable>("Table1", std::make_unique<GeneratedSongs>(c.rows));
        Show(*table);
        grid->SetBounds(RECT{0, 0, c.width, 446});
        PumpPending();
        const LONG style = GetWindowLongW(grid->Handle(), GWL_STYLE);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.belowBar);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.sideBar);
        SCROLLBARINFO below{};
        below.cbSize = sizeof(below);
        ASSERT_TRUE(GetScrollBarInfo(grid->Handle(), OBJID_HSCROLL, &below));
        EXPECT_EQ((below.rgstate[0] & STATE_SYSTEM_INVISIBLE) == 0, c.belowBar);
        // Where no bar shows below, every column is whole in the grid.
        RECT client{};
        GetClientRect(grid->Handle(), &client);
        int columns = 0;
        for (int column = 0; column < 3; ++column)
            columns += static_cast<int>(SendMessageW(grid->Handle(), LVM_GETCOLUMNWIDTH, column, 0));
        if (!c.belowBar) {
            EXPECT_LE(columns, client.right);
        }
    }

    // A column the user widens beyond the grid brings the bar below, and a
    // resize of the window does not take the user's width away.
    HWND header = reinterpret_cast<HWND>(SendMessageW(grid->Handle(), LVM_GETHEADER, 0, 0));
    grid->SetBounds(RECT{0, 0, mainWindowWidth, 446});
    SendMessageW(grid->Handle(), LVM_SETCOLUMNWIDTH, kAuthor, MulDiv(400, dpi, 96));
    grid->SetBounds(RECT{0, 0, mainWindowWidth, 440});
    PumpPending();
    EXPECT_TRUE(GetWindowLongW(grid->Handle(), GWL_STYLE) & WS_HSCROLL);
    EXPECT_EQ(SendMessageW(grid->Handle(), LVM_GETCOLUMNWIDTH, kAuthor, 0), MulDiv(400, dpi, 96));
    EXPECT_NE(header, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SongListViewTest, TenThousandSongsOpenAtOnceAndSortByReadingEachTitleOnce)
{
    constexpr size_t kSongs = 10'000;
    auto owned = std::make_unique<GeneratedSongs>(kSongs);
    GeneratedSongs& songs = *owned;
    table = std::make_unique<SongTable>("Table1", std::move(owned));
    Show(*table);
    EXPECT_EQ(grid->ShownRowCount(), static_cast<int>(kSongs));
    EXPECT_FALSE(songs.recordsRead.empty()) << "the visible rows were drawn";
    EXPECT_LT(songs.recordsRead.size(), 100u) << "only the visible rows are read";

    songs.reads = 0;
    grid->SortByColumn(kTitle);
    EXPECT_EQ(songs.reads, kSongs) << "each title read once for the sort";
    EXPECT_EQ(grid->ShownText(0, kTitle), L"Song 00000");
    EXPECT_EQ(grid->ShownText(1, kTitle), L"Song 00001");
    EXPECT_EQ(grid->ShownText(static_cast<int>(kSongs) - 1, kTitle), L"Song 09999");
    EXPECT_EQ(W(songs.Title(grid->GridRowOfShownRow(1))), L"Song 00001");
}

TEST_F(SongListViewTest, HeaderClicksSortWithoutRegardToCaseAndASecondClickReverses)
{
    ShowRecords(kFour);
    EXPECT_EQ(HeaderFormat(kTitle), 0) << "no column sorted before a click";
    ClickHeader(kTitle);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Apple", L"apple", L"banana", L"cherry"}))
        << "equal texts keep table order";
    EXPECT_EQ(HeaderFormat(kTitle), HDF_SORTUP);
    EXPECT_EQ(grid->GridRowOfShownRow(0), 1u);

    ClickHeader(kTitle);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"cherry", L"banana", L"Apple", L"apple"}));
    EXPECT_EQ(HeaderFormat(kTitle), HDF_SORTDOWN);

    ClickHeader(kAuthor);
    EXPECT_EQ(ShownColumn(kAuthor), (std::vector<std::wstring>{L"alice", L"Anna", L"Bob", L"Carol"}));
    EXPECT_EQ(HeaderFormat(kTitle), 0);
    EXPECT_EQ(HeaderFormat(kAuthor), HDF_SORTUP);

    ClickHeader(kTitle);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Apple", L"apple", L"banana", L"cherry"}))
        << "another column's click starts ascending again";
}

TEST_F(SongListViewTest, TheSortFollowsTheFocusedRecordAndAReload)
{
    MemoryTableSource& memory = ShowRecords(kFour);
    grid->FocusShownRow(0);  // "cherry"
    grid->SortByColumn(kTitle);
    EXPECT_EQ(grid->FocusedShownRow(), 3);
    EXPECT_EQ(grid->ShownText(grid->FocusedShownRow(), kTitle), L"cherry");

    memory.records.push_back({"Aardvark", "Zed", "", ""});
    grid->Reload();
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Aardvark", L"Apple", L"apple", L"banana", L"cherry"}));
}

TEST_F(SongListViewTest, EditsPostOnEnterOrLeavingAndAreDroppedByEscape)
{
    struct Case {
        const char* name;
        std::wstring typed;
        // How the editor is closed: Enter, Escape, or the focus moving away.
        enum { Enter, Escape, FocusAway } close;
        std::string stored;
    };
    const Case cases[] = {
        {"enter", L"Amazing Grace", Case::Enter, "Amazing Grace"},
        {"escape", L"Amazing Grace", Case::Escape, "cherry"},
        {"focus away", L"Be Thou My Vision", Case::FocusAway, "Be Thou My Vision"},
        {"field width", std::wstring(60, L'x'), Case::Enter, std::string(50, 'x')},
        {"accented", L"Gr\u00FC\u00DF Gott", Case::Enter, "Gr\xFC\xDF Gott"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryTableSource& memory = ShowRecords(kFour);
        HWND editor = TypeInto(0, kTitle, c.typed);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetFocus(), editor);
        switch (c.close) {
        case Case::Enter: Press(editor, VK_RETURN); break;
        case Case::Escape: Press(editor, VK_ESCAPE); break;
        case Case::FocusAway:
            SetFocus(window);
            PumpPending();
            break;
        }
        EXPECT_EQ(Editor(), nullptr) << "the editor closed";
        EXPECT_EQ(memory.records[0][0], c.stored);
        EXPECT_EQ(grid->ShownText(0, kTitle), Decoded(c.stored));
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(SongListViewTest, DoubleClickF2AndTypingOpenTheEditorOnTheCellWithTheFieldWidthAsLimit)
{
    MemoryTableSource& memory = ShowRecords(kFour);
    RECT cell{};
    cell.top = kCopyright;
    cell.left = LVIR_LABEL;
    SendMessageW(grid->Handle(), LVM_GETSUBITEMRECT, 2, reinterpret_cast<LPARAM>(&cell));
    const LPARAM at = MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    SendMessageW(grid->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
    SendMessageW(grid->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(grid->Handle(), WM_LBUTTONUP, 0, at);
    PumpPending();
    HWND editor = Editor();
    ASSERT_NE(editor, nullptr) << "a double click opens the editor";
    wchar_t text[16] = {};
    GetWindowTextW(editor, text, 16);
    EXPECT_EQ(std::wstring(text), L"PD") << "row 2's copyright";
    EXPECT_EQ(SendMessageW(editor, EM_GETLIMITTEXT, 0, 0), 100);
    Press(editor, VK_ESCAPE);
    EXPECT_EQ(GetFocus(), grid->Handle());

    // F2 edits the focused row in the column last clicked.
    grid->FocusShownRow(1);
    Press(grid->Handle(), VK_F2);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    GetWindowTextW(editor, text, 16);
    EXPECT_EQ(std::wstring(text), L"1998");
    SendMessageW(editor, WM_CHAR, L'9', 1);
    EXPECT_TRUE(grid->PostPendingEdit());
    EXPECT_EQ(memory.records[1][kCopyright], "9");
    EXPECT_EQ(Editor(), nullptr);

    // Typing in the grid starts editing that cell with what was typed.
    SendMessageW(grid->Handle(), WM_CHAR, L'Y', 1);
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    SendMessageW(editor, WM_CHAR, L'2', 1);
    Press(editor, VK_RETURN);
    EXPECT_EQ(memory.records[1][kCopyright], "Y2");
    EXPECT_EQ(grid->FocusedShownRow(), 1);
}

// A change that fails is reported; a table that refuses every change (read
// only) keeps the edit for the song files instead, and says so once.
TEST_F(SongListViewTest, AFailedEditIsReportedAndARefusedOneIsKeptForTheSongFiles)
{
    struct Case {
        const char* name;
        bool writable;
        std::string failure;
        std::string reported;  // empty: kept
    };
    const Case cases[] = {
        {"read-only", false, "", ""},
        {"failed", true, "Songs.DB: disk full", "Songs.DB: disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        information.clear();
        MemoryTableSource& memory = ShowRecords(kFour);
        memory.writable = c.writable;
        memory.changeFailure = c.failure;
        HWND editor = TypeInto(1, kAuthor, L"Someone");
        ASSERT_NE(editor, nullptr);
        Press(editor, VK_RETURN);
        EXPECT_EQ(memory.records[1][kAuthor], "alice");
        if (c.reported.empty()) {
            EXPECT_TRUE(errors.empty()) << errors[0];
            EXPECT_EQ(information, std::vector<std::string>{KeptChangesNotice(kept.Reason())});
            EXPECT_EQ(grid->ShownText(1, kAuthor), L"Someone");
            EXPECT_EQ(grid->Records().KeptChangeTip(1, kAuthor), KeptCellTip("alice"));
            EXPECT_EQ(grid->Records().RefusedEdits(), 0u);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], c.reported);
            EXPECT_TRUE(information.empty());
            EXPECT_EQ(grid->ShownText(1, kAuthor), L"alice");
            EXPECT_EQ(grid->Records().RefusedEdits(), 1u);
        }
    }
}

TEST_F(SongListViewTest, AnEditThatMovesItsRecordKeepsTheFocusOnIt)
{
    MemoryTableSource& memory =
        ShowRecords({{"Alpha", "a", "", ""}, {"Bravo", "b", "", ""}, {"Charlie", "c", "", ""}, {"Delta", "d", "", ""}});
    memory.keyField = 0;
    HWND editor = TypeInto(0, kTitle, L"Echo");
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Bravo", L"Charlie", L"Delta", L"Echo"}));
    EXPECT_EQ(grid->FocusedShownRow(), 3);

    // Sorted descending, the moved record is placed by its new text.
    grid->SortByColumn(kTitle);
    grid->SortByColumn(kTitle);
    editor = TypeInto(0, kTitle, L"Able");  // "Echo", shown first
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Delta", L"Charlie", L"Bravo", L"Able"}));
    EXPECT_EQ(grid->FocusedShownRow(), 3);
    EXPECT_EQ(grid->GridRowOfShownRow(3), 0u);
}

TEST_F(SongListViewTest, OnlyCtrlDelAsksToDeleteTheFocusedRow)
{
    MemoryTableSource& memory = ShowRecords(kFour);
    std::vector<int> asked;
    grid->OnDeleteKey = [&](int row) { asked.push_back(row); };
    grid->SortByColumn(kTitle);
    grid->FocusShownRow(2);
    Press(grid->Handle(), VK_DELETE);
    EXPECT_TRUE(asked.empty()) << "Delete alone";
    HoldControl(true);
    Press(grid->Handle(), VK_DELETE);
    HoldControl(false);
    ASSERT_EQ(asked, std::vector<int>{2});
    EXPECT_EQ(memory.records.size(), 4u) << "the key only asks";

    // Sorted, the row shown third is "banana", the table's third record.
    ASSERT_TRUE(grid->DeleteShownRow(asked[0]));
    ASSERT_EQ(memory.records.size(), 3u);
    for (const auto& record : memory.records) EXPECT_NE(record[0], "banana");
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"Apple", L"apple", L"cherry"}));

    // A table that refuses every change keeps the deletion for the song
    // files: the row goes, the record stays.
    memory.writable = false;
    EXPECT_TRUE(grid->DeleteShownRow(0));
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(memory.records.size(), 3u);
    EXPECT_EQ(ShownColumn(kTitle), (std::vector<std::wstring>{L"apple", L"cherry"}));
}

// As in the Qt grid: one report per unreadable cell, however often it is drawn.
TEST_F(SongListViewTest, AnUnreadableRowShowsEmptyAndEachCellIsReportedOnceAfterPainting)
{
    MemoryTableSource& memory = ShowRecords(kFour);
    memory.unreadableRecord = 1;
    InvalidateRect(grid->Handle(), nullptr, TRUE);
    UpdateWindow(grid->Handle());
    EXPECT_EQ(grid->ShownText(1, kTitle), L"");
    EXPECT_EQ(grid->ShownText(2, kTitle), L"banana");
    EXPECT_TRUE(errors.empty()) << "reported once painting is over";
    for (int paint = 0; paint < 3; ++paint) {
        InvalidateRect(grid->Handle(), nullptr, TRUE);
        UpdateWindow(grid->Handle());
        PumpPending();
    }
    EXPECT_EQ(errors, std::vector<std::string>(3, MemoryTableSource::kDamagedRecord));
}

namespace {

// What `window` draws of its client area (PrintWindow), as 0x00BBGGRR
// colours row by row; empty when it could not be drawn.
struct Picture {
    int width = 0;
    std::vector<COLORREF> pixels;
    COLORREF At(POINT point) const { return pixels.at(static_cast<size_t>(point.y * width + point.x)); }
};

Picture Capture(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    Picture picture;
    picture.width = client.right;
    HDC screen = GetDC(window);
    HDC memoryDc = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = client.right;
    info.bmiHeader.biHeight = -client.bottom;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr) {
        HGDIOBJ old = SelectObject(memoryDc, bitmap);
        if (PrintWindow(window, memoryDc, PW_CLIENTONLY)) {
            GdiFlush();
            const auto* values = static_cast<const DWORD*>(bits);  // 0x00RRGGBB
            for (int i = 0; i < client.right * client.bottom; ++i)
                picture.pixels.push_back(RGB((values[i] >> 16) & 0xFF, (values[i] >> 8) & 0xFF, values[i] & 0xFF));
        }
        SelectObject(memoryDc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(memoryDc);
    ReleaseDC(window, screen);
    return picture;
}

}  // namespace

TEST_F(SongListViewTest, RowsAndHeaderAreDrawnInEasyWorshipsColours)
{
    ShowRecords(kFour);
    const auto inCell = [&](int row) {
        RECT cell{};
        cell.top = kAuthor;
        cell.left = LVIR_LABEL;
        SendMessageW(grid->Handle(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        // Right of the text, away from the grid lines.
        return POINT{cell.right - 8, (cell.top + cell.bottom) / 2};
    };
    const Picture rows = Capture(grid->Handle());
    ASSERT_FALSE(rows.pixels.empty());
    EXPECT_EQ(rows.At(inCell(2)), COLORREF{16310987}) << "an even row";
    EXPECT_EQ(rows.At(inCell(3)), COLORREF{16510429}) << "an odd row";

    // The header is a window of its own, drawn by the grid.
    HWND header = reinterpret_cast<HWND>(SendMessageW(grid->Handle(), LVM_GETHEADER, 0, 0));
    grid->SortByColumn(kCopyright);
    const Picture headers = Capture(header);
    ASSERT_FALSE(headers.pixels.empty());
    RECT section{};
    SendMessageW(header, HDM_GETITEMRECT, kAuthor, reinterpret_cast<LPARAM>(&section));
    EXPECT_EQ(headers.At(POINT{section.right - 20, (section.top + section.bottom) / 2}), COLORREF{9102591});
    RECT client{};
    GetClientRect(header, &client);
    EXPECT_EQ(headers.At(POINT{client.right - 2, (section.top + section.bottom) / 2}), COLORREF{9102591})
        << "right of the last section";
}

// ---- The program's own table on a copy of the sample library ------------

TEST_F(SongListViewTest, TheSampleLibraryShowsItsThirteenSongs)
{
    TempFolder library;
    const std::string path = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(path);
    Show(songs);
    ASSERT_EQ(grid->ShownRowCount(), 13);
    EXPECT_EQ(ShownColumn(kTitle), TitlesInFile(path));
    EXPECT_TRUE(errors.empty());
}

TEST_F(SongListViewTest, EditsAndDeletionsReachTheLibraryFiles)
{
    TempFolder library;
    const std::string path = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(path);
    Show(songs);
    std::vector<std::wstring> titles = TitlesInFile(path);
    ASSERT_EQ(titles.size(), 13u);

    HWND editor = TypeInto(4, kTitle, L"Gr\u00FC\u00DF Gott");
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    // The first change tells where the copy of the library from before it
    // went: good news, not an error.
    EXPECT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(information.size(), 1u);
    EXPECT_EQ(information[0].rfind("A copy of the library from before your first change is in", 0), 0u)
        << information[0];
    // The table is keyed by title: the edited record moves, and the focus with it.
    EXPECT_EQ(grid->ShownText(grid->FocusedShownRow(), kTitle), L"Gr\u00FC\u00DF Gott");
    titles[4] = L"Gr\u00FC\u00DF Gott";
    EXPECT_EQ(Sorted(TitlesInFile(path)), Sorted(titles));

    // Sorted by title descending, then the row shown first deleted.
    grid->SortByColumn(kTitle);
    grid->SortByColumn(kTitle);
    const std::wstring first = grid->ShownText(0, kTitle);
    ASSERT_TRUE(grid->DeleteShownRow(0));
    titles.erase(std::find(titles.begin(), titles.end(), first));
    EXPECT_EQ(Sorted(TitlesInFile(path)), Sorted(titles));
    EXPECT_EQ(grid->ShownRowCount(), 12);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(information.size(), 1u) << "the copy is made once, before the first change";
}

TEST_F(SongListViewTest, AChangeByAnotherProgramIsShownAfterTheNextPaint)
{
    TempFolder library;
    const std::string path = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(path);
    Show(songs);
    ASSERT_EQ(grid->ShownRowCount(), 13);
    {
        SongLibrary other("Other", DefaultEnv());
        other.Open(path);
        other.DeleteRecord(0);
    }
    InvalidateRect(grid->Handle(), nullptr, TRUE);
    UpdateWindow(grid->Handle());
    PumpPending();
    EXPECT_EQ(grid->ShownRowCount(), 12);
    EXPECT_EQ(ShownColumn(kTitle), TitlesInFile(path));
}

namespace {

// Every file in a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const TempFolder& folder)
{
    std::map<std::string, std::string> files;
    for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
    return files;
}

}  // namespace

// An EasyWorship 6/7 library holds Unicode: the grid shows its own letters,
// not their look-alikes in the code page (1252 here), sorts by them, and an
// edit is refused as the library refuses every change.
TEST_F(SongListViewTest, AnEasyWorship6LibraryShowsItsOwnLetters)
{
    TempFolder library;
    ew6::WriteLibrary(library.Path().string(), ew6::SampleLibrary());
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(library / "Songs.db");
    Show(songs);
    const std::wstring cyrillic = L"\u0422\u0435\u0431\u0435 \u043F\u043E\u0451\u043C";
    const std::wstring polish = L"B\u00F3g si\u0119 rodzi";
    EXPECT_EQ(ShownColumn(kTitle),
              (std::vector<std::wstring>{L"Gro\u00DFer Gott, wir loben dich", polish, cyrillic, L"Without lyrics"}));
    EXPECT_EQ(grid->ShownText(1, kAuthor), L"Franciszek Karpi\u0144ski");
    EXPECT_EQ(grid->ShownText(1, kCopyright), L"Kol\u0119da, \u0141\u00F3d\u017A");

    ClickHeader(kTitle);
    const std::vector<std::wstring> sorted = ShownColumn(kTitle);
    EXPECT_EQ(std::vector<std::wstring>(sorted.begin(), sorted.begin() + 3),
              (std::vector<std::wstring>{polish, L"Gro\u00DFer Gott, wir loben dich", L"Without lyrics"}));
    const auto found = std::find(sorted.begin(), sorted.end(), cyrillic);
    ASSERT_NE(found, sorted.end());
    const int cyrillicRow = static_cast<int>(found - sorted.begin());

    // Leaving the cell unchanged is no edit; a change is kept for the song
    // files, the library telling why it cannot take it.
    HWND editor = TypeInto(cyrillicRow, kTitle, cyrillic);
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_TRUE(information.empty());
    const std::string libraryBytes = ReadFileBytes(library / "Songs.db");
    editor = TypeInto(cyrillicRow, kTitle, cyrillic + L"!");
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    EXPECT_TRUE(errors.empty()) << errors[0];
    EXPECT_EQ(kept.Reason().rfind("Cannot change an EasyWorship 6 or 7 library", 0), 0u) << kept.Reason();
    EXPECT_EQ(information, std::vector<std::string>{KeptChangesNotice(kept.Reason())});
    EXPECT_EQ(grid->ShownText(cyrillicRow, kTitle), cyrillic + L"!");
    EXPECT_EQ(ReadFileBytes(library / "Songs.db"), libraryBytes) << "the library stays as it was";
}

// An edit of an EasyWorship 2009 table holding a character its code page
// cannot store is refused: the error names it, the cell and the files stay.
TEST_F(SongListViewTest, AnEditTheCodePageCannotHoldIsRefusedAndChangesNothing)
{
    TempFolder library;
    const std::string path = CopySampleLibrary(TESSALINE_SOURCE "/samples", library.Path());
    SongLibrary songs("Table1", DefaultEnv());
    songs.Open(path);
    Show(songs);
    ASSERT_EQ(grid->ShownRowCount(), 13);
    const auto before = FolderBytes(library);
    const std::wstring shown = grid->ShownText(4, kTitle);

    HWND editor = TypeInto(4, kTitle, L"Kol\u0119da");
    ASSERT_NE(editor, nullptr);
    Press(editor, VK_RETURN);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Table1: The character \"\xC4\x99\" (U+0119) cannot be stored in this table: its code page, "
                         "Windows-1252, does not have it. The song was not changed");
    EXPECT_EQ(grid->ShownText(4, kTitle), shown);
    EXPECT_TRUE(information.empty()) << "no copy of the library for a change not made";
    EXPECT_EQ(FolderBytes(library), before);
}
