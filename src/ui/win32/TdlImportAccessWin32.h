// TdlImportAccess on Windows: the main window built from the system's own
// controls. The user opens EasyWorship's song table (through the dialog, by
// choosing a library the open button's drop-down found, or by dropping a
// library's file or folder onto the window, or by naming it on the command
// line), looks the songs over
// (and fixes them) in the grid, picks the output folder and presses the Go
// button, which runs the import.
//
// A thin layer, as the Qt window is: what the handlers do is MainWindowLogic's;
// this class draws the controls at the designed places (scaled to the
// window's DPI), hands their events to the logic and is its view. The dialogs
// that wait for the user are WindowDialogsWin32; the delete confirmation and
// the error box are the system's message box.
#pragma once

#include "app/MainWindowLogic.h"
#include "ui/win32/WindowDialogsWin32.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <string>

class SongListView;
class TACEdit;

// The window's class name, as the platform named the form.
inline constexpr const wchar_t* kMainWindowClass = L"TdlImportAccess";

class TdlImportAccessWin32 final : private MainWindowView {
public:
    // The controls' ids; the toolbar's buttons are commands of the toolbar.
    enum ControlId : int {
        kGridId = 100,
        kOutputFolderId,
        kBrowseId,
        kGoId,
        kToolbarId,
        kRunSummaryId,
        kOutputFolderLabelId,
        kOverwriteWarningId,
        kOpenDatabaseCommand,
        kKeepAllLettersCommand,
        kKeepCcliCommand,
        kCodePageOfferId,
        kCodePageLabelId,
        kCodePageChooserId,
        // The drop-down's entries: entry i of the libraries found is this plus i.
        kFoundLibraryFirstCommand = 0x1000,
    };
    // How many found libraries the drop-down lists at most.
    static constexpr UINT kFoundLibraryCommands = 0x1000;

    // Creates the window (hidden) with the song table closed and the output
    // folder edit holding the default output folder, at its designed place and size for the DPI of
    // the monitor it appears on, moved and shrunk into that monitor's work
    // area where the screen is too small for it. Needs COM (OleInitialize)
    // and the common controls on this thread. Throws std::runtime_error when
    // the system refuses to make the window. While it lives, errors the
    // controls catch in their own event handling show in its error box.
    // The library, the dialogs and the runs go through `env`, which must
    // outlive the window.
    explicit TdlImportAccessWin32(Env& env);
    // The same over the given songs and dialogs (a test's), on a system
    // whose own ANSI page is `systemCodePage` (0: none).
    TdlImportAccessWin32(Env& env, std::unique_ptr<SongLibrary> songs, WindowDialogsWin32 dialogs,
                         int systemCodePage = SystemCodePage());
    ~TdlImportAccessWin32() override;
    TdlImportAccessWin32(const TdlImportAccessWin32&) = delete;
    TdlImportAccessWin32& operator=(const TdlImportAccessWin32&) = delete;

    HWND Handle() const { return handle_; }
    // What the message loop does with `message` before it dispatches it: the
    // window's keys (Ctrl+O) and a dialog's Tab, Enter and arrow keys among
    // its controls. Returns true when the message was taken here.
    bool TranslateKeys(MSG& message);
    // Closing the window then ends the thread's message loop (WM_QUIT).
    void QuitWhenClosed() { quitWhenClosed_ = true; }

    // The handlers, which the controls' events call straight; it owns the
    // song table and the lyrics' rich text converter.
    MainWindowLogic logic;
    SongTable& songs;
    WindowDialogsWin32 dialogs;
    // The window's controls; they live as long as the window.
    // "Custom 1": Open Database... (a split button: its arrow drops down the
    // libraries found), Keep All Letters and Keep CCLI Numbers
    HWND toolbar = nullptr;
    HWND runSummary = nullptr;  // the last run in one line, with its link; hidden until the first run
    // Between the toolbar and the grid: the offer to read the library in the
    // page it declares (a link; hidden unless it declares another), and the
    // chooser of the page it is read in (a drop-down list), with its label.
    HWND codePageOffer = nullptr;
    HWND codePageLabel = nullptr;
    HWND codePageChooser = nullptr;
    std::unique_ptr<SongListView> songGrid;
    HWND outputFolderLabel = nullptr;
    std::unique_ptr<TACEdit> outputFolderEdit;
    HWND browseButton = nullptr;
    HWND goButton = nullptr;
    HWND overwriteWarning = nullptr;

    // The DPI the window is drawn for (96 at 100 %).
    UINT Dpi() const { return dpi_; }
    // A length of the design (at 96 DPI) at the window's DPI.
    int Scale(int designed) const;

private:
    void CreateControls();
    void CreateToolbar();
    // The toolbar's buttons by keyboard: Tab goes from one to the next, Space
    // and Enter press one, F10 and Alt bring the keyboard to the first.
    static LRESULT CALLBACK ToolbarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ToolbarMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusToolbar();
    // Each button framed, raised when off and sunk when on or pressed, the
    // one the keyboard is on with a focus frame.
    LRESULT DrawToolbarButton(NMTBCUSTOMDRAW& draw);
    // The arrow of "Open Database...": the libraries found, looked for anew.
    void ShowFoundLibrariesMenu();
    // A file or folder dropped onto the window; several: the first.
    void OpenDropped(HDROP drop);
    void CreateCodePageRow();
    void ArrangeCodePageRow(int top, int width);
    void LoadGlyphs();
    void MakeFonts();
    void ApplyFonts();
    void Arrange();
    void DpiChanged(UINT dpi, const RECT& suggested);
    LRESULT Command(WORD id, WORD code);
    bool Notify(const NMHDR& header, LRESULT& result);
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // MainWindowView.
    std::string OutputFolderText() const override;
    void SetOutputFolderText(const std::string& folder) override;
    void SetGoEnabled(bool enabled) override;
    std::string PickFolder(const std::string& typed) override;
    std::string PickDatabase(const DatabaseDialogPlaces& places) override;
    bool ConfirmDelete() override;
    bool ConfirmLeave(const std::string& question) override;
    void ShowError(const std::exception& error) override;
    void ShowInformation(const std::string& text) override;
    void ShowReport(const std::string& report) override;
    void SetBusy(bool busy) override;
    void ShowRunSummary(const std::string& headline) override;
    void ReloadGrid() override;
    bool PostPendingEdit() override;
    bool DeleteShownRow(int shownRow) override;
    int ShownRowCount() const override;
    void FocusShownRow(int shownRow) override;
    void FocusRecord(size_t record) override;
    void ShowCodePage(const CodePageState& state) override;
    void ShowRunProgress(const std::string& text) override;

    Env& env_;
    HWND handle_ = nullptr;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    HFONT windowFont_ = nullptr;   // MS Sans Serif, 11 pixels
    HFONT toolbarFont_ = nullptr;  // Tahoma, 11 pixels
    HFONT boldFont_ = nullptr;     // the overwrite warning's
    std::wstring runHeadline_;     // the last run's summary line, whole; empty before the first run
    std::wstring runProgress_;     // how far the run is, while it runs
    WNDPROC baseToolbarProc_ = nullptr;
    HACCEL accelerators_ = nullptr;  // Ctrl+O
    HIMAGELIST glyphs_ = nullptr;    // the Open Database glyph, at the window's DPI
    bool busy_ = false;
    bool quitWhenClosed_ = false;
};

// The platform's default error box: error icon, OK, titled with the
// application title formed from the program's file name, the message with
// its full stop. `owner` may be null.
void ShowErrorBox(HWND owner, const std::exception& error);

// The library a command line names (`tessaline.exe C:\path\Songs.DB`, as
// Explorer's "Open with" and a shortcut start the window): its first
// argument as a full path, empty when it has none. The window opens it as if
// it had been picked in the "Open Database..." dialog.
std::string LibraryOnCommandLine(const wchar_t* commandLine);

// Runs the thread's message loop until WM_QUIT, through the window's
// TranslateKeys. Returns WM_QUIT's code.
int RunMessageLoop(TdlImportAccessWin32& window);
