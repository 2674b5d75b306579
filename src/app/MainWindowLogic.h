// What the main window does, without a window: the handlers of the Qt window
// on Linux and of the native one on Windows are this one class, so both
// behave alike. The toolkit draws the controls and implements MainWindowView;
// the controls' events call the handlers here straight.
//
// Every handler catches what it raises and hands it to the view's error box:
// no exception leaves a handler, whatever event loop called it.
#pragma once

#include "app/CodePageChoice.h"
#include "app/ImportSummary.h"
#include "app/KeptChanges.h"
#include "library/LibraryFinder.h"
#include "library/SongLibrary.h"
#include "os/SystemCodePage.h"
#include "song/CreateSngUnit.h"
#include "text/rtf/RichText.h"

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The code page the window reads its library in, for the view to show.
struct CodePageState {
    int page = 1252;  // in force: the grid, the edits, the run and the names follow it
    CodePageReason reason = CodePageReason::Default;
    int declared = 0;  // the page most of the library's songs declare; 0: none
    // "This library was written in Windows-1251 (Cyrillic). Read as
    // Windows-1251": a line above the grid whose last sentence is a link to
    // AcceptCodePageOffer. Empty when declared is 0 or is the page in force.
    std::string offer;
    // The offer's last sentence, "Read as Windows-1251", which the view
    // shows as the link; empty with the offer.
    std::string offerLink;
};

// Where the open dialog starts, and the folders of the libraries found on
// this computer, which a dialog that has places (Qt's sidebar) lists.
struct DatabaseDialogPlaces {
    std::string startFolder;  // empty: where the system chooses
    std::vector<std::string> libraryFolders;
};

// The toolkit's side of the main window. Texts are UTF-8; the output folder
// and the picked file are native paths.
class MainWindowView {
public:
    virtual ~MainWindowView() = default;

    // The output folder edit.
    virtual std::string OutputFolderText() const = 0;
    virtual void SetOutputFolderText(const std::string& folder) = 0;
    // The Go button's state.
    virtual void SetGoEnabled(bool enabled) = 0;

    // The dialogs; an empty answer is a cancel. The folder picker starts at
    // `typed`, the edit's text.
    virtual std::string PickFolder(const std::string& typed) = 0;
    virtual std::string PickDatabase(const DatabaseDialogPlaces& places) = 0;
    // Asks whether the focused record may be deleted.
    virtual bool ConfirmDelete() = 0;
    // Asks `question` (UnwrittenChangesQuestion), titled as the window is,
    // with Yes and No; true for Yes.
    virtual bool ConfirmLeave(const std::string& question) = 0;
    // The error box for `error` (app/ErrorBox.h forms its title and text).
    virtual void ShowError(const std::exception& error) = 0;
    // The box for good news the user should read (where the copy of the
    // library went), titled as the window is.
    virtual void ShowInformation(const std::string& text) = 0;
    // The box with a run's full report.
    virtual void ShowReport(const std::string& report) = 0;

    // The hourglass, on for as long as a run takes.
    virtual void SetBusy(bool busy) = 0;
    // Shows the last run's one-line summary (plain text) beside the toolbar's
    // button, with a way to open its full report.
    virtual void ShowRunSummary(const std::string& headline) = 0;
    // During a run, in the summary's place: how far it is (RunProgressText),
    // drawn at once. The view then lets the system paint its windows, and
    // nothing else: a long run must not look hung, and input waits for the
    // run's end as before.
    virtual void ShowRunProgress(const std::string& text) = 0;

    // The grid shows the table's records anew (after it was opened).
    virtual void ReloadGrid() = 0;
    // Commits the cell edit in progress, if any, to the table. Returns false
    // when the table refused it (the grid has shown the refusal).
    virtual bool PostPendingEdit() = 0;
    // Deletes the record shown at grid row `shownRow` through the grid (which
    // shows a refusal itself). Returns whether it was deleted.
    virtual bool DeleteShownRow(int shownRow) = 0;
    // How many rows the grid shows.
    virtual int ShownRowCount() const = 0;
    // Moves the grid's focus to shown row `shownRow`.
    virtual void FocusShownRow(int shownRow) = 0;
    // Moves the grid's focus to table record `record` and scrolls it into
    // view; a record the grid does not show (deleted there) moves nothing.
    virtual void FocusRecord(size_t record) = 0;
    // Shows the page the library is read in (a chooser of
    // ChoosableCodePages showing state.page) and state.offer, if any, as a
    // line above the grid. Called after a library opens and after every choice.
    virtual void ShowCodePage(const CodePageState& state) = 0;
};

class MainWindowLogic {
public:
    // The window's non-visual components: the song table (closed) and the
    // rich text converter of the run's lyrics. Runs write through `env`.
    // `view` and `env` must outlive the logic. `systemCodePage` is the
    // system's own ANSI page (0: it has none); tests hand in another.
    MainWindowLogic(MainWindowView& view, Env& env, std::unique_ptr<SongLibrary> songs,
                    int systemCodePage = SystemCodePage());

    SongTable& Songs() { return *songs_; }
    // Whether the grid's changes go to the library or are kept for the song
    // files, and the kept ones: the grid changes them, the runs apply them.
    KeptChanges& Kept() { return kept_; }
    RichTextConverter& LyricsConverter() { return lyricsConverter_; }

    // The output folder edit gets the default output folder.
    void WindowCreated();
    // The Go button is enabled exactly when the output folder is not empty.
    void OutputFolderChange();
    // The picked folder replaces the edit's text; a cancel changes nothing.
    void BrowseClick();
    // Opens what the user picks in the dialog, as OpenLibrary does.
    void OpenDatabaseClick();
    // The open button's drop-down: the libraries found on this computer,
    // newest first, looked for anew (each place within its time limit).
    const std::vector<FoundLibrary>& FindLibraries();
    // The libraries the last FindLibraries found.
    const std::vector<FoundLibrary>& FoundLibraries() const { return found_; }
    // A drop-down entry: opens the found library `index`.
    void OpenFoundLibraryClick(size_t index);
    // A file or folder dropped onto the window.
    void DropOnWindow(const std::string& path);
    // Opens what `picked` means (LibraryPick.h: a library's folder, its
    // lyrics file, ...). The pending grid edit is posted first (a refused
    // one ends it), and kept changes in no song files yet are a question
    // (CloseQuery); another library then replaces the open one, and if the
    // new one cannot be opened the old one is opened again, with its kept
    // changes. Whether the new one takes the grid's changes is decided then
    // (SongTable::ChangeRefusal). The same file
    // again changes nothing unless the table closed itself meanwhile. A
    // warning the table has after opening (a journal set aside) shows in the
    // error box; the pick's note, if any, in the information box.
    void OpenLibrary(const std::string& picked);
    // Where the finding looks; this computer's places unless a test sets them.
    void SetSearchPlaces(SearchPlaces places) { places_ = std::move(places); }
    // Commits the pending edit (a refused one ends the handler), then runs
    // the import into the output folder with the hourglass on. However the
    // run ends, the summary shows and the grid follows the table's record
    // before an error's box appears. While it runs, the view shows its
    // progress after the first record and then at most once a progress
    // interval. A run started from within a run (a handler reached while the
    // view lets the system paint) does nothing.
    void GoClick();
    // Whether a run is under way; the handlers that would change the library
    // or start another run do nothing meanwhile.
    bool Running() const { return running_; }
    // How often a run shows its progress at most: the screen gains nothing
    // from more, and the run would lose time to painting. Zero: after every
    // record.
    void SetProgressInterval(std::chrono::milliseconds interval) { progressInterval_ = interval; }
    // Ctrl+Del on grid row `shownRow`: after the confirmation the record goes
    // and the focus moves to the row that took its place.
    void GridDeleteKey(int shownRow);
    // The summary's link: the last run's full report.
    void RunSummaryLinkClick();
    // Whether the window may close (or let go of its library): yes, unless
    // a run is under way, or kept changes are in no song files yet and the
    // user says No.
    bool CloseQuery();

    // The page the library is read in, why, and what it declares.
    const CodePageState& CodePage() const { return codePage_; }
    // The chooser (one of ChoosableCodePages): the grid is read anew in
    // `page`, and the edits, the run and its names follow it.
    void ChooseCodePage(int page);
    // The offer's link: chooses the page the library declares.
    void AcceptCodePageOffer();

    // Which letters the run's file names keep: the basic set unless the user
    // asked for every letter of the code page (libraries in other scripts).
    FileNameLetters Letters() const { return options_.letters; }
    void SetLetters(FileNameLetters letters) { options_.letters = letters; }
    // Whether the run's songs carry their CCLI numbers ("#CCLI"), which
    // churches report their use of songs by; off unless the user asks.
    bool CcliNumbers() const { return options_.ccliNumbers; }
    void SetCcliNumbers(bool write) { options_.ccliNumbers = write; }

    // The report the link shows, empty before the first run.
    const std::string& LastRunReport() const { return lastRunReport_; }

private:
    void ReportRun(const ImportSummary& summary, const std::string& folder, bool finished) noexcept;
    // Puts `choice` in force for the table, the run and the view.
    void UseCodePage(const CodePageChoice& choice);
    // Opens `table` in place of the open library; throws what opening throws.
    void ReplaceLibrary(const std::string& table);
    // Shows what the table has to tell, in the box of its kind.
    void TellNotice();
    const SearchPlaces& Places();

    MainWindowView& view_;
    // Where the handlers' errors go: the view's error box.
    const std::function<void(const std::exception&)> errorBox_;
    Env& env_;
    std::unique_ptr<SongLibrary> songs_;
    RichTextConverter lyricsConverter_;
    std::string openedPath_;  // the file the song table was last opened with
    std::string lastRunReport_;
    ImportOptions options_;
    const int systemCodePage_;
    CodePageState codePage_;
    std::optional<SearchPlaces> places_;
    std::vector<FoundLibrary> found_;
    KeptChanges kept_;
    bool running_ = false;
    std::chrono::milliseconds progressInterval_{100};
};

// What a run shows while it runs: "Writing 12 of 40 songs…", `done` records
// of the table's `total` handled.
std::string RunProgressText(size_t done, size_t total);
// The summary line of a run; `finished` is false when an error ended it.
std::string RunSummaryHeadline(const ImportSummary& summary, bool finished);
// The full report of a run into `folder`.
std::string RunReport(const ImportSummary& summary, const std::string& folder, bool finished);
