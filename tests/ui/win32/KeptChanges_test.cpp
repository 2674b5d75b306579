// Libraries the window must not change (EasyWorship 2009 folders with
// validity checks, secondary indexes or the search table, an EasyWorship 6
// library), opened in the real Windows window and changed through its grid
// as a user would: the changes reach the song files of the window's runs,
// the cells show what is kept, and EasyWorship's files stay byte for byte.
#include "app/KeptChanges.h"
#include "../../TempFolder.h"
#include "../../UnchangeableLibraries.h"
#include "MainWindowFixture.h"
#include "WindowBoxes.h"
#include "app/ErrorBox.h"
#include "ui/win32/SongListView.h"
#include "ui/win32/WindowText.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTitle = SongGridRecords::Title;
constexpr int kAuthor = SongGridRecords::Author;

class KeptInTheWindow : public MainWindow {
protected:
    // Opens the library of `kind`, made in the scratch folder, as a user
    // does through "Open Database...".
    void OpenUnchangeable(Unchangeable kind)
    {
        libraryFolder = UniqueLibraryFolder(scratch);
        const std::string table = MakeUnchangeableLibrary(kind, libraryFolder);
        Open(table);
    }

    std::string SongFile(const std::string& name) { return ReadFileBytes(scratch / "songs" + "/" + name); }

    // How the list view would draw a cell: the grid's answer to the custom
    // draw of that cell, and whether the font it left chosen is italic.
    struct CellDrawing {
        LRESULT result = 0;
        bool italic = false;
    };
    CellDrawing DrawCell(int row, int column) const
    {
        HWND grid = window->songGrid->Handle();
        HDC dc = CreateCompatibleDC(nullptr);
        const HGDIOBJ original = GetCurrentObject(dc, OBJ_FONT);
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.hwndFrom = grid;
        draw.nmcd.hdr.idFrom = Window::kGridId;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.hdc = dc;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        draw.iSubItem = column;
        CellDrawing drawing;
        drawing.result = SendMessageW(window->Handle(), WM_NOTIFY, Window::kGridId, reinterpret_cast<LPARAM>(&draw));
        LOGFONTW font{};
        GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof(font), &font);
        drawing.italic = font.lfItalic != 0;
        SelectObject(dc, original);
        DeleteDC(dc);
        return drawing;
    }
    // What the list view asks of the grid before a row's cells.
    LRESULT DrawRowStage(int row) const
    {
        NMLVCUSTOMDRAW draw{};
        draw.nmcd.hdr.hwndFrom = window->songGrid->Handle();
        draw.nmcd.hdr.idFrom = Window::kGridId;
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(row);
        return SendMessageW(window->Handle(), WM_NOTIFY, Window::kGridId, reinterpret_cast<LPARAM>(&draw));
    }

    // The mouse over the middle of a cell, and the tip's text there.
    std::wstring TipOver(int row, int column) const
    {
        HWND grid = window->songGrid->Handle();
        RECT cell{};
        cell.top = column;
        cell.left = LVIR_LABEL;
        SendMessageW(grid, LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell));
        SendMessageW(grid, WM_MOUSEMOVE, 0, MAKELPARAM((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        Pump();
        wchar_t text[1024] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = grid;
        tool.uId = 0;
        tool.lpszText = text;
        SendMessageW(window->songGrid->TipHandle(), TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
        return text;
    }

    fs::path libraryFolder;
};

class KeptChangesOf : public KeptInTheWindow, public ::testing::WithParamInterface<UnchangeableLibrary> {};

TEST_P(KeptChangesOf, EditAndDeletionReachTheSongFilesAndTheLibraryStaysAsItWas)
{
    WindowBoxes& boxes = *boxesOwner;
    OpenUnchangeable(GetParam().kind);
    const std::set<std::string> backupsBefore = BackupsOf(libraryFolder);
    const std::map<std::string, std::string> libraryBefore = FolderBytes(libraryFolder);
    ASSERT_EQ(Rows(), 4);
    ASSERT_TRUE(boxes.Seen().empty()) << Utf8(boxes.Seen()[0].text);
    ASSERT_TRUE(window->logic.Kept().Keeping()) << "the library is one that cannot be changed safely";

    // An edit of a title, through the cell's editor.
    const int amazing = RowOf(L"Amazing Grace");
    ASSERT_GE(amazing, 0);
    EditCell(amazing, kTitle, L"Grace Abounding");
    EXPECT_EQ(window->songGrid->ShownText(amazing, kTitle), L"Grace Abounding");
    EXPECT_EQ(TipOver(amazing, kTitle), L"Changed for the song files only; EasyWorship keeps: Amazing Grace");
    EXPECT_EQ(TipOver(amazing, kAuthor), L"") << "an unchanged cell has no tip";
    EXPECT_EQ(DrawRowStage(amazing) & CDRF_NOTIFYSUBITEMDRAW, CDRF_NOTIFYSUBITEMDRAW) << "each cell chooses its font";
    const CellDrawing edited = DrawCell(amazing, kTitle);
    EXPECT_EQ(edited.result & CDRF_NEWFONT, CDRF_NEWFONT);
    EXPECT_TRUE(edited.italic) << "the kept cell";
    EXPECT_FALSE(DrawCell(amazing, kAuthor).italic) << "the next cell of the row";
    EXPECT_FALSE(DrawCell(RowOf(L"Be Thou My Vision"), kTitle).italic) << "the cell below";

    // A deletion through Ctrl+Del, confirmed.
    const int vision = RowOf(L"Be Thou My Vision");
    ASSERT_GE(vision, 0);
    PressCtrlDelete(vision);
    EXPECT_EQ(Rows(), 3);
    EXPECT_EQ(RowOf(L"Be Thou My Vision"), -1);

    // The logic names table records: the last one stands in the last row
    // now, in table order and in the order of a header click; the deleted
    // one has no row and moves the focus nowhere.
    SongListView& grid = *window->songGrid;
    grid.FocusRecord(3);
    EXPECT_EQ(grid.FocusedShownRow(), RowOf(L"O Sacred Head"));
    grid.SortByColumn(kTitle);
    grid.SortByColumn(kTitle);  // descending
    grid.FocusRecord(0);
    EXPECT_EQ(grid.ShownText(grid.FocusedShownRow(), kTitle), L"Grace Abounding");
    grid.FocusRecord(1);
    EXPECT_EQ(grid.ShownText(grid.FocusedShownRow(), kTitle), L"Grace Abounding");

    // One information box for both changes, then the confirmation alone.
    const std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].text, Wide(ErrorBoxMessage(KeptChangesNotice(window->logic.Kept().Reason()))));
    EXPECT_EQ(seen[0].icon, L"information");
    EXPECT_EQ(seen[1].text, L"Delete record?");

    TypeFolder(scratch / "songs");
    ClickGo();
    EXPECT_EQ(boxes.Seen().size(), 2u) << "the run shows no box";
    const std::string grace = SongFile("Grace Abounding.sng");
    EXPECT_NE(grace.find("#Title=Grace Abounding"), std::string::npos) << grace;
    EXPECT_FALSE(fs::exists(FsPath(scratch / "songs" + "/Amazing Grace.sng"))) << "the old name is not written";
    EXPECT_FALSE(fs::exists(FsPath(scratch / "songs" + "/Be Thou My Vision.sng")));
    EXPECT_TRUE(fs::exists(FsPath(scratch / "songs" + "/O Sacred Head.sng")));
    const std::string report = window->logic.LastRunReport();
    EXPECT_NE(report.find("1 song deleted in the grid left out:\n  record 2: Be Thou My Vision\n"), std::string::npos)
        << report;

    // EasyWorship's files, with the library let go of.
    window.reset();
    EXPECT_EQ(FolderBytes(libraryFolder), libraryBefore);
    EXPECT_EQ(BackupsOf(libraryFolder), backupsBefore) << "no copy of the library was made";
}

INSTANTIATE_TEST_SUITE_P(Libraries, KeptChangesOf, ::testing::ValuesIn(kUnchangeableLibraries),
                         [](const auto& library) { return std::string(library.param.name); });

TEST_F(KeptInTheWindow, ClosingAsksWhileAKeptChangeIsInNoSongFileAndNotAfterARun)
{
    WindowBoxes& boxes = *boxesOwner;
    OpenUnchangeable(Unchangeable::SearchTable);
    EditCell(RowOf(L"Be Thou My Vision"), kTitle, L"Be Thou My Light");
    boxes.Clear();

    boxes.Answer(IDNO);
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    Pump();
    std::vector<SeenBox> seen = boxes.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"1 change is not in any song files yet. Close anyway?");
    EXPECT_EQ(seen[0].icon, L"question");
    EXPECT_EQ(seen[0].title, L"Tessaline 1.00");
    EXPECT_EQ(seen[0].defaultButton, IDNO);
    ASSERT_TRUE(IsWindow(window->Handle())) << "No keeps the window";

    boxes.Clear();
    TypeFolder(scratch / "songs");
    ClickGo();
    ASSERT_TRUE(fs::exists(FsPath(scratch / "songs" + "/Be Thou My Light.sng")));
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    Pump();
    EXPECT_TRUE(boxes.Seen().empty()) << Utf8(boxes.Seen()[0].text);
    EXPECT_FALSE(IsWindow(window->Handle())) << "the run put the change into its song file";
}

}  // namespace
