#include "app/ImportSummary.h"

#include "os/Path.h"
#include "text/CodePage.h"

#include <sstream>

namespace {

std::string Counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + ' ' + (count == 1 ? one : many);
}

}  // namespace

void ImportSummary::SongWritten(size_t record, const std::string& path, bool gotNumber)
{
    writtenFiles_.push_back({record, path, gotNumber});
}

void ImportSummary::SongSkipped(size_t record, const std::string& title)
{
    recordsWithoutLyrics_.push_back({record, AnsiToUtf8(title)});
}

std::vector<ImportSummary::WrittenFile> ImportSummary::NumberedNames() const
{
    std::vector<WrittenFile> numbered;
    for (const WrittenFile& file : writtenFiles_)
        if (file.gotNumber) numbered.push_back(file);
    return numbered;
}

std::string ImportSummary::Report() const
{
    std::ostringstream out;
    out << Counted(Written(), "song", "songs") << " written.\n";
    if (!recordsWithoutLyrics_.empty()) {
        out << Counted(Skipped(), "record", "records") << " without lyrics skipped:\n";
        for (const RecordWithoutLyrics& skipped : recordsWithoutLyrics_) {
            out << "  record " << skipped.record + 1;
            if (!skipped.title.empty()) out << ": " << skipped.title;
            out << '\n';
        }
    }
    const std::vector<WrittenFile> numbered = NumberedNames();
    if (!numbered.empty()) {
        out << Counted(numbered.size(), "name", "names")
            << " got a number, because an earlier song of this run had the name:\n";
        for (const WrittenFile& file : numbered)
            out << "  record " << file.record + 1 << ": " << FileNameOfPath(file.path) << '\n';
    }
    return out.str();
}

std::string ImportSummary::Headline() const
{
    std::string line = Counted(Written(), "song", "songs") + " written";
    if (Skipped() > 0) line += ", " + Counted(Skipped(), "record", "records") + " without lyrics skipped";
    if (const size_t numbered = NumberedNames().size(); numbered > 0)
        line += ", " + Counted(numbered, "name", "names") + " got a number";
    return line + '.';
}
