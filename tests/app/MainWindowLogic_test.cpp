// What the main window's handlers do, without a window: a fake view answers
// the dialogs, records what the logic asked of it, in order, and captures
// the error boxes. The Qt window's own tests show the same behaviour on screen.
#include "app/MainWindowLogic.h"
#include "os/Env.h"

#include "../GoldenFiles.h"
#include "../MemoryTableSource.h"
#include "../SampleLibrary.h"
#include "../SystemErrorTexts.h"
#include "../TempFolder.h"
#include "../UnchangeableLibraries.h"
#include "app/ImportRun.h"
#include "app/SongGridRecords.h"
#include "library/SongTable.h"
#include "library/paradox/TableUpdate.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kSamples = std::string(TESSALINE_TEST_DATA) + "/../samples";

// Stands in for the window. Tests set each dialog's answer in a public field before calling a
// handler. Every call the logic makes is either appended to `log` or collected in its own vector.
// Tests clear `log` between steps so that a comparison covers only the calls of one handler.
class FakeView : public MainWindowView {
public:
    // Returned by OutputFolderText. Tests assign it directly to act as typing. SetOutputFolderText
    // also logs it, so a change made by the logic shows up in `log`.
    std::string folder;
    // Starts true, so a test that expects false proves the logic turned the button off.
    bool goEnabled = true;
    // An empty answer acts as a cancelled dialog. BrowseClick then leaves the folder text alone,
    // and OpenDatabaseClick logs nothing at all.
    std::string folderAnswer, databaseAnswer;
    bool deleteAnswer = false;
    bool leaveAnswer = false;
    // When false, PostPendingEdit shows "edit refused" in the error box itself and then returns
    // false.
    bool pendingEditAccepted = true;
    bool deleteSucceeds = true;
    // The number of rows the grid shows. A successful DeleteShownRow lowers it, so the
    // ShownRowCount the logic reads afterwards is already the smaller count.
    int shownRows = 0;
    DatabaseDialogPlaces dialogPlaces;  // what the last PickDatabase was given
    // Thrown by the next PickDatabase when not empty.
    std::string pickFails;
    // Every call that changes what the user sees, in order.
    std::vector<std::string> log;
    // Kept apart from `log` so tests can check their text without knowing its position among the
    // other calls.
    std::vector<std::string> errors, reports, summaries;

    // Not logged: reading the text changes nothing the user sees.
    std::string OutputFolderText() const override { return folder; }
    void SetOutputFolderText(const std::string& text) override
    {
        folder = text;
        log.push_back("folder " + text);
    }
    // Not logged either: tests read `goEnabled` instead.
    void SetGoEnabled(bool enabled) override { goEnabled = enabled; }
    // Logs the text the dialog starts at, so a test can check that the typed folder is passed
    // through.
    std::string PickFolder(const std::string& typed) override
    {
        log.push_back("pick folder at " + typed);
        return folderAnswer;
    }
    // Records the places before it may throw, so a test can inspect them even when the dialog
    // fails.
    std::string PickDatabase(const DatabaseDialogPlaces& places) override
    {
        dialogPlaces = places;
        if (!pickFails.empty()) throw std::runtime_error(pickFails);
        return databaseAnswer;
    }
    bool ConfirmDelete() override
    {
        log.push_back("confirm delete");
        return deleteAnswer;
    }
    bool ConfirmLeave(const std::string& question) override
    {
        log.push_back("ask " + question);
        return leaveAnswer;
    }
    // Goes both to `errors` and to `log`. The text can then be checked alone, and its order
    // relative to summaries, reloads and focus can be checked too.
    void ShowError(const std::exception& error) override
    {
        errors.push_back(error.what());
        log.push_back(std::string("error ") + error.what());
    }
    void ShowInformation(const std::string& text) override { log.push_back("information " + text); }
    void ShowReport(const std::string& report) override { reports.push_back(report); }
    // "busy" and "idle" bracket a run in `log`, even when the run ends early.
    void SetBusy(bool busy) override { log.push_back(busy ? "busy" : "idle"); }
    void ShowRunSummary(const std::string& headline) override
    {
        summaries.push_back(headline);
        log.push_back("summary " + headline);
    }
    void ReloadGrid() override { log.push_back("reload"); }
    // Acts as a view would: a refused edit shows its own error before returning false. Tests
    // therefore expect "error edit refused" right after "post edit".
    bool PostPendingEdit() override
    {
        log.push_back("post edit");
        if (!pendingEditAccepted) ShowError(std::runtime_error("edit refused"));
        return pendingEditAccepted;
    }
    bool DeleteShownRow(int shownRow) override
    {
        log.push_back("delete row " + std::to_string(shownRow));
        // Only a successful delete shrinks the count. After deleting row 2 of 3 the count is 2,
        // and the logic focuses row 1.
        if (deleteSucceeds) --shownRows;
        return deleteSucceeds;
    }
    int ShownRowCount() const override { return shownRows; }
    void FocusShownRow(int shownRow) override { log.push_back("focus row " + std::to_string(shownRow)); }
    void FocusRecord(size_t record) override { log.push_back("focus record " + std::to_string(record)); }
    // Kept apart from `log`: every open shows one, which the other tests' logs need not spell out.
    void ShowCodePage(const CodePageState& state) override { codePages.push_back(state); }
    std::vector<CodePageState> codePages;
    // Kept apart as well, with how many summaries preceded each: a run shows
    // them only while it runs.
    void ShowRunProgress(const std::string& text) override
    {
        progress.push_back(text);
        summariesBeforeProgress.push_back(summaries.size());
        if (duringRun) duringRun();
    }
    std::vector<std::string> progress;
    std::vector<size_t> summariesBeforeProgress;
    // What a handler reached while the run shows its progress does.
    std::function<void()> duringRun;
};

using Log = std::vector<std::string>;

}  // namespace

// The Go button is enabled exactly when the folder text is not empty. The empty string comes back
// after "a" to show the button turns off again.
TEST(MainWindowLogic, GoButtonFollowsTheFolderText)
{
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    logic.WindowCreated();
    // WindowCreated fills the folder text with the default output folder.
    EXPECT_EQ(view.folder, DefaultOutputFolder());
    const std::pair<std::string, bool> cases[] = {{"", false}, {"a", true}, {"", false}, {"/songs", true}};
    for (const auto& [text, enabled] : cases) {
        view.folder = text;
        logic.OutputFolderChange();
        EXPECT_EQ(view.goEnabled, enabled) << '"' << text << '"';
    }
}

TEST(MainWindowLogic, FolderPickerStartsAtTheTextAndACancelKeepsIt)
{
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.folder = "/typed";
    // `folderAnswer` is still empty, so this first pick is a cancel. The log shows two dialogs,
    // both opened at "/typed", and only the second sets the folder.
    logic.BrowseClick();  // cancelled
    view.folderAnswer = "/picked";
    logic.BrowseClick();
    EXPECT_EQ(view.log, (Log{"pick folder at /typed", "pick folder at /typed", "folder /picked"}));
    EXPECT_EQ(view.folder, "/picked");
}

TEST(MainWindowLogic, OpeningShowsTheTableOnceAndASecondLibraryReplacesIt)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch / "first");
    const std::string second = CopySampleLibrary(kSamples, scratch / "second");
    fs::create_directories(FsPath(scratch / "broken"));
    // A Songs.DB holding plain text, so opening it fails with an error that names the file.
    std::ofstream(FsPath(scratch / "broken/Songs.DB")) << "not a Paradox table";
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    logic.SetSearchPlaces({});
    // The logic was built with a SongLibrary, so the cast holds. TableName tells which library the
    // grid shows.
    const auto openPath = [&logic] { return static_cast<SongLibrary&>(logic.Songs()).TableName(); };

    // The cancel leaves the table closed and writes nothing to `log`, not even a reload.
    logic.OpenDatabaseClick();  // cancelled
    EXPECT_FALSE(logic.Songs().Active());
    EXPECT_TRUE(view.log.empty());

    // An unreadable file: its error, the table stays closed.
    view.databaseAnswer = scratch / "broken/Songs.DB";
    logic.OpenDatabaseClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_NE(view.errors[0].find("Songs.DB"), std::string::npos) << view.errors[0];
    EXPECT_FALSE(logic.Songs().Active());

    view.errors.clear();
    view.log.clear();
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    EXPECT_TRUE(logic.Songs().Active());
    EXPECT_EQ(logic.Songs().RecordCount(), 13u);
    // Opening the file already open only reloads. There is no "post edit", because no other
    // library replaces it.
    logic.OpenDatabaseClick();  // the same file: nothing changes
    EXPECT_EQ(view.log, (Log{"reload"}));

    // Another library: the pending edit is posted, then it replaces the first.
    view.log.clear();
    view.databaseAnswer = second;
    logic.OpenDatabaseClick();
    // The pending edit is posted first, then the grid reloads over the second library.
    EXPECT_EQ(view.log, (Log{"post edit", "reload"}));
    EXPECT_EQ(openPath(), second);

    // One that cannot be opened: its error, and the grid keeps the one it showed.
    view.log.clear();
    view.databaseAnswer = scratch / "broken/Songs.DB";
    logic.OpenDatabaseClick();
    // Three entries with "reload" in the middle. The second library stays open with its 13
    // records, although the open failed.
    ASSERT_EQ(view.log.size(), 3u);
    EXPECT_EQ(view.log[1], "reload");
    EXPECT_EQ(openPath(), second);
    EXPECT_EQ(logic.Songs().RecordCount(), 13u);

    // A refused pending edit keeps the library it was typed in.
    view.log.clear();
    // A refused edit stops the open: the error shows, nothing reloads, and the second library
    // stays.
    view.pendingEditAccepted = false;
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    EXPECT_EQ(view.log, (Log{"post edit", "error edit refused"}));
    EXPECT_EQ(openPath(), second);
}

// An exception from a view call inside a handler is caught there and shown in the error box.
TEST(MainWindowLogic, AnErrorFromTheViewGoesToTheErrorBoxNotToTheCaller)
{
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.pickFails = "The dialog could not be shown";
    EXPECT_NO_THROW(logic.OpenDatabaseClick());
    EXPECT_EQ(view.errors, (std::vector<std::string>{"The dialog could not be shown"}));
}

TEST(MainWindowLogic, ARunShowsItsSummaryAndFollowsTheTableWhileBusy)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch.Path());
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    // The grid's row count, which the logic may read during the run.
    view.shownRows = 13;
    view.folder = scratch / "out";
    view.log.clear();

    logic.GoClick();
    // The streamed `errors[0]` is evaluated only when the assertion fails, so the vector is never
    // indexed while empty.
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    ASSERT_EQ(view.summaries.size(), 1u);
    // The sample: one record without lyrics, two songs of one title.
    const std::string headline = "12 songs written, 1 record without lyrics skipped, 1 name got a number.";
    EXPECT_EQ(view.summaries[0], headline);
    // The run ends on its last record, and the grid stands there.
    EXPECT_EQ(view.log, (Log{"busy", "post edit", "summary " + headline, "focus record 12", "idle"}));
    size_t files = 0;
    // Only regular files are counted: 12, one per written song. The numbered name is one of them.
    for (const auto& entry : fs::directory_iterator(FsPath(scratch / "out"))) files += entry.is_regular_file();
    EXPECT_EQ(files, 12u);

    logic.RunSummaryLinkClick();
    ASSERT_EQ(view.reports.size(), 1u);
    // `rfind(..., 0) == 0` checks the prefix: the report begins with the output folder and a blank
    // line.
    EXPECT_EQ(view.reports[0].rfind("Output folder: " + (scratch / "out") + "\n\n", 0), 0u) << view.reports[0];
    EXPECT_NE(view.reports[0].find(
                  "12 songs written.\n1 record without lyrics skipped:\n  record 11: Lobe den Herren\n"),
              std::string::npos)
        << view.reports[0];
}

TEST(MainWindowLogic, ARunShowsHowFarItIsAfterTheFirstRecordAndThenAtMostOnceAnInterval)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch.Path());
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    view.folder = scratch / "out";

    // After every record: the sample's thirteen, the one without lyrics among them.
    logic.SetProgressInterval(std::chrono::milliseconds(0));
    logic.GoClick();
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    std::vector<std::string> everyRecord;
    for (int done = 1; done <= 13; ++done)
        everyRecord.push_back("Writing " + std::to_string(done) + " of 13 songs\u2026");
    EXPECT_EQ(view.progress, everyRecord);
    EXPECT_EQ(view.summariesBeforeProgress, std::vector<size_t>(13, 0u));
    ASSERT_EQ(view.summaries.size(), 1u);

    // An interval far longer than the run: the first record alone.
    view.progress.clear();
    view.summariesBeforeProgress.clear();
    // An hour is longer than the whole run, so only the first record's progress shows. Its count
    // is 1 because the previous run's summary is already in `summaries`.
    logic.SetProgressInterval(std::chrono::hours(1));
    logic.GoClick();
    EXPECT_EQ(view.progress, std::vector<std::string>{"Writing 1 of 13 songs\u2026"});
    EXPECT_EQ(view.summariesBeforeProgress, std::vector<size_t>{1u});
    EXPECT_EQ(view.summaries.size(), 2u);
}

TEST(MainWindowLogic, WhileARunShowsItsProgressTheHandlersLeaveTheLibraryAlone)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch.Path());
    const std::string other = CopySampleLibrary(kSamples, scratch / "other");
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    view.folder = scratch / "out";
    view.shownRows = 13;
    view.deleteAnswer = true;
    view.log.clear();
    bool closable = true;
    bool running = false;
    // What a paint of the view could reach: the system's close, a drop that
    // was on its way, a second click of the Go button, a key in the grid.
    view.duringRun = [&] {
        running = logic.Running();
        closable = logic.CloseQuery();
        // The calls that follow must all be ignored during a run. The drop of `other`, the second
        // Go, the delete key and the code page choice leave the log, page 1252 and the 13 records
        // unchanged.
        logic.DropOnWindow(other);
        logic.GoClick();
        logic.GridDeleteKey(0);
        logic.ChooseCodePage(1251);
    };
    logic.GoClick();
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    EXPECT_TRUE(running);
    EXPECT_FALSE(closable);
    EXPECT_FALSE(logic.Running());
    EXPECT_TRUE(logic.CloseQuery());
    const std::string headline = "12 songs written, 1 record without lyrics skipped, 1 name got a number.";
    // No "confirm delete", no second "busy", no "reload": the re-entered handlers reached the view
    // in no way.
    EXPECT_EQ(view.log, (Log{"busy", "post edit", "summary " + headline, "focus record 12", "idle"}));
    EXPECT_EQ(logic.CodePage().page, 1252);
    EXPECT_EQ(logic.Songs().RecordCount(), 13u);
}

TEST(MainWindowLogic, AFailedRunSaysWhatItWroteBeforeItsErrorBox)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch.Path());
    // A folder stands where the song file "Amazing Grace.sng" would be written, so creating that
    // file fails partway through the run.
    fs::create_directories(FsPath(scratch / "blocked/Amazing Grace.sng"));
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    view.shownRows = 13;
    view.folder = scratch / "blocked";
    view.log.clear();

    logic.GoClick();
    ASSERT_EQ(view.errors.size(), 1u);
    EXPECT_EQ(view.errors[0].rfind("Cannot create file", 0), 0u) << view.errors[0];
    ASSERT_EQ(view.summaries.size(), 1u);
    EXPECT_EQ(view.summaries[0].rfind("Stopped by an error. Before it: ", 0), 0u) << view.summaries[0];
    // Summary, grid and cursor are done with before the box appears.
    ASSERT_EQ(view.log.size(), 6u);
    EXPECT_EQ(view.log[2], "summary " + view.summaries[0]);
    EXPECT_EQ(view.log[3].rfind("focus record ", 0), 0u) << view.log[3];
    EXPECT_EQ(view.log[4], "idle");
    EXPECT_EQ(view.log[5], "error " + view.errors[0]);
    logic.RunSummaryLinkClick();
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_NE(view.reports[0].find("The run stopped at an error; this was written before it.\n"), std::string::npos);
}

// A file where the output folder should be: the error box names the folder
// and the system's reason, and the summary says that nothing was written.
TEST(MainWindowLogic, AnOutputFolderThatCannotBeMadeIsTheRunsError)
{
    TempFolder scratch;
    const std::string sample = CopySampleLibrary(kSamples, scratch.Path());
    // A plain file named "afile". The output folder "afile/songs" would have to be created inside
    // it, which fails.
    WriteFileBytes(scratch / "afile", "x");
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.databaseAnswer = sample;
    logic.OpenDatabaseClick();
    view.folder = scratch / Native("afile/songs");

    logic.GoClick();
    // SystemReason picks the platform's wording: the POSIX message, or the Windows error code
    // given.
    EXPECT_EQ(view.errors, (std::vector<std::string>{"Unable to create directory \"" + view.folder + "\". " +
                                                     SystemReason("File exists", kWindowsAlreadyExists)}));
    ASSERT_EQ(view.summaries.size(), 1u);
    EXPECT_EQ(view.summaries[0], "Stopped by an error. Before it: 0 songs written.");
    // The failed attempt leaves the file as it was.
    EXPECT_TRUE(fs::is_regular_file(FsPath(scratch / "afile")));
}

TEST(MainWindowLogic, ARefusedPendingEditEndsTheRunBeforeItStarts)
{
    TempFolder scratch;
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
    view.folder = scratch / "out";
    view.pendingEditAccepted = false;
    logic.GoClick();
    // "busy" and "idle" still bracket the attempt, though it ends at the posted edit.
    EXPECT_EQ(view.log, (Log{"busy", "post edit", "error edit refused", "idle"}));
    EXPECT_FALSE(fs::exists(FsPath(scratch / "out")));
    // No report exists because no run started.
    EXPECT_TRUE(logic.LastRunReport().empty());
}

TEST(MainWindowLogic, DeleteAsksFirstAndThenFocusesTheRowThatTookItsPlace)
{
    struct Case {
        const char* what;
        bool confirmed, succeeds;
        int rows, row;
        Log log;
    };
    // Deleting the last of 3 rows focuses row 1, the new last row. Deleting the only row focuses
    // nothing, since no row is left. A refused delete focuses nothing.
    const Case cases[] = {
        {"declined", false, true, 3, 1, {"confirm delete"}},
        {"a middle row", true, true, 3, 1, {"confirm delete", "delete row 1", "focus row 1"}},
        {"the last row", true, true, 3, 2, {"confirm delete", "delete row 2", "focus row 1"}},
        {"the only row", true, true, 1, 0, {"confirm delete", "delete row 0"}},
        {"refused by the table", true, false, 3, 1, {"confirm delete", "delete row 1"}},
    };
    for (const Case& c : cases) {
        FakeView view;
        MainWindowLogic logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()));
        view.deleteAnswer = c.confirmed;
        view.deleteSucceeds = c.succeeds;
        view.shownRows = c.rows;
        logic.GridDeleteKey(c.row);
        EXPECT_EQ(view.log, c.log) << c.what;
    }
}

TEST(MainWindowLogic, ANoticeOfTheTableAfterOpeningShowsInTheBoxOfItsKind)
{
    // An empty table with something to tell once it is open.
    class TellingSource : public TableSource {
    public:
        explicit TellingSource(TableNotice toTell) : notice(std::move(toTell)) {}
        const std::vector<SongTableField>& Fields() const override { return fields; }
        size_t RecordCount() const override { return 0; }
        std::string Text(size_t, size_t) const override { return {}; }
        // `std::exchange` returns the notice and leaves an empty one, so a second take finds
        // nothing to tell.
        TableNotice TakeNotice() override { return std::exchange(notice, {}); }
        std::vector<SongTableField> fields = MemoryTableSource::SongFields();
        TableNotice notice;
    };
    struct Case {
        TableNotice notice;
        Log log;
    };
    // A warning goes to the error box and an information to the information box. Both come after
    // the grid's reload.
    const Case cases[] = {
        {{TableNotice::Kind::Warning, "The journal beside the table was set aside"},
         {"reload", "error The journal beside the table was set aside"}},
        {{TableNotice::Kind::Information, "A copy of the library is in \"Backups\""},
         {"reload", "information A copy of the library is in \"Backups\""}},
    };
    for (const Case& c : cases) {
        FakeView view;
        MainWindowLogic logic(view, DefaultEnv(), LibraryServing(std::make_unique<TellingSource>(c.notice)));
        view.databaseAnswer = "/library/Songs.DB";
        logic.OpenDatabaseClick();
        EXPECT_EQ(view.log, c.log);
    }
}

// An open that fails after finding something to tell (a journal it set
// aside): the notice comes first, then the open's error, every time.
TEST(MainWindowLogic, ANoticeOfAFailedOpenShowsBeforeItsError)
{
    FakeView view;
    auto songs = std::make_unique<SongLibrary>(
        "Table1", [](const std::string& path, TableNotice& untold) -> std::unique_ptr<TableSource> {
            untold = {TableNotice::Kind::Warning, "The journal beside the table was set aside"};
            throw EDatabaseError(path + ": the table is damaged");
        });
    MainWindowLogic logic(view, DefaultEnv(), std::move(songs));
    view.databaseAnswer = "/library/Songs.DB";
    // The notice, then the reload, then the open's error. The second open repeats the same three
    // entries, so the notice is neither lost nor told twice.
    const Log once = {"error The journal beside the table was set aside", "reload",
                      "error /library/Songs.DB: the table is damaged"};
    logic.OpenDatabaseClick();
    EXPECT_EQ(view.log, once);
    view.log.clear();
    logic.OpenDatabaseClick();
    EXPECT_EQ(view.log, once);
}

TEST(MainWindowLogic, TheLettersSettingDecidesWhatFileNamesKeep)
{
    // A French title in Windows-1252: the basic set drops its accent, the
    // setting for other scripts keeps it.
    struct Case {
        FileNameLetters letters;
        const char* fileName;
    };
    for (const Case c :
         {Case{FileNameLetters::Basic, "Caf Nio.sng"}, Case{FileNameLetters::All, "Caf\xC3\xA9 Ni\xC3\xB1o.sng"}}) {
        TempFolder scratch;
        auto source = std::make_unique<MemoryTableSource>(MemoryTableSource::SongFields(),
                                                          std::vector<MemoryTableSource::Record>{
                                                              {"Caf\xE9 Ni\xF1o", "Anon", "", "{\\rtf1 La la}"}});
        FakeView view;
        auto songs = LibraryServing(std::move(source));
        // The library is opened before the logic receives it, so no dialog is needed. 1252 is
        // given as the system page.
        songs->Open("memory");
        MainWindowLogic logic(view, DefaultEnv(), std::move(songs), 1252);
        view.folder = scratch / "out";
        logic.SetLetters(c.letters);

        logic.GoClick();
        ASSERT_TRUE(view.errors.empty()) << view.errors[0];
        EXPECT_EQ(SortedFileNames(FsPath(scratch / "out")), std::vector<std::string>{c.fileName});
    }
}

namespace {

// A Romanian song as EasyWorship 2009 kept it: the title in Windows-1250's
// bytes (0xBA ş, 0xE3 ă), the lyrics' font declaring the Eastern European set.
std::unique_ptr<SongLibrary> RomanianLibrary()
{
    return LibraryServing(std::make_unique<MemoryTableSource>(
        MemoryTableSource::SongFields(),
        std::vector<MemoryTableSource::Record>{
            {"Ve\xBAnic\xE3", "", "",
             "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}\\f0 Slav\\'e3\\par}"}}));
}

// The title as it should read once the library is taken in Windows-1250, written as UTF-8 escapes.
const std::string kRomanianTitle = "Ve\u015Fnic\u0103";

}  // namespace

TEST(MainWindowLogicCodePage, WithoutASystemPageTheLibraryIsReadInThePageItDeclares)
{
    FakeView view;
    // Page 0 stands for no system page. Until a library opens the page is 1252 with the reason
    // Default.
    MainWindowLogic logic(view, DefaultEnv(), RomanianLibrary(), 0);
    EXPECT_EQ(logic.CodePage().page, 1252) << "before a library opens";
    EXPECT_EQ(logic.CodePage().reason, CodePageReason::Default);
    view.databaseAnswer = "/library/Songs.DB";
    logic.OpenDatabaseClick();
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    // Only "reload" goes to `log`. The code page state goes to `codePages`.
    EXPECT_EQ(view.log, (Log{"reload"}));
    ASSERT_EQ(view.codePages.size(), 1u);
    const CodePageState& shown = view.codePages.back();
    EXPECT_EQ(shown.page, 1250);
    EXPECT_EQ(shown.reason, CodePageReason::Library);
    EXPECT_EQ(shown.declared, 1250);
    // No offer, because the page in force is already the declared one.
    EXPECT_EQ(shown.offer, "");
    EXPECT_EQ(logic.Songs().RecordUnicodeText(0, logic.Songs().FieldIndex("Title")), kRomanianTitle);
}

TEST(MainWindowLogicCodePage, TheOfferSwitchesTheGridTheEditsAndTheRunToTheDeclaredPage)
{
    TempFolder scratch;
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), RomanianLibrary(), 1252);
    view.databaseAnswer = "/library/Songs.DB";
    logic.OpenDatabaseClick();
    ASSERT_EQ(view.codePages.size(), 1u);
    EXPECT_EQ(view.codePages[0].page, 1252);
    // A system page wins over the declared page, and the offer names the declared one.
    EXPECT_EQ(view.codePages[0].reason, CodePageReason::System);
    EXPECT_EQ(view.codePages[0].declared, 1250);
    EXPECT_EQ(view.codePages[0].offer,
              "This library was written in Windows-1250 (Central European). Read as Windows-1250");
    const int title = logic.Songs().FieldIndex("Title");
    // Read in 1252, the bytes 0xBA and 0xE3 become U+00BA and U+00E3, not the Romanian letters.
    EXPECT_EQ(logic.Songs().RecordUnicodeText(0, title), "Ve\u00BAnic\u00E3");

    view.log.clear();
    logic.AcceptCodePageOffer();
    // Accepting the offer posts the pending edit and reloads, like opening another library.
    EXPECT_EQ(view.log, (Log{"post edit", "reload"}));
    ASSERT_EQ(view.codePages.size(), 2u);
    EXPECT_EQ(view.codePages[1].page, 1250);
    EXPECT_EQ(view.codePages[1].reason, CodePageReason::Chosen);
    EXPECT_EQ(view.codePages[1].offer, "");
    EXPECT_EQ(logic.Songs().RecordUnicodeText(0, title), kRomanianTitle);
    // An edit is stored in that page: "ţ" is 0xFE there, and 1252 has no such letter.
    EXPECT_EQ(logic.Songs().PostFieldText(0, title, u"Ve\u015Fnic\u0103 \u0163ar\u0103"), 0u);
    // The literal is split so the hex escape stops after FE; joined, `\xFEar` would be read as one
    // escape.
    EXPECT_EQ(logic.Songs().RecordText(0, title), "Ve\xBAnic\xE3 \xFE"
                                                  "ar\xE3");

    view.folder = scratch / "out";
    logic.GoClick();
    ASSERT_TRUE(view.errors.empty()) << view.errors[0];
    // The file name keeps only basic letters. The content keeps the library's 1250 bytes, and the
    // lyrics' RTF escape becomes byte E3.
    EXPECT_EQ(ReadFileBytes(scratch / "out/Venic ar.sng"), "#Title=Ve\xBAnic\xE3 \xFE"
                                                           "ar\xE3\r\n#Editor=Tessaline 1.0\r\n---\r\nSlav\xE3\r\n");
    EXPECT_NE(logic.LastRunReport().find("Read in Windows-1250 (Central European), chosen in the window.\n"),
              std::string::npos)
        << logic.LastRunReport();

    // Back to the system's page: the offer is made again.
    logic.ChooseCodePage(1252);
    EXPECT_EQ(logic.CodePage().page, 1252);
    EXPECT_EQ(logic.CodePage().offer, view.codePages[0].offer);
}

TEST(MainWindowLogicCodePage, APageTheProgramCannotReadOrARefusedEditChangesNothing)
{
    FakeView view;
    MainWindowLogic logic(view, DefaultEnv(), RomanianLibrary(), 1252);
    view.databaseAnswer = "/library/Songs.DB";
    logic.OpenDatabaseClick();
    view.log.clear();

    // 437 is refused with an error, and the page stays 1252.
    logic.ChooseCodePage(437);
    EXPECT_EQ(view.errors, (std::vector<std::string>{"Windows-437 is no code page this program reads"}));
    view.pendingEditAccepted = false;  // the edit in progress was typed in the page in force
    logic.AcceptCodePageOffer();
    EXPECT_EQ(logic.CodePage().page, 1252);
    EXPECT_EQ(logic.Songs().CodePage(), 1252);
    // Neither call showed a new page state or reloaded the grid.
    EXPECT_EQ(view.codePages.size(), 1u);
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "reload"), 0);
}

namespace {

// The window's logic with `table` opened in it and the grid over it, as
// each window builds it; what the grid tells the user is collected.
struct KeptWindow : SongGridRecords::Listener {
    explicit KeptWindow(const std::string& table)
        : logic(view, DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv())),
          records(
              Opened(logic, table), logic.Kept(), [this](const std::exception& e) { errors.push_back(e.what()); },
              [this](const std::string& text) { information.push_back(text); }, *this)
    {
    }
    // Opens the table before SongGridRecords is built over Songs().
    static SongTable& Opened(MainWindowLogic& logic, const std::string& table)
    {
        logic.SetSearchPlaces({});
        logic.OpenLibrary(table);
        return logic.Songs();
    }
    // The grid's notifications are not needed here.
    void BeginReset() override {}
    void EndReset() override {}
    void BeginReorder() override {}
    void EndReorder(int, int) override {}
    void RowChanged(int) override {}

    FakeView view;
    MainWindowLogic logic;
    std::vector<std::string> errors, information;
    SongGridRecords records;
};

// A song file that does not exist reads as "", so tests can assert that a song was not written.
std::string SongFile(const TempFolder& out, const std::string& name)
{
    const std::string path = out / (name + ".sng");
    return fs::exists(FsPath(path)) ? ReadFileBytes(path) : std::string();
}

}  // namespace

// On every library that cannot be changed safely, the grid's changes go into
// the window's song files, the library stays byte for byte as it was, and
// leaving changes that are in no song file yet asks first.
TEST(MainWindowLogicKeptChanges, GoIntoTheSongFilesAndTheLibraryStaysAsItIs)
{
    // The same checks run on every kind of library that cannot be changed safely.
    for (const UnchangeableLibrary& library : kUnchangeableLibraries) {
        SCOPED_TRACE(library.name);
        TempFolder scratch, out;
        const std::filesystem::path folder = UniqueLibraryFolder(scratch);
        const std::string table = MakeUnchangeableLibrary(library.kind, folder);
        // Snapshots of the library's bytes and backups, compared once the run is over.
        const auto libraryBefore = FolderBytes(scratch.Path());
        const auto backupsBefore = BackupsOf(folder);
        KeptWindow window(table);
        FakeView& view = window.view;
        MainWindowLogic& logic = window.logic;
        SongGridRecords& records = window.records;
        ASSERT_TRUE(logic.Kept().Keeping()) << "opened as a library the grid may change";
        ASSERT_EQ(records.Rows(), 4);

        EXPECT_TRUE(records.PostEdit(0, SongGridRecords::Title, u"Amazing Love"));
        EXPECT_TRUE(records.PostEdit(1, SongGridRecords::Author, u"Dall\u0101n Forgaill"));
        EXPECT_TRUE(records.DeleteRecord(3));
        EXPECT_EQ(records.Rows(), 3);
        // One notice for all three changes, naming the reason the library is kept unchanged.
        EXPECT_EQ(window.information, (std::vector<std::string>{KeptChangesNotice(logic.Kept().Reason())}));
        EXPECT_TRUE(window.errors.empty()) << window.errors.front();

        // Leaving asks while the changes are in no song files.
        view.leaveAnswer = false;
        EXPECT_FALSE(logic.CloseQuery());
        // The question counts the three changes: two edits and one delete.
        EXPECT_EQ(view.log.back(), "ask 3 changes are not in any song files yet. Close anyway?");

        view.folder = Utf8Text(out.Path());
        logic.GoClick();
        ASSERT_TRUE(view.errors.empty()) << view.errors.front();
        EXPECT_NE(SongFile(out, "Amazing Love").find("#Title=Amazing Love\r\n"), std::string::npos);
        // A letter Windows-1252 lacks: that song is written in UTF-8.
        EXPECT_NE(SongFile(out, "Be Thou My Vision").find("#Author=Dall\u0101n Forgaill\r\n"), std::string::npos);
        // The record renamed "Amazing Love" and the deleted "O Sacred Head" leave no files under
        // their old names. "Großer Gott", which was not touched, is still written.
        EXPECT_EQ(SongFile(out, "Amazing Grace"), "");
        EXPECT_EQ(SongFile(out, "O Sacred Head"), "");
        EXPECT_NE(SongFile(out, "Gro\u00DFer Gott"), "");
        EXPECT_NE(logic.LastRunReport().find("2 songs written with values changed in the grid:\n  record 1: Amazing "
                                             "Love\n  record 2: Be Thou My Vision\n"),
                  std::string::npos)
            << logic.LastRunReport();
        EXPECT_NE(logic.LastRunReport().find("1 song deleted in the grid left out:\n  record 4: O Sacred Head\n"),
                  std::string::npos)
            << logic.LastRunReport();

        // After a run nothing is lost by leaving.
        const size_t asked = view.log.size();
        EXPECT_TRUE(logic.CloseQuery());
        EXPECT_EQ(view.log.size(), asked);

        EXPECT_EQ(FolderBytes(scratch.Path()), libraryBefore);
        EXPECT_EQ(BackupsOf(folder), backupsBefore);
    }
}

// EasyWorship deletes a song before an edited one: the edit still reaches
// its own song, and the edit of the deleted song is reported, not applied.
TEST(MainWindowLogicKeptChanges, FollowTheirRecordWhenAnotherProgramDeletesOneBeforeIt)
{
    TempFolder scratch, out;
    const std::string table = MakeUnchangeableLibrary(Unchangeable::ValidityChecks, scratch.Path());
    KeptWindow window(table);
    FakeView& view = window.view;
    MainWindowLogic& logic = window.logic;
    SongGridRecords& records = window.records;
    EXPECT_TRUE(records.PostEdit(1, SongGridRecords::Title, u"Be Thou My Light"));
    EXPECT_TRUE(records.PostEdit(2, SongGridRecords::Title, u"Holy God"));

    // EasyWorship, which may change its own table, deletes the second song.
    const std::string checks = ReadFileBytes(scratch / "Songs.VAL");
    fs::remove(FsPath(scratch / "Songs.VAL"));
    // Record 1 is the second song, "Be Thou My Vision". "Holy God", edited at row 2, now sits one
    // record earlier.
    paradox::DeleteTableRecord(table, 1, DefaultEnv());
    WriteFileBytes(scratch / "Songs.VAL", checks);

    view.folder = Utf8Text(out.Path());
    logic.GoClick();
    ASSERT_TRUE(view.errors.empty()) << view.errors.front();
    // The edit follows its own record: "Holy God" is written, and its old title "Großer Gott" is
    // not.
    EXPECT_NE(SongFile(out, "Holy God").find("#Title=Holy God\r\n"), std::string::npos);
    EXPECT_EQ(SongFile(out, "Gro\u00DFer Gott"), "");
    // The deleted song's edit is not applied, and "O Sacred Head" is still written.
    EXPECT_EQ(SongFile(out, "Be Thou My Light"), "");
    EXPECT_NE(SongFile(out, "O Sacred Head"), "");
    EXPECT_NE(logic.LastRunReport().find("1 change made in the grid not applied: the song was changed or deleted in "
                                         "the library since:\n  change of \"Be Thou My Vision\"\n"),
              std::string::npos)
        << logic.LastRunReport();
    EXPECT_NE(view.summaries.back().find(", 1 grid change not applied."), std::string::npos) << view.summaries.back();
}

// Opening another library while changes are in no song files asks; No keeps
// the library and its changes.
TEST(MainWindowLogicKeptChanges, OpeningAnotherLibraryAsksFirst)
{
    TempFolder scratch;
    const std::string table = MakeUnchangeableLibrary(Unchangeable::EasyWorship6, FsPath(scratch / "ew6"));
    const std::string sample = CopySampleLibrary(kSamples, scratch / "sample");
    KeptWindow window(table);
    FakeView& view = window.view;
    MainWindowLogic& logic = window.logic;
    SongGridRecords& records = window.records;
    // One change: the first song deleted in the grid.
    EXPECT_TRUE(records.DeleteRecord(0));

    view.leaveAnswer = false;
    // Answering No keeps the first library and its one unwritten change.
    logic.OpenLibrary(sample);
    EXPECT_EQ(static_cast<SongLibrary&>(logic.Songs()).TableName(), table);
    EXPECT_EQ(logic.Kept().Unwritten(), 1u);

    view.leaveAnswer = true;
    // Answering Yes opens the sample and drops the changes. The sample takes changes, so nothing
    // is kept.
    logic.OpenLibrary(sample);
    EXPECT_EQ(static_cast<SongLibrary&>(logic.Songs()).TableName(), sample);
    EXPECT_TRUE(logic.Kept().Empty());
    EXPECT_FALSE(logic.Kept().Keeping()) << "the sample library takes changes: " << logic.Kept().Reason();
    // The same question was asked once for each of the two attempts.
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "ask 1 change is not in any song files yet. Close anyway?"),
              2);
}
