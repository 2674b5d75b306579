/*
 * Runs the import of a song table into the output folder for the command line. An ImportSummary
 * subclass counts each written or skipped song and moves an optional progress bar. ConvertSongs
 * builds the import options from the parsed command line and starts the bar only for large tables.
 * It then prints the summary, cut to kListedOnTerminal entries per list when `out` is a terminal.
 * However the run ends, it writes the report file when one was asked for. A run's exception is
 * thrown on after that; a stopped run returns kStoppedStatus.
 */
#include "cli/Conversion.h"

#include "app/ErrorBox.h"
#include "app/ImportRun.h"
#include "app/ImportSummary.h"
#include "cli/ProgressBar.h"
#include "library/SongTable.h"
#include "os/Env.h"
#include "text/rtf/RichText.h"

#include <optional>
#include <string>

namespace {

// Below this many records a run is over before a bar would be worth reading.
constexpr size_t kProgressBarThreshold = 500;

// Counts for the summary and moves the bar.
class ConsoleObserver : public ImportSummary {
public:
    // Holds a reference to the caller's optional bar, so the bar must be declared before the
    // observer and outlive it; the bar may be empty.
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
    // Skipped songs advance the bar as well as written ones, so it reaches the record count even
    // when songs are skipped.
    void Advance(size_t record)
    {
        // Records count from 0, so after record 41 the bar is set to 42.
        if (bar_) bar_->Update(record + 1);
    }
    std::optional<ProgressBar>& bar_;
};

}  // namespace

int ConvertSongs(Env& env, const ConvertOptions& options, SongTable& table, const CodePageChoice& codePage,
                 const ConversionConsole& console)
{
    std::optional<ProgressBar> bar;
    // A bar needs all three: not quiet, a progress stream, and at least 500 records; a table of
    // 499 records gets none.
    if (!options.quiet && console.progress != nullptr && table.RecordCount() >= kProgressBarThreshold)
        bar.emplace(console.progress, table.RecordCount());
    ImportOptions run;
    run.letters = options.keepAllLetters ? FileNameLetters::All : FileNameLetters::Basic;
    run.ccliNumbers = options.ccliNumbers;
    run.codePage = codePage.page;
    run.stopRequested = console.stopRequested;
    ConsoleObserver observer(bar, run.ccliNumbers, codePage);
    RichTextConverter richText;
    // kWhole leaves every list uncut when `out` is a file or pipe.
    const size_t cutAt = console.outIsTerminal ? kListedOnTerminal : ImportSummary::kWhole;
    // The file gets what a terminal would cut; it is written however the run ends.
    const auto writeReport = [&](const std::string& lastLine) {
        // An empty reportFile means --report was not given.
        if (options.reportFile.empty()) return;
        env.ReplaceFileContents(options.reportFile, observer.Report() + lastLine);
    };
    RunEnd end = RunEnd::Finished;
    try {
        end = ImportSongs(env, options.outputFolder, table, richText, &observer, run);
    } catch (...) {
        if (bar) bar->Finish();
        // What was written stays: say so before the error.
        if (!options.quiet && observer.Written() > 0) console.out << observer.Report(cutAt) << std::flush;
        // A failure writing the report is only printed, so the rethrow below still carries the
        // run's own error.
        try {
            writeReport("");
        } catch (const std::exception& e) {
            // The run's own error follows, and matters more: this one is only told.
            console.err << "tessaline-convert: " << ErrorBoxMessage(e.what()) << '\n';
        }
        throw;
    }
    if (bar) bar->Finish();
    // With 120 of 800 songs written, the line reads "stopped: 120 of 800 songs written to
    // <folder>"; it goes to `err` even with --quiet, and ends the report file too.
    if (end == RunEnd::Stopped) {
        const std::string stopped = "stopped: " + std::to_string(observer.Written()) + " of " +
                                    std::to_string(table.RecordCount()) + " songs written to " + options.outputFolder +
                                    '\n';
        if (!options.quiet) console.out << observer.Report(cutAt) << std::flush;
        console.err << "tessaline-convert: " << stopped << std::flush;
        writeReport(stopped);
        return kStoppedStatus;
    }
    const std::string folderLine = "Output folder: " + options.outputFolder + '\n';
    if (!options.quiet) console.out << observer.Report(cutAt) << folderLine << std::flush;
    // Here a failure writing the report is not caught and leaves ConvertSongs as an exception.
    writeReport(folderLine);
    return 0;
}
