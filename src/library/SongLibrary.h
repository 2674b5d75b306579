// SongLibrary: a song table opened by path, our stand-in for the platform's
// table component. It opens an EasyWorship song library and serves it as a
// SongTable. The file's
// content decides how it is read, never its name: EasyWorship 2009 and
// earlier keep a Paradox ".DB" file with its ".MB" memo file, EasyWorship 6
// and 7 an SQLite "Songs.db" with "SongWords.db" beside it.
//
// Changes go to a Paradox table at once, each as one crash-safe change
// (TableUpdate.h lists what is refused), and the table is read again after
// every change, whether it succeeded or not. An SQLite library refuses both,
// saying why.
#pragma once

#include "library/SongTable.h"

#include <functional>
#include <memory>
#include <string>

class Env;

// Opens the files at a path as a source; throws what opening them throws.
// What a failed open found that the user must hear of all the same (a
// journal set aside before the table turned out unreadable) goes to `untold`.
using SourceOpener = std::function<std::unique_ptr<TableSource>(const std::string& path, TableNotice& untold)>;

class SongLibrary final : public SongTable {
public:
    // `name` is the component's name ("Table1" in the window); the files are
    // read and changed through `env`, which must outlive the table.
    SongLibrary(std::string name, Env& env);
    // A library whose sources come from `open` instead (a test's).
    SongLibrary(std::string name, SourceOpener open);

    // Opens the table at `path` (a native path to the ".DB" file; the memo
    // file beside it is found whatever the case of its name, and opened with
    // the table when the table has memo fields, so that a table whose lyrics
    // cannot be read fails here, not halfway through a run). A change that an earlier run left
    // unfinished (its journal beside the table) is rolled back first. An
    // SQLite library is opened read-only (SqliteSongLibrary.h), its lyrics
    // read when asked for. Throws EDatabaseError naming the file and
    // what is wrong; the component is then closed, and TakeNotice tells
    // what the failed open found besides, on every open that fails. While a table is open, the
    // same path again changes nothing and another path is refused with
    // "<name>: Cannot perform this operation on an open dataset".
    void Open(const std::string& path);
    // The path given to the last successful Open, empty when closed.
    const std::string& TableName() const;

private:
    SourceOpener open_;
    std::string path_;
};
