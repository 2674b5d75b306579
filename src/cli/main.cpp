// tessaline-convert: the import run from the command line, for many
// libraries, for scripts and for machines without a screen.
#include "app/CodePageChoice.h"
#include "app/ErrorBox.h"
#include "app/FoundLibraryText.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "app/Version.h"
#include "cli/ConvertOptions.h"
#include "cli/ProgressBar.h"
#include "library/LibraryFinder.h"
#include "library/LibraryPick.h"
#include "library/SongLibrary.h"
#include "os/Env.h"
#include "os/SystemCodePage.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"
#include "text/PrintableText.h"
#include "text/rtf/RichText.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace {

constexpr const char* kProgramName = "tessaline-convert";
// Below this many records a run is over before a bar would be worth reading.
constexpr size_t kProgressBarThreshold = 500;

// Counts for the summary and, on a terminal, moves the bar.
class ConsoleObserver : public ImportSummary {
public:
    ConsoleObserver(std::optional<ProgressBar>& bar, bool ccliNumbers, const CodePageChoice& codePage)
        : ImportSummary(ccliNumbers, codePage), bar_(bar)
    {
    }
    void SongWritten(const WrittenSong& song) override
    {
        ImportSummary::SongWritten(song);
        Advance(song.record);
    }
    void SongSkipped(size_t record, const std::string& title) override
    {
        ImportSummary::SongSkipped(record, title);
        Advance(record);
    }

private:
    void Advance(size_t record)
    {
        if (bar_) bar_->Update(record + 1);
    }
    std::optional<ProgressBar>& bar_;
};

// With `songNumbers`, a fourth column holds the song number as the library
// holds it (empty where the table has none), so that a user sees what
// --ccli would make of it.
void ListSongs(SongTable& table, bool songNumbers)
{
    const int title = table.FieldIndex(kTitleColumn);
    const int author = table.FieldIndex(kAuthorColumn);
    const int copyright = table.FieldIndex(kCopyrightColumn);
    const std::optional<int> songNumber = songNumbers ? table.FindField(kSongNumberColumn) : std::nullopt;
    const SongTable::ReadPass pass(table);
    for (table.First(); !table.Eof(); table.Next()) {
        // One line per song, whatever the values hold (text/PrintableText.h).
        std::cout << PrintableText(table.AsUnicodeText(title)) << '\t' << PrintableText(table.AsUnicodeText(author))
                  << '\t' << PrintableText(table.AsUnicodeText(copyright));
        if (songNumbers)
            std::cout << '\t' << (songNumber ? PrintableText(table.AsUnicodeText(*songNumber)) : std::string());
        std::cout << '\n';
    }
}

// Where the library's songs declare another page than the one chosen, says
// so, and how to read them in theirs.
void WarnOfDeclaredPage(const CodePageChoice& choice, int declared)
{
    if (declared == 0 || declared == choice.page || !IsSupportedCodePage(declared)) return;
    std::cerr << kProgramName << ": the songs of this library declare " << CodePageName(declared)
              << ", but are read in " << CodePageName(choice.page)
              << (choice.reason == CodePageReason::Option ? ", chosen with --code-page" : ", the system's page")
              << "; --code-page " << declared << " reads them in theirs.\n";
}

// One line per library this computer has, newest change first: aligned
// columns for a person, tab-separated ones for a script. Returns 1 when none
// was found, as grep does for no match.
int PrintFoundLibraries(Env& env)
{
    const std::vector<FoundLibrary> found = FindLibraries(env, SearchPlacesOfThisComputer(env));
    if (found.empty()) {
        std::cerr << kProgramName << ": no EasyWorship library found on this computer. " << WhereLibrariesAreKept()
                  << ".\n";
        return 1;
    }
    std::cout << FoundLibrariesTable(env, found, env.IsTerminal(stdout));
    return 0;
}

int Convert(Env& env, const ConvertOptions& options, SongLibrary& table, const CodePageChoice& codePage)
{
    std::optional<ProgressBar> bar;
    if (!options.quiet && env.IsTerminal(stderr) && table.RecordCount() >= kProgressBarThreshold)
        bar.emplace(stderr, table.RecordCount());
    ImportOptions run;
    run.letters = options.keepAllLetters ? FileNameLetters::All : FileNameLetters::Basic;
    run.ccliNumbers = options.ccliNumbers;
    run.codePage = codePage.page;
    ConsoleObserver observer(bar, run.ccliNumbers, codePage);
    RichTextConverter richText;
    try {
        ImportSongs(env, options.outputFolder, table, richText, &observer, run);
    } catch (...) {
        if (bar) bar->Finish();
        // What was written stays: say so before the error.
        if (!options.quiet && observer.Written() > 0) std::cout << observer.Report() << std::flush;
        throw;
    }
    if (bar) bar->Finish();
    if (!options.quiet) std::cout << observer.Report() << "Output folder: " << options.outputFolder << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    UseUtf8Console();
    Env& env = DefaultEnv();
    ConvertOptions options;
    try {
        options = ParseConvertOptions(ProgramArguments(argc, argv), env.CurrentFolder());
    } catch (const UsageError& e) {
        std::cerr << kProgramName << ": " << e.message << '\n' << kConvertUsage;
        return 2;
    }

    switch (options.action) {
    case ConvertOptions::Action::Help:
        std::cout << "Converts an EasyWorship song table (Songs.DB) into Lumacant song files.\n\n"
                  << kConvertUsage << "\n"
                  << "  OUTPUT_FOLDER    where the .sng files go (default: " << DefaultOutputFolder() << ")\n"
                  << "  SONGS_DB         EasyWorship's song table, or the folder that holds it (its Data or\n"
                  << "                   Databases folder, its profile)\n"
                  << "  --list           print title, author and copyright of every song\n"
                  << "  --find           list the EasyWorship libraries on this computer: kind, songs, last\n"
                  << "                   change, profile, path (tab-separated when not on a terminal)\n"
                  << "  --code-page N    the ANSI code page of the table's text (default: the system's; where\n"
                  << "                   it has none, the one most of the library's songs declare)\n"
                  << "  --keep-letters   keep every letter of the code page in file names (Cyrillic, Greek,\n"
                  << "                   accents...), not only A-Z, digits and the German umlauts; a song\n"
                  << "                   written in UTF-8 keeps the letters of every script\n"
                  << "  --ccli           write each song's CCLI song number (#CCLI) from the library's song\n"
                  << "                   number; with --list, print the song number as a fourth column\n"
                  << "  --quiet          no progress and no summary\n";
        return 0;
    case ConvertOptions::Action::Version: std::cout << kVersionText << '\n'; return 0;
    case ConvertOptions::Action::Find: return PrintFoundLibraries(env);
    default: break;
    }

    try {
        const LibraryPick pick = ResolveLibraryPick(env, options.table);
        if (!pick.note.empty()) std::cerr << kProgramName << ": " << pick.note << '\n';
        SongLibrary table("Table1", env);
        const auto tellNotice = [&] {
            if (const TableNotice notice = table.TakeNotice(); !notice.text.empty())
                std::cerr << kProgramName << ": " << ErrorBoxMessage(notice.text) << '\n';
        };
        try {
            table.Open(pick.table);
        } catch (...) {
            // What the failed open found (a journal set aside) comes before
            // its error, which may well follow from it.
            tellNotice();
            throw;
        }
        tellNotice();
        const int declared = table.DeclaredCodePage();
        const CodePageChoice codePage = ChooseCodePage(options.codePage, SystemCodePage(), declared);
        table.SetCodePage(codePage.page);
        WarnOfDeclaredPage(codePage, declared);
        if (options.action == ConvertOptions::Action::List) {
            ListSongs(table, options.ccliNumbers);
            return 0;
        }
        return Convert(env, options, table, codePage);
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << kProgramName << ": " << ErrorBoxMessage(e.what()) << '\n';
        return 1;
    }
}
