// The song library of EasyWorship 6 and 7: "Songs.db" (table `song`) with
// the lyrics in "SongWords.db" beside it (table `word`, one row per song by
// `song_id`), both SQLite. Served as the columns Title, Author, Copyright
// and Words in rowid order, and "Song Number" (`reference_number`, the CCLI
// song number) where the `song` table has that column, in Unicode (UTF-8) as
// the library holds them; Text gives their best fit in the system ANSI code
// page.
//
// Only the record ids and the short columns stay in memory; lyrics are
// read when asked for, so a library of thousands of songs opens quickly and
// stays small. A song without a `word` row has empty lyrics.
//
// Where each song's lyrics lie is learnt in one pass over `word` at the first
// lyric asked for (and again when another program changed the file); each
// lyric is then read by its row id. So a library whose `word` table lacks its
// index on `song_id` reads as fast as one that has it, and memory grows with
// the songs, not with the rows of `word`.
//
// SQLite keeps its own file layer, not Env: it holds EasyWorship's locks,
// reads a WAL library through its "-shm" index and sees its own journal, and
// doing that over Env would be a second SQLite. Env only finds the files and
// checks them (SqliteDatabase.cpp) before SQLite opens them.
#pragma once

#include "library/TableSource.h"
#include "library/sqlite/SqliteDatabase.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sqlite {

// Whether the file at `path` begins with SQLite's signature. False when it
// cannot be read: the caller's own open then reports why.
bool HasSqliteSignature(Env& env, const std::string& path);

class SqliteSongLibrary final : public TableSource {
public:
    // Opens the library whose "Songs.db" is at `path`; "SongWords.db" is
    // found in the same folder whatever the case of its name. Throws
    // EDatabaseError naming the file for a missing lyrics database, a
    // database that is not EasyWorship's, and a damaged one.
    SqliteSongLibrary(Env& env, const std::string& path);
    ~SqliteSongLibrary() override;

    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return songs_.size(); }
    std::string Text(size_t row, size_t field) const override;
    bool StoresUnicode() const override { return true; }
    std::string UnicodeText(size_t row, size_t field) const override;
    bool LostCharacters(size_t row, size_t field) const override;
    // The song's id and its texts: another song that takes its row, or the
    // song changed in EasyWorship, is not the song read.
    std::string RecordIdentity(size_t row) const override;
    // Refuses every change, saying why.
    std::string ReadOnlyReason() const override;

    // Rows of the lyrics database stepped over in full scans so far: the
    // work of reading the lyrics, counted for tests.
    uint64_t LyricsRowsScanned() const { return words_->FullScanSteps(); }

private:
    struct Song {
        int64_t id;
        std::string title, author, copyright, songNumber;  // well-formed UTF-8
        // By Column: the library's bytes were no UTF-8 and became U+FFFD.
        unsigned malformed = 0;
    };

    std::string Words(size_t row) const;
    // Finds each song's `word` row (the first by row id) in one pass.
    void MapLyrics() const;
    // Whether another connection changed the lyrics database since the last call.
    bool LyricsChanged() const;

    std::vector<SongTableField> fields_;
    std::vector<Song> songs_;  // in rowid order
    std::unique_ptr<Database> words_;
    std::unique_ptr<Statement> wordsQuery_;
    std::unique_ptr<Statement> lyricsPlaces_;
    std::unique_ptr<Statement> dataVersion_;
    mutable std::vector<std::optional<int64_t>> wordRows_;  // by song row; none: no lyrics
    mutable bool mapped_ = false;
    mutable int64_t lastDataVersion_ = 0;
};

}  // namespace sqlite
