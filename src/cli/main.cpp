// tessaline-convert: the import run from the command line, for many
// libraries, for scripts and for machines without a screen.
#include "app/CodePageChoice.h"
#include "app/ErrorBox.h"
#include "app/FoundLibraryText.h"
#include "app/ImportRun.h"
#include "cli/Conversion.h"
#include "cli/ConvertOptions.h"
#include "library/LibraryFinder.h"
#include "library/LibraryPick.h"
#include "library/SongLibrary.h"
#include "os/Console.h"
#include "os/Env.h"
#include "os/SystemCodePage.h"
#include "text/CodePage.h"
#include "text/CodePageNames.h"
#include "text/PrintableText.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

namespace {

constexpr const char* kProgramName = "tessaline-convert";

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
                  << "  --quiet          no progress and no summary\n"
                  << "  --report FILE    write the whole summary to FILE too; on a terminal each of its lists\n"
                  << "                   shows " << kListedOnTerminal << " entries\n"
                  << "\n"
                  << "Ctrl+C stops a conversion after the song being written, with status " << kStoppedStatus << ".\n"
                  << "\n"
                  << "Examples:\n"
                  << "  tessaline-convert Songs.DB songs\n"
                  << "                   convert the library into the folder songs\n"
                  << "  tessaline-convert --list Songs.DB\n"
                  << "                   list its songs: title, author, copyright\n"
                  << "  tessaline-convert --report report.txt Songs.DB songs\n"
                  << "                   convert into ./songs and keep the whole summary in report.txt\n";
        return 0;
    case ConvertOptions::Action::Version: std::cout << VersionText(); return 0;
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
        // Only now: until the run starts, Ctrl+C ends the program at once.
        CatchInterrupts();
        return ConvertSongs(env, options, table, codePage,
                            {std::cout, std::cerr, env.IsTerminal(stdout), env.IsTerminal(stderr) ? stderr : nullptr,
                             InterruptRequested});
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << kProgramName << ": " << ErrorBoxMessage(e.what()) << '\n';
        return 1;
    }
}
