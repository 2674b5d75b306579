// TdlImportAccess: the main window. The user opens EasyWorship's song table,
// looks the songs over (and fixes them) in the grid, picks the output folder
// and presses the Go button, which runs the import.
//
// The window is a thin layer: what its handlers do is MainWindowLogic's,
// shared with the native Windows window; this class draws the controls and
// is the logic's view. The grid reads and writes through its model, the
// dialogs are WindowDialogs. Errors show in the error box and the window
// stays usable.
#pragma once

#include "app/MainWindowLogic.h"
#include "library/TableComponent.h"
#include "app/Version.h"
#include "ui/qt/WindowDialogs.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QPushButton;
class QToolBar;
class QWidget;
class SongGrid;
class SongGridModel;
class SongSortProxy;
class TACEdit;

class TdlImportAccess : public QMainWindow, private MainWindowView {
public:
    // The window with its Table1 closed and ACEdit1 holding the default
    // output folder.
    explicit TdlImportAccess(TableComponent table = MakeTableComponent(),
                             WindowDialogs dialogs = QtWindowDialogs(), QWidget* parent = nullptr);
    ~TdlImportAccess() override;

    // The handlers, named after their control and event.
    void FormCreate();
    void ACEdit1Change();
    void btnBrowseClick();
    void dxBarButton1Click();
    void GoBtnClick();
    // Ctrl+Del in the grid, for a row of the grid as it shows.
    void SongsGridDeleteKey(int shownRow);
    // The "Details..." link of the run summary: the last run's full report.
    void RunSummaryLinkClick();

    // The handlers' logic; it owns Table1 and the rich text converter (the
    // hidden rich edit control's role: lyrics to plain text).
    MainWindowLogic logic;
    // The window's components. They live as long as the window.
    SongTable& Table1;
    WindowDialogs dialogs;
    QToolBar* CustomBar = nullptr;   // "Custom 1"
    QAction* dxBarButton1 = nullptr;
    // Checked: file names keep every letter of the code page.
    QAction* KeepLetters = nullptr;
    // Beside the button: what the last run did, in one line, with a link to
    // its full report. Hidden until the first run.
    QLabel* RunSummary = nullptr;
    SongGridModel* SongsGridView = nullptr;
    SongSortProxy* DataSource1 = nullptr;
    SongGrid* SongsGrid = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label11 = nullptr;
    TACEdit* ACEdit1 = nullptr;
    QPushButton* btnBrowse = nullptr;
    QPushButton* GoBtn = nullptr;
    QLabel* Label17 = nullptr;

private:
    void BuildToolbar();
    void BuildGrid();
    void BuildPanel();
    // MainWindowView: the controls as the logic sees them.
    std::string OutputFolderText() const override;
    void SetOutputFolderText(const std::string& folder) override;
    void SetGoEnabled(bool enabled) override;
    std::string PickFolder(const std::string& typed) override;
    std::string PickDatabase() override;
    bool ConfirmDelete() override;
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

    QAction* runSummaryAction_ = nullptr;   // RunSummary's place in the toolbar
};

// The caption, which names the version.
inline constexpr const char* kWindowCaption = kVersionText;
