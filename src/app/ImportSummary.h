// Collects what an import run did, for the summary a user reads afterwards:
// nobody should lose a song without knowing. Both programs read it: the
// command line prints Report(); the window shows the same facts.
//
// Record numbers are the run's, from 0 in table order; Report() shows them
// from 1, as a person counts.
#pragma once

#include "app/CodePageChoice.h"
#include "app/ImportRun.h"

#include <string>
#include <vector>

class ImportSummary : public ImportObserver {
public:
    // One song file the run wrote.
    using WrittenFile = WrittenSong;
    // One record that gave no file: it had no lyrics, or was deleted in the grid.
    struct RecordWithoutLyrics {
        size_t record;
        std::string title;  // UTF-8, converted from the run's code page
    };

    // `ccliNumbers`: whether the run writes "#CCLI" lines (ImportOptions);
    // `codePage`: the page the run read and wrote in and why, which the
    // report names first.
    explicit ImportSummary(bool ccliNumbers = false, const CodePageChoice& codePage = {})
        : ccliNumbers_(ccliNumbers), codePage_(codePage)
    {
    }

    void SongWritten(const WrittenSong& song) override;
    void SongSkipped(size_t record, const std::string& title) override;
    void SongLeftOut(size_t record, const std::string& title) override;
    void LyricsCutAtNul(size_t record, const std::string& title) override;
    void KeptChangeNotApplied(const std::string& title, bool deletion) override;

    // Songs written; each one has a file of its own.
    size_t Written() const { return writtenFiles_.size(); }
    size_t Skipped() const { return recordsWithoutLyrics_.size(); }

    // Every file written, in table order.
    const std::vector<WrittenFile>& WrittenFiles() const { return writtenFiles_; }
    // Every record without lyrics, in table order.
    const std::vector<RecordWithoutLyrics>& RecordsWithoutLyrics() const { return recordsWithoutLyrics_; }
    // The files whose names got a number, in table order.
    std::vector<WrittenFile> NumberedNames() const;
    // The files written in UTF-8, in table order.
    std::vector<WrittenFile> Utf8Songs() const;
    // The files whose names lost letters of their titles, in table order.
    std::vector<WrittenFile> NamesThatLostLetters() const;
    // The files that replaced one of other bytes, copied first, in table order.
    std::vector<WrittenFile> ReplacedFiles() const;
    // The records whose lyrics end at a damaged byte (a NUL), in table order.
    const std::vector<RecordWithoutLyrics>& LyricsCut() const { return lyricsCut_; }
    // The songs deleted in the grid, left out, in table order.
    const std::vector<RecordWithoutLyrics>& LeftOut() const { return leftOut_; }

    // The whole summary as text lines for a person to read: the code page
    // and why, how many songs, then every record without lyrics, every name
    // that got a number, every song written in UTF-8, every song holding
    // characters that could not be read, every record whose lyrics end at a
    // damaged byte, every name that lost letters of its
    // title, how many files from before were replaced and where their copies
    // went, what became of the CCLI numbers, and the grid's kept changes:
    // the songs written with them, those left out, those not applied.
    // With `cutAt`, each list shows that many entries and then a line
    // "... and K more (--report FILE writes them all)" (the command line's
    // form on a terminal).
    static constexpr size_t kWhole = static_cast<size_t>(-1);
    std::string Report(size_t cutAt = kWhole) const;

    // The counts of Report() in one line, for a glance after the run:
    // "5 songs written, 1 record without lyrics skipped, 1 name got a number,
    // 1 song's lyrics end at a damaged byte, 2 names lost letters, 3 replaced
    // song files copied first."
    std::string Headline() const;

private:
    template <typename Keep>
    std::vector<WrittenFile> Files(Keep keep) const;

    bool ccliNumbers_;
    CodePageChoice codePage_;
    std::vector<WrittenFile> writtenFiles_;
    std::vector<RecordWithoutLyrics> recordsWithoutLyrics_;
    std::vector<RecordWithoutLyrics> leftOut_;
    std::vector<RecordWithoutLyrics> lyricsCut_;
    struct NotApplied {
        std::string title;
        bool deletion;
    };
    std::vector<NotApplied> notApplied_;
};
