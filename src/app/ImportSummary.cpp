/*
 * Gathers what an import run reports about each record into lists, kept in the order the calls
 * arrive, and turns them into text once the run is over. Every per-file fact (numbered name,
 * UTF-8, lost characters, replaced copy, CCLI number, grid change) is found by filtering the one
 * list of written songs rather than being counted as it comes in. Report writes one section per
 * fact that has entries, each list cut short at a given length, while Headline puts most of the
 * same counts on a single line.
 */
#include "app/ImportSummary.h"

#include "os/Path.h"
#include "text/CodePage.h"
#include "text/PrintableText.h"

#include <sstream>

namespace {

// The singular is chosen only for exactly one, so zero reads as plural: Counted(0, "song",
// "songs") gives "0 songs" and Counted(1, ...) gives "1 song".
std::string Counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

// Every written song is kept whole, so each later filter can read any of its flags and still list
// them in table order.
void ImportSummary::SongWritten(const WrittenSong& song) { writtenFiles_.push_back(song); }

void ImportSummary::SongSkipped(size_t record, const std::string& title)
{
    recordsWithoutLyrics_.push_back({record, title});
}

void ImportSummary::SongLeftOut(size_t record, const std::string& title) { leftOut_.push_back({record, title}); }

void ImportSummary::LyricsCutAtNul(size_t record, const std::string& title) { lyricsCut_.push_back({record, title}); }

void ImportSummary::KeptChangeNotApplied(const std::string& title, bool deletion)
{
    notApplied_.push_back({title, deletion});
}

// A linear pass that keeps the matches in their order and returns copies; every call rescans all
// written songs, so Report and Headline pay one pass per fact they show.
template <typename Keep>
std::vector<ImportSummary::WrittenFile> ImportSummary::Files(Keep keep) const
{
    std::vector<WrittenFile> kept;
    for (const WrittenFile& file : writtenFiles_)
        if (keep(file)) kept.push_back(file);
    return kept;
}

std::vector<ImportSummary::WrittenFile> ImportSummary::NumberedNames() const
{
    return Files([](const WrittenFile& file) { return file.gotNumber; });
}

std::vector<ImportSummary::WrittenFile> ImportSummary::Utf8Songs() const
{
    return Files([](const WrittenFile& file) { return file.utf8; });
}

std::vector<ImportSummary::WrittenFile> ImportSummary::NamesThatLostLetters() const
{
    return Files([](const WrittenFile& file) { return file.nameLostLetters; });
}

std::vector<ImportSummary::WrittenFile> ImportSummary::ReplacedFiles() const
{
    return Files([](const WrittenFile& file) { return !file.replacedCopy.empty(); });
}

std::string ImportSummary::Report(size_t cutAt) const
{
    std::ostringstream out;
    // Each list shows its first `cutAt` entries and counts the rest, so that
    // a long list does not push the summary's other facts off the screen.
    const auto list = [&out, cutAt](const auto& entries, const auto& writeEntry) {
        // The tail line takes the place of entry number cutAt. With cutAt 3 and 5 entries, entries
        // 0 to 2 are written and the fourth prints "... and 2 more". With exactly 3 entries the
        // loop just ends with no tail, and with cutAt 0 only the tail line appears.
        size_t shown = 0;
        for (const auto& entry : entries) {
            if (shown++ == cutAt) {
                out << "  ... and " << entries.size() - cutAt << " more (--report FILE writes them all)\n";
                break;
            }
            writeEntry(entry);
        }
    };
    // The code page line comes first whatever else follows, so even a run that wrote nothing says
    // which page it read in.
    out << CodePageUsedText(codePage_) << '\n';
    out << Counted(Written(), "song", "songs") << " written.\n";
    const auto listRecords = [&out, &list](const std::vector<RecordWithoutLyrics>& records) {
        list(records, [&out](const RecordWithoutLyrics& record) {
            // Records are counted from 0 as the run gives them and are shown counted from 1; a
            // record without a title shows its number alone.
            out << "  record " << record.record + 1;
            if (!record.title.empty()) out << ": " << PrintableText(record.title);
            out << '\n';
        });
    };
    if (!recordsWithoutLyrics_.empty()) {
        out << Counted(Skipped(), "record", "records") << " without lyrics skipped:\n";
        listRecords(recordsWithoutLyrics_);
    }
    const std::vector<WrittenFile> numbered = NumberedNames();
    if (!numbered.empty()) {
        out << Counted(numbered.size(), "name", "names")
            << " got a number, because an earlier song of this run had the name:\n";
        list(numbered, [&out](const WrittenFile& file) {
            out << "  record " << file.record + 1 << ": " << PrintableText(FileNameOfPath(file.path)) << '\n';
        });
    }
    const auto listTitles = [&out, &list](const std::vector<WrittenFile>& files) {
        list(files, [&out](const WrittenFile& file) {
            out << "  record " << file.record + 1;
            if (!file.title.empty()) out << ": " << PrintableText(file.title);
            out << '\n';
        });
    };
    // The list is built in the if's own statement, so it exists only inside this section.
    if (const std::vector<WrittenFile> utf8 = Utf8Songs(); !utf8.empty()) {
        const int codePage = codePage_.page;
        out << Counted(utf8.size(), "song", "songs") << " written in UTF-8, because ";
        // The reason depends on the page: under a double-byte page every song is UTF-8 by rule,
        // whatever its letters, so blaming missing letters would be wrong there.
        if (IsDoubleBytePage(codePage))
            out << "no song is written in Windows-" << codePage << ", a double-byte code page:\n";
        else
            out << "Windows-" << codePage << " cannot hold all of " << (utf8.size() == 1 ? "its" : "their")
                << " letters:\n";
        listTitles(utf8);
    }
    // Unlike the other facts, lost characters have no named filter and no place in Headline; they
    // show only in the full report.
    if (const auto lost = Files([](const WrittenFile& file) { return file.lostCharacters; }); !lost.empty()) {
        out << Counted(lost.size(), "song holds", "songs hold")
            << " characters that could not be read (shown as \"?\" or U+FFFD):\n";
        listTitles(lost);
    }
    if (!lyricsCut_.empty()) {
        out << Counted(lyricsCut_.size(), "song's lyrics end", "songs' lyrics end")
            << " at a damaged byte (a NUL); what followed it in the library is not in the song:\n";
        listRecords(lyricsCut_);
    }
    if (const std::vector<WrittenFile> lostLetters = NamesThatLostLetters(); !lostLetters.empty()) {
        out << Counted(lostLetters.size(), "file name", "file names") << " lost letters of "
            << (lostLetters.size() == 1 ? "its title" : "their titles")
            << "; \"Keep All Letters\" (--keep-letters) keeps them:\n";
        list(lostLetters, [&out](const WrittenFile& file) {
            out << "  record " << file.record + 1 << ": " << PrintableText(file.title) << " -> "
                << PrintableText(FileNameOfPath(file.path)) << '\n';
        });
    }
    if (const std::vector<WrittenFile> replaced = ReplacedFiles(); !replaced.empty()) {
        // One run copies into one folder. Its path is shown as it is, as the
        // output folder is: escaping would double every "\" of a Windows path.
        out << Counted(replaced.size(), "song file", "song files") << " that this run replaced "
            << (replaced.size() == 1 ? "was" : "were") << " copied first to \""
            << FolderOfPath(replaced.front().replacedCopy) << "\":\n";
        list(replaced, [&out](const WrittenFile& file) {
            out << "  record " << file.record + 1 << ": " << PrintableText(FileNameOfPath(file.path)) << '\n';
        });
    }
    const auto numbers = Files([](const WrittenFile& file) { return !file.ccliNumber.empty(); });
    // With CCLI numbers on, the count is printed even when it is 0, since the user asked for them;
    // with them off, a line appears only when some song has a number, as a hint that the option
    // would write it.
    if (ccliNumbers_)
        out << Counted(numbers.size(), "CCLI number", "CCLI numbers") << " written.\n";
    else if (!numbers.empty())
        out << Counted(numbers.size(), "song has a CCLI number", "songs have a CCLI number")
            << "; \"Keep CCLI Numbers\" (--ccli) writes " << (numbers.size() == 1 ? "it" : "them") << ".\n";
    // Filled whether or not CCLI numbers are on, so the wording changes between "got" and "would
    // get".
    const auto unusable = Files([](const WrittenFile& file) { return !file.unusableCcli.empty(); });
    if (!unusable.empty()) {
        out << Counted(unusable.size(), "song number is not a CCLI number", "song numbers are not CCLI numbers")
            << " (1 to 10 digits) and " << (ccliNumbers_ ? "got" : "would get") << " no #CCLI line:\n";
        list(unusable, [&out](const WrittenFile& file) {
            out << "  record " << file.record + 1 << ": " << PrintableText(file.title) << ": \""
                << PrintableText(file.unusableCcli) << "\"\n";
        });
    }
    // Only songs that were written carry the grid flag; songs deleted in the grid are counted
    // apart from leftOut_.
    if (const auto changed = Files([](const WrittenFile& file) { return file.changedInGrid; }); !changed.empty()) {
        out << Counted(changed.size(), "song", "songs") << " written with values changed in the grid:\n";
        listTitles(changed);
    }
    if (!leftOut_.empty()) {
        out << Counted(leftOut_.size(), "song", "songs") << " deleted in the grid left out:\n";
        listRecords(leftOut_);
    }
    if (!notApplied_.empty()) {
        out << Counted(notApplied_.size(), "change", "changes")
            << " made in the grid not applied: the song was changed or deleted in the library since:\n";
        list(notApplied_, [&out](const NotApplied& change) {
            out << "  " << (change.deletion ? "deletion of " : "change of ") << '"' << PrintableText(change.title)
                << "\"\n";
        });
    }
    return out.str();
}

// One line ending in a period, with the written count first and each other fact added only when it
// is nonzero. Lost characters, CCLI numbers and grid changes that were applied appear only in
// Report.
std::string ImportSummary::Headline() const
{
    std::string line = Counted(Written(), "song", "songs") + " written";
    if (Skipped() > 0) line += ", " + Counted(Skipped(), "record", "records") + " without lyrics skipped";
    if (const size_t numbered = NumberedNames().size(); numbered > 0)
        line += ", " + Counted(numbered, "name", "names") + " got a number";
    // A bare number, since "in UTF-8" reads the same for one song or many.
    if (const size_t utf8 = Utf8Songs().size(); utf8 > 0) line += ", " + std::to_string(utf8) + " in UTF-8";
    if (!lyricsCut_.empty())
        line += ", " + Counted(lyricsCut_.size(), "song's lyrics end", "songs' lyrics end") + " at a damaged byte";
    if (const size_t lost = NamesThatLostLetters().size(); lost > 0)
        line += ", " + Counted(lost, "name", "names") + " lost letters";
    if (const size_t replaced = ReplacedFiles().size(); replaced > 0)
        line += ", " + Counted(replaced, "replaced song file", "replaced song files") + " copied first";
    // Also a bare number, for the same reason: "deleted in the grid left out" needs no plural
    // form.
    if (!leftOut_.empty()) line += ", " + std::to_string(leftOut_.size()) + " deleted in the grid left out";
    if (!notApplied_.empty())
        line += ", " + Counted(notApplied_.size(), "grid change", "grid changes") + " not applied";
    return line + '.';
}
