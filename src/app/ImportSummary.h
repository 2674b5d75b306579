// Collects what an import run did, for the summary a user reads afterwards:
// nobody should lose a song without knowing. Both programs read it: the
// command line prints Report(); the window shows the same facts.
//
// Record numbers are the run's, from 0 in table order; Report() shows them
// from 1, as a person counts.
#pragma once

#include "app/ImportRun.h"

#include <string>
#include <vector>

class ImportSummary : public ImportObserver {
public:
    // One song file the run wrote.
    struct WrittenFile {
        size_t record;
        std::string path;  // native (UTF-8)
        bool gotNumber;    // its name got " (2)", " (3)"...: the plain name was given already
    };
    // One record that had no lyrics and so gave no file.
    struct RecordWithoutLyrics {
        size_t record;
        std::string title;  // UTF-8, converted from the code page in force during the run
    };

    void SongWritten(size_t record, const std::string& path, bool gotNumber) override;
    void SongSkipped(size_t record, const std::string& title) override;

    // Songs written; each one has a file of its own.
    size_t Written() const { return writtenFiles_.size(); }
    size_t Skipped() const { return recordsWithoutLyrics_.size(); }

    // Every file written, in table order.
    const std::vector<WrittenFile>& WrittenFiles() const { return writtenFiles_; }
    // Every record without lyrics, in table order.
    const std::vector<RecordWithoutLyrics>& RecordsWithoutLyrics() const { return recordsWithoutLyrics_; }
    // The files whose names got a number, in table order.
    std::vector<WrittenFile> NumberedNames() const;

    // The whole summary as text lines for a person to read: how many songs,
    // then every record without lyrics and every name that got a number.
    std::string Report() const;

    // The counts of Report() in one line, for a glance after the run:
    // "5 songs written, 1 record without lyrics skipped, 1 name got a number."
    std::string Headline() const;

private:
    std::vector<WrittenFile> writtenFiles_;
    std::vector<RecordWithoutLyrics> recordsWithoutLyrics_;
};
