#include "app/MainWindowLogic.h"

#include "app/DatabaseStartFolder.h"
#include "app/ExceptionHandler.h"
#include "app/ImportRun.h"
#include "library/LibraryPick.h"
#include "library/SongTable.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

// Runs `follow` when the scope ends, by return or by exception.
template <class Follow>
class OnScopeEnd {
public:
    explicit OnScopeEnd(Follow follow) : follow_(std::move(follow)) {}
    ~OnScopeEnd() { follow_(); }
    OnScopeEnd(const OnScopeEnd&) = delete;
    OnScopeEnd& operator=(const OnScopeEnd&) = delete;

private:
    Follow follow_;
};

// Hands what the run tells to the summary, and shows how far the run is: after
// the first record, then when `interval` has passed since it last showed.
class RunProgress final : public ImportObserver {
public:
    RunProgress(ImportObserver& summary, size_t total, std::chrono::milliseconds interval,
                std::function<void(const std::string&)> show)
        : summary_(summary), total_(total), interval_(interval), show_(std::move(show))
    {
    }

    void SongWritten(const WrittenSong& song) override
    {
        summary_.SongWritten(song);
        Handled(song.record);
    }
    void SongSkipped(size_t record, const std::string& title) override
    {
        summary_.SongSkipped(record, title);
        Handled(record);
    }
    void SongLeftOut(size_t record, const std::string& title) override
    {
        summary_.SongLeftOut(record, title);
        Handled(record);
    }
    void LyricsCutAtNul(size_t record, const std::string& title) override { summary_.LyricsCutAtNul(record, title); }
    void KeptChangeNotApplied(const std::string& title, bool deletion) override
    {
        summary_.KeptChangeNotApplied(title, deletion);
    }

private:
    void Handled(size_t record)
    {
        const auto now = std::chrono::steady_clock::now();
        if (shownOnce_ && now - lastShown_ < interval_) return;
        shownOnce_ = true;
        lastShown_ = now;
        show_(RunProgressText(record + 1, std::max(total_, record + 1)));
    }

    ImportObserver& summary_;
    const size_t total_;
    const std::chrono::milliseconds interval_;
    const std::function<void(const std::string&)> show_;
    bool shownOnce_ = false;
    std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace

std::string RunProgressText(size_t done, size_t total)
{
    return "Writing " + std::to_string(done) + " of " + std::to_string(total) + " songs\u2026";
}

std::string RunSummaryHeadline(const ImportSummary& summary, bool finished)
{
    const std::string headline = summary.Headline();
    return finished ? headline : "Stopped by an error. Before it: " + headline;
}

std::string RunReport(const ImportSummary& summary, const std::string& folder, bool finished)
{
    std::string report = "Output folder: " + folder + '\n';
    if (!finished) report += "The run stopped at an error; this was written before it.\n";
    return report + '\n' + summary.Report();
}

MainWindowLogic::MainWindowLogic(MainWindowView& view, Env& env, std::unique_ptr<SongLibrary> songs, int systemCodePage)
    : view_(view),
      errorBox_([&view](const std::exception& error) { view.ShowError(error); }),
      env_(env),
      songs_(std::move(songs)),
      systemCodePage_(systemCodePage)
{
    // Until a library opens, the system's page (or 1252) is in force.
    const CodePageChoice choice = ::ChooseCodePage(0, systemCodePage_, 0);
    codePage_.reason = choice.reason;
    UseCodePage(choice);
}

void MainWindowLogic::UseCodePage(const CodePageChoice& choice)
{
    codePage_.page = choice.page;
    codePage_.reason = choice.reason;
    codePage_.offer.clear();
    codePage_.offerLink.clear();
    if (codePage_.declared != 0 && codePage_.declared != codePage_.page) {
        codePage_.offerLink = "Read as Windows-" + std::to_string(codePage_.declared);
        codePage_.offer =
            "This library was written in " + CodePageName(codePage_.declared) + ". " + codePage_.offerLink;
    }
    songs_->SetCodePage(choice.page);
    options_.codePage = choice.page;
}

void MainWindowLogic::ChooseCodePage(int page)
{
    if (running_) return;
    Guarded(errorBox_, [&] {
        if (!IsReadableCodePage(page))
            throw std::invalid_argument("Windows-" + std::to_string(page) + " is no code page this program reads");
        // The edit in progress was typed in the page it was shown in.
        if (!view_.PostPendingEdit()) return;
        UseCodePage({page, CodePageReason::Chosen});
        view_.ReloadGrid();
        view_.ShowCodePage(codePage_);
    });
}

void MainWindowLogic::AcceptCodePageOffer()
{
    if (codePage_.declared != 0) ChooseCodePage(codePage_.declared);
}

void MainWindowLogic::WindowCreated()
{
    Guarded(errorBox_, [&] { view_.SetOutputFolderText(DefaultOutputFolder()); });
}

void MainWindowLogic::OutputFolderChange()
{
    Guarded(errorBox_, [&] { view_.SetGoEnabled(!view_.OutputFolderText().empty()); });
}

void MainWindowLogic::BrowseClick()
{
    Guarded(errorBox_, [&] {
        const std::string picked = view_.PickFolder(view_.OutputFolderText());
        if (!picked.empty()) view_.SetOutputFolderText(picked);
    });
}

void MainWindowLogic::OpenDatabaseClick()
{
    if (running_) return;
    Guarded(errorBox_, [&] {
        const std::string path = view_.PickDatabase(DatabaseDialogPlacesOf(env_, FindLibraries(), Places()));
        if (!path.empty()) OpenLibrary(path);
    });
}

const SearchPlaces& MainWindowLogic::Places()
{
    if (!places_) places_ = SearchPlacesOfThisComputer(env_);
    return *places_;
}

const std::vector<FoundLibrary>& MainWindowLogic::FindLibraries()
{
    Guarded(errorBox_, [&] { found_ = ::FindLibraries(env_, Places()); });
    return found_;
}

void MainWindowLogic::OpenFoundLibraryClick(size_t index)
{
    if (index < found_.size()) OpenLibrary(found_[index].path);
}

void MainWindowLogic::DropOnWindow(const std::string& path) { OpenLibrary(path); }

void MainWindowLogic::OpenLibrary(const std::string& picked)
{
    // The run reads the open library to its end.
    if (running_) return;
    Guarded(errorBox_, [&] {
        const LibraryPick pick = ResolveLibraryPick(env_, picked);
        const bool wasOpen = Songs().Active();
        if (wasOpen && pick.table == openedPath_) {
            songs_->Open(pick.table);
            return;
        }
        // The edit in progress belongs to the library it was typed in, and
        // so do the changes kept for its song files.
        if (wasOpen && !view_.PostPendingEdit()) return;
        if (!CloseQuery()) return;
        ReplaceLibrary(pick.table);
        kept_.Restart(Songs().ChangeRefusal());
        // The grid shows the library in the page the rule gives for it.
        codePage_.declared = Songs().DeclaredCodePage();
        UseCodePage(::ChooseCodePage(0, systemCodePage_, codePage_.declared));
        view_.ReloadGrid();
        view_.ShowCodePage(codePage_);
        if (!pick.note.empty()) view_.ShowInformation(pick.note);
        TellNotice();
    });
}

void MainWindowLogic::TellNotice()
{
    // Something the files needed that the user should know of, such as a
    // journal that was not applied to them.
    if (const TableNotice notice = Songs().TakeNotice(); !notice.text.empty()) {
        if (notice.kind == TableNotice::Kind::Information)
            view_.ShowInformation(notice.text);
        else
            view_.ShowError(std::runtime_error(notice.text));
    }
}

void MainWindowLogic::ReplaceLibrary(const std::string& table)
{
    const std::string previous = Songs().Active() ? openedPath_ : std::string();
    songs_->Close();
    try {
        songs_->Open(table);
    } catch (...) {
        // What the failed open found (a journal set aside) comes before its
        // error, which may well follow from it.
        TellNotice();
        // The grid keeps showing the library it showed, when it still opens.
        if (!previous.empty()) {
            try {
                songs_->Open(previous);
            } catch (const std::exception&) {
                openedPath_.clear();
            }
        }
        view_.ReloadGrid();
        throw;
    }
    openedPath_ = table;
}

void MainWindowLogic::GoClick()
{
    if (running_) return;
    Guarded(errorBox_, [&] {
        view_.SetBusy(true);
        running_ = true;
        OnScopeEnd idle([this] {
            running_ = false;
            view_.SetBusy(false);
        });
        // The edit in progress belongs to the table before the run reads it;
        // a refused edit ends the run before it starts (the refusal is shown).
        if (!view_.PostPendingEdit()) return;
        // The grid follows the table through the run, to where it stopped.
        OnScopeEnd follow([this] {
            const size_t record = Songs().RecNo();
            if (record < Songs().RecordCount()) view_.FocusRecord(record);
        });
        // The folder is a native path: never squeezed through the ANSI page.
        const std::string folder = view_.OutputFolderText();
        ImportSummary summary(options_.ccliNumbers, {codePage_.page, codePage_.reason});
        bool finished = false;
        // However the run ends, the window says what it wrote, and does so
        // before an error's box appears.
        OnScopeEnd report([&] { ReportRun(summary, folder, finished); });
        options_.kept = &kept_;
        RunProgress progress(summary, Songs().Active() ? Songs().RecordCount() : 0, progressInterval_,
                             [this](const std::string& text) { view_.ShowRunProgress(text); });
        ImportSongs(env_, folder, Songs(), lyricsConverter_, &progress, options_);
        finished = true;
        kept_.RunFinished();
    });
}

void MainWindowLogic::ReportRun(const ImportSummary& summary, const std::string& folder, bool finished) noexcept
{
    // Runs while an error may be on its way to the error box: nothing here
    // may throw, and a failure to say more must not hide that error.
    Guarded(errorBox_, [&] {
        view_.ShowRunSummary(RunSummaryHeadline(summary, finished));
        lastRunReport_ = RunReport(summary, folder, finished);
    });
}

void MainWindowLogic::RunSummaryLinkClick()
{
    Guarded(errorBox_, [&] { view_.ShowReport(lastRunReport_); });
}

bool MainWindowLogic::CloseQuery()
{
    // The run holds the library; it ends on its own.
    if (running_) return false;
    if (kept_.Unwritten() == 0) return true;
    bool mayClose = false;
    Guarded(errorBox_, [&] { mayClose = view_.ConfirmLeave(UnwrittenChangesQuestion(kept_.Unwritten())); });
    return mayClose;
}

void MainWindowLogic::GridDeleteKey(int shownRow)
{
    if (running_) return;
    Guarded(errorBox_, [&] {
        if (!view_.ConfirmDelete()) return;
        if (!view_.DeleteShownRow(shownRow)) return;
        // The grid was read anew: the focus goes to the row that took the
        // deleted one's place, as after any removal.
        const int rows = view_.ShownRowCount();
        if (rows > 0) view_.FocusShownRow(std::min(shownRow, rows - 1));
    });
}
