// The import run: every record of the song table becomes one song file.
//
// The window's Go button and the command-line converter both call it, so what
// a user gets never depends on how they started the tool.
#pragma once

#include "app/Version.h"         // kEditorStamp, written into every song
#include "song/CreateSngUnit.h"  // FileNameLetters

#include <cstddef>
#include <functional>
#include <string>

class Env;
class KeptChanges;
class SongTable;
class RichTextConverter;

// The sub-path below the documents folder where songs go unless the user
// picks another folder, with the system's own separators.
#ifdef _WIN32
inline constexpr const char* kDefaultOutputSubPath = "Lumacant\\Songs\\Easyworship";
#else
inline constexpr const char* kDefaultOutputSubPath = "Lumacant/Songs/Easyworship";
#endif

// The documents folder followed by kDefaultOutputSubPath; just the sub-path
// (a relative folder) when there is no documents folder.
std::string DefaultOutputFolder();

// What the run did with one record that gave a song file.
struct WrittenSong {
    size_t record = 0;       // in table order, from 0
    std::string path;        // the file written (native)
    std::string title;       // UTF-8; empty when the record has none
    bool gotNumber = false;  // its name got " (2)", " (3)"...: the run had given the plain name already
    // Written whole in UTF-8 (with a byte-order mark), because the code page
    // of the run could not hold every character of it exactly, or is a
    // double-byte page, in which nothing is written.
    bool utf8 = false;
    // Some of its bytes could not be read and became "?" or U+FFFD: bytes of
    // a code page we carry no table for (OEM, Mac, Johab), or bytes their page
    // leaves undefined where the song went to UTF-8.
    bool lostCharacters = false;
    // The file name lost letters of the title (or first line) that "Keep All
    // Letters" would have kept ("Bóg się rodzi" as "Bg sie rodzi").
    bool nameLostLetters = false;
    // The record's CCLI song number as the song file carries it (or would,
    // with ImportOptions::ccliNumbers); empty when it has none.
    std::string ccliNumber;
    // A non-empty song number that is no CCLI number ("Den Danske"), as the
    // library holds it (UTF-8): no "#CCLI" line is written for it.
    std::string unusableCcli;
    // It carries values changed in the window's grid (ImportOptions::kept).
    bool changedInGrid = false;
    // The file of this name from before that the song replaced, with other
    // bytes, was copied first to this path (ReplacedSongFiles.h); empty when
    // nothing was replaced.
    std::string replacedCopy;
};

// Told what happened to each record, in table order (record numbers from 0),
// so callers can show progress and a summary. It cannot change what is
// written.
class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    virtual void SongWritten(const WrittenSong& song) = 0;
    // No lyrics: no file. `title` is the record's title in UTF-8 (empty when
    // it has none).
    virtual void SongSkipped(size_t record, const std::string& title) = 0;
    // Deleted in the window's grid (ImportOptions::kept): no file.
    virtual void SongLeftOut(size_t record, const std::string& title)
    {
        (void)record;
        (void)title;
    }
    // Before SongWritten or SongSkipped: the record's lyrics end at a NUL
    // inside them (RichTextConverter::LastCutAtNul), a damaged byte; what
    // followed it is not in the song.
    virtual void LyricsCutAtNul(size_t record, const std::string& title)
    {
        (void)record;
        (void)title;
    }
    // After the last record: a change kept in the grid whose record is no
    // longer in the table as the user saw it (another program changed or
    // deleted it), so it was not applied. `title` is the one the grid showed.
    virtual void KeptChangeNotApplied(const std::string& title, bool deletion)
    {
        (void)title;
        (void)deletion;
    }
};

// What the user chose for a run.
struct ImportOptions {
    FileNameLetters letters = FileNameLetters::Basic;  // which letters file names keep
    bool ccliNumbers = false;                          // write "#CCLI" from the song number
    // The ANSI code page the table's text is read in and the songs are
    // written in where it holds them (app/CodePageChoice.h chooses it).
    int codePage = 1252;
    // The grid's changes of a library that is not written (KeptChanges.h),
    // applied to the records they belong to; none from the command line.
    const KeptChanges* kept = nullptr;
    // Asked before each record: true stops the run there, after the song
    // before it was written whole (the command line's Ctrl+C). Unset: never.
    std::function<bool()> stopRequested = nullptr;
};

// How a run that raised nothing ended.
enum class RunEnd {
    Finished,  // every record was converted
    Stopped,   // ImportOptions::stopRequested stopped it before a record
};

// Converts every record of `table`, first to last, into `folder` (a native
// path). Does nothing for an empty folder text. Makes the folder first
// (EInOutError "Unable to create directory" for a relative text that can never
// be made; 'Unable to create directory "<folder>". <reason>' for one the
// system refuses to make, before any song is tried), then looks up "Words", "Title", "Author" and "Copyright" in that
// order (EDatabaseError for the first one missing), and "Song Number" where
// the table has it. With ImportOptions::ccliNumbers a song whose song number
// is a CCLI number (ReadCcliNumber) gets a "#CCLI" line before "#Editor";
// without, the files are as if the table had no song numbers. Any error ends the run at
// once: files written so far stay and the table stays on the record being
// converted; after a full run it stands on its last record, at its end.
// No song of the run replaces another: a file name the run gave already gets
// a number (RunFileNames).
// The table is read in ImportOptions::codePage (it stays its CodePage()).
// A song whose text that page holds exactly is written in it,
// byte for byte; any other song is written whole in UTF-8.
// A song file from before the run whose bytes differ is first copied to a
// backups folder of the run (ReplacedSongFiles.h); one that holds the song's
// bytes already is not written again, and counts as written.
// Folders and files are made and written through `env`.
RunEnd ImportSongs(Env& env, const std::string& folder, SongTable& table, RichTextConverter& richText,
                   ImportObserver* observer = nullptr, const ImportOptions& options = {});
