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

}  // namespace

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
    Guarded(errorBox_, [&] {
        view_.SetBusy(true);
        OnScopeEnd idle([this] { view_.SetBusy(false); });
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
        ImportSongs(env_, folder, Songs(), lyricsConverter_, &summary, options_);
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
    if (kept_.Unwritten() == 0) return true;
    bool mayClose = false;
    Guarded(errorBox_, [&] { mayClose = view_.ConfirmLeave(UnwrittenChangesQuestion(kept_.Unwritten())); });
    return mayClose;
}

void MainWindowLogic::GridDeleteKey(int shownRow)
{
    Guarded(errorBox_, [&] {
        if (!view_.ConfirmDelete()) return;
        if (!view_.DeleteShownRow(shownRow)) return;
        // The grid was read anew: the focus goes to the row that took the
        // deleted one's place, as after any removal.
        const int rows = view_.ShownRowCount();
        if (rows > 0) view_.FocusShownRow(std::min(shownRow, rows - 1));
    });
}
