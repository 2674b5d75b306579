// TdlImportAccess: the main window. The user opens EasyWorship's song table,
// looks the songs over (and fixes them) in the grid, picks the output folder
// and presses the Go button, which runs the import.
//
// The window is a thin layer: what its handlers do is MainWindowLogic's,
// shared with the native Windows window; this class draws the controls and
// is the logic's view. The grid reads and writes through its model, the
// dialogs are WindowDialogs. Errors show in the error box and the window
// stays usable. A library's file or folder dropped onto the window opens as
// if picked in the open dialog, and so does one given on the command line.
// Closing asks first while grid changes kept for the song files are in none
// yet.
#pragma once

#include "app/MainWindowLogic.h"
#include "app/Version.h"
#include "ui/qt/RunSummaryLabel.h"
#include "ui/qt/WindowDialogs.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QCloseEvent;
class QComboBox;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLabel;
class QMenu;
class QPushButton;
class QToolBar;
class QWidget;
class SongGrid;
class SongGridModel;
class SongSortProxy;
class TACEdit;

class TdlImportAccess : public QMainWindow, private MainWindowView {
public:
    // The window with its song table closed and the output folder edit
    // holding the default output folder; the library, the dialogs and the
    // runs go through `env`, which must outlive the window.
    explicit TdlImportAccess(Env& env, QWidget* parent = nullptr);
    // The same over the given songs and dialogs (a test's), on a system
    // whose own ANSI page is `systemCodePage` (0: none).
    TdlImportAccess(Env& env, std::unique_ptr<SongLibrary> songs, WindowDialogs dialogs, QWidget* parent = nullptr,
                    int systemCodePage = SystemCodePage());
    ~TdlImportAccess() override;

    // The handlers, which the controls' events call straight; it owns the
    // song table and the lyrics' rich text converter.
    MainWindowLogic logic;
    // A library named on the command line opens as if picked in the open
    // dialog, with the same error box when it cannot; a relative path is
    // taken from the folder the program was started in.
    void OpenGivenLibrary(const std::string& path);
    // The window's components. They live as long as the window.
    SongTable& songs;
    WindowDialogs dialogs;
    QToolBar* toolbar = nullptr;  // "Custom 1"
    // A split button: a click opens the dialog, its arrow the drop-down of
    // the libraries found on this computer, looked for each time it opens.
    QAction* openDatabaseButton = nullptr;
    QMenu* foundLibrariesMenu = nullptr;
    // Checked: file names keep every letter of the code page. Both options'
    // buttons draw their frame in either state, and look pressed when on.
    QAction* keepLettersButton = nullptr;
    // Checked: songs carry their CCLI numbers.
    QAction* keepCcliButton = nullptr;
    // Beside the button: what the last run did, in one line, with a link to
    // its full report. Hidden until the first run.
    RunSummaryLabel* runSummary = nullptr;
    // Between the toolbar and the grid: the offer to read the library in the
    // page it declares (hidden unless it declares another), and the chooser
    // of the page it is read in, with its label.
    QWidget* codePageRow = nullptr;
    QLabel* codePageOffer = nullptr;
    QLabel* codePageLabel = nullptr;
    QComboBox* codePageChooser = nullptr;
    SongGridModel* songModel = nullptr;
    SongSortProxy* sortProxy = nullptr;
    SongGrid* songGrid = nullptr;
    QWidget* panel = nullptr;
    QLabel* outputFolderLabel = nullptr;
    TACEdit* outputFolderEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QPushButton* goButton = nullptr;
    QLabel* overwriteWarning = nullptr;

protected:
    // Asks before kept changes that are in no song files yet are forgotten
    // (MainWindowLogic::CloseQuery); a No leaves the window open.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Alt pressed and let go alone takes the keyboard to the toolbar, as
    // F10 does (a menu bar's keys, for a window whose toolbar is its menu).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The keyboard: every control in the tab order, Ctrl+O, F10 and Alt.
    void SetUpKeyboard();
    // The toolbar's first button takes the focus.
    void FocusToolbar();
    void BuildToolbar();
    // Fills the drop-down with the libraries found now.
    void ListFoundLibraries();
    void BuildCodePageRow();
    void BuildGrid();
    void BuildPanel();
    // MainWindowView: the controls as the logic sees them.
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
    QAction* runSummaryAction_ = nullptr;  // the run summary's place in the toolbar
    bool altAlone_ = false;                // Alt is down, and no other key since
    bool closeAfterRun_ = false;           // the window was asked to close during a run
};

// The caption, which names the version.
inline constexpr const char* kWindowCaption = kVersionText;
