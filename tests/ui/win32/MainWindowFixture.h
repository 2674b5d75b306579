// The Windows main window in a real window, as the window tests make it: on
// a Western system's page, its open dialog and folder browser answered by the
// test, and every message box it shows read and answered (WindowBoxes).
#pragma once

#include "../../TempFolder.h"
#include "WindowBoxes.h"
#include "app/ErrorBox.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "ui/win32/ACEditWin32.h"
#include "ui/win32/SongListView.h"
#include "ui/win32/TdlImportAccessWin32.h"
#include "ui/win32/WindowText.h"

#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

inline const std::string kSampleFolder = TESSALINE_SOURCE "/samples";
inline const std::string kSampleTable = kSampleFolder + "/Songs.DB";

using Window = TdlImportAccessWin32;

// Delivers what the window's controls posted to it.
inline void Pump()
{
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The error box's title: the test program's name, as the platform forms it.
inline std::wstring ErrorTitle()
{
    std::vector<wchar_t> program(32768, L'\0');
    GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
    return Wide(ApplicationTitle(Utf8(program.data())));
}

inline std::vector<std::string> TitlesIn(const std::string& table)
{
    SongLibrary reread("Table1", DefaultEnv());
    reread.Open(table);
    const int title = reread.FieldIndex("Title");
    std::vector<std::string> titles;
    for (size_t row = 0; row < reread.RecordCount(); ++row) titles.push_back(reread.RecordText(row, title));
    return titles;
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        WindowDialogsWin32 answers;
        answers.pickFolder = [this](HWND, const std::string& typed) {
            folderPickerStarts.push_back(typed);
            return folderAnswer;
        };
        answers.pickDatabase = [this](HWND, const DatabaseDialogPlaces& places) {
            dialogPlaces.push_back(places);
            return databaseAnswer;
        };
        // Before the window and after it: whatever box the window shows, to
        // its very end, is answered.
        boxesOwner = std::make_unique<WindowBoxes>();
        answers_ = std::move(answers);
        MakeWindow(kWesternPage);
    }
    // The window on a system whose own ANSI page is `systemCodePage` (0: none),
    // reaching the system through `env`.
    void MakeWindow(int systemCodePage, Env& env = DefaultEnv())
    {
        window.reset();
        window = std::make_unique<Window>(env, std::make_unique<SongLibrary>("Table1", env), answers_, systemCodePage);
        ShowWindow(window->Handle(), SW_SHOWNORMAL);
        UpdateWindow(window->Handle());
        Pump();
    }
    void TearDown() override
    {
        window.reset();
        boxesOwner.reset();
    }

    // "Open Database..." on the toolbar, with `path` picked in the dialog.
    void Open(const std::string& path)
    {
        databaseAnswer = path;
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kOpenDatabaseCommand, BN_CLICKED),
                     reinterpret_cast<LPARAM>(window->toolbar));
        Pump();
    }
    // Where the system's open dialog starts when "Open Database..." is
    // clicked now (the dialog is then cancelled).
    std::wstring OpenDialogStart()
    {
        Open("");
        return dialogPlaces.empty() ? L"<no dialog>" : DatabaseDialogSetupFor(dialogPlaces.back()).startFolder;
    }
    void TypeFolder(const std::string& folder)
    {
        SetWindowTextW(window->outputFolderEdit->Handle(), Wide(folder).c_str());
        Pump();
    }
    void ClickGo()
    {
        SendMessageW(window->goButton, BM_CLICK, 0, 0);
        Pump();
    }
    int Rows() const { return window->songGrid->ShownRowCount(); }
    std::wstring SelectedCodePage() const
    {
        const auto item = SendMessageW(window->codePageChooser, CB_GETCURSEL, 0, 0);
        if (item == CB_ERR) return {};
        std::wstring text(static_cast<size_t>(SendMessageW(window->codePageChooser, CB_GETLBTEXTLEN, item, 0)), L'\0');
        SendMessageW(window->codePageChooser, CB_GETLBTEXT, item, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }
    // Picks `page` in the chooser, as a click in its list does.
    void ChooseCodePage(int page)
    {
        const auto items = SendMessageW(window->codePageChooser, CB_GETCOUNT, 0, 0);
        for (LRESULT item = 0; item < items; ++item)
            if (SendMessageW(window->codePageChooser, CB_GETITEMDATA, static_cast<WPARAM>(item), 0) == page)
                SendMessageW(window->codePageChooser, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(Window::kCodePageChooserId, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(window->codePageChooser));
        Pump();
    }
    // A click on the offer's link.
    void TakeCodePageOffer()
    {
        NMLINK click = {};
        click.hdr.hwndFrom = window->codePageOffer;
        click.hdr.idFrom = Window::kCodePageOfferId;
        click.hdr.code = NM_CLICK;
        SendMessageW(window->Handle(), WM_NOTIFY, Window::kCodePageOfferId, reinterpret_cast<LPARAM>(&click));
        Pump();
    }
    int RowOf(const std::wstring& title) const
    {
        for (int row = 0; row < Rows(); ++row)
            if (window->songGrid->ShownText(row, 0) == title) return row;
        return -1;
    }
    // Ctrl+Del on the grid, as the keyboard sends it.
    void PressCtrlDelete(int row)
    {
        window->songGrid->FocusShownRow(row);
        BYTE keys[256];
        GetKeyboardState(keys);
        const BYTE control = keys[VK_CONTROL];
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        SendMessageW(window->songGrid->Handle(), WM_KEYDOWN, VK_DELETE, 0);
        keys[VK_CONTROL] = control;
        SetKeyboardState(keys);
        Pump();
    }
    // Types `text` into the cell's editor and presses Enter.
    void EditCell(int row, int column, const std::wstring& text)
    {
        window->songGrid->EditCell(row, column);
        HWND editor = FindWindowExW(window->songGrid->Handle(), nullptr, L"Edit", nullptr);
        ASSERT_NE(editor, nullptr);
        SetWindowTextW(editor, text.c_str());
        SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    }

    // A Western PC's page, whatever Wine's locale says.
    static constexpr int kWesternPage = 1252;
    WindowDialogsWin32 answers_;
    // Goes after the window: files of an open table cannot be removed.
    TempFolder scratch;
    std::unique_ptr<WindowBoxes> boxesOwner;
    std::unique_ptr<Window> window;
    std::string databaseAnswer;
    std::string folderAnswer;
    std::vector<std::string> folderPickerStarts;
    std::vector<DatabaseDialogPlaces> dialogPlaces;  // what each open dialog was given
};
