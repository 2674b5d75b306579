// The import run: every record of the song table becomes one song file.
//
// The window's Go button and the command-line converter both call it, so what
// a user gets never depends on how they started the tool.
#pragma once

#include "app/Version.h"         // kEditorStamp, written into every song
#include "song/CreateSngUnit.h"  // FileNameLetters

#include <cstddef>
#include <string>

class Env;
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

// Told what happened to each record, in table order (record numbers from 0),
// so callers can show progress and a summary. It cannot change what is
// written.
class ImportObserver {
public:
    virtual ~ImportObserver() = default;
    // `path` is the file written (native); `gotNumber` tells that its name got
    // " (2)", " (3)"... because the run had given the plain name already.
    virtual void SongWritten(size_t record, const std::string& path, bool gotNumber) = 0;
    // No lyrics: no file. `title` is the record's title, ANSI bytes as the
    // table holds them (empty when it has none).
    virtual void SongSkipped(size_t record, const std::string& title) = 0;
};

// Converts every record of `table`, first to last, into `folder` (a native
// path). Does nothing for an empty folder text. Makes the folder first
// (EInOutError "Unable to create directory" for a relative text that can never
// be made), then looks up "Words", "Title", "Author" and "Copyright" in that
// order (EDatabaseError for the first one missing). Any error ends the run at
// once: files written so far stay and the table stays on the record being
// converted; after a full run it stands on its last record, at its end.
// No song of the run replaces another: a file name the run gave already gets
// a number (RunFileNames); `letters` says which letters file names keep.
// Folders and files are made and written through `env`.
void ImportSongs(Env& env, const std::string& folder, SongTable& table, RichTextConverter& richText,
                 ImportObserver* observer = nullptr, FileNameLetters letters = FileNameLetters::Basic);
