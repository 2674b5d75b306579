// What the user meant by the file or folder they picked (in the open dialog,
// by dropping it on the window, on the command line): the song table a
// library's folder holds, the song table beside its lyrics file, or an
// answer that says where the songs are instead.
#pragma once

#include <string>

class Env;

struct LibraryPick {
    std::string table;  // the song table to open
    // For the user, when the pick needed a choice: a profile with several
    // EasyWorship versions' libraries names the others. Empty otherwise.
    std::string note;
};

// Reads `picked` (a native path) as the user meant it:
// - a library's folder (its Data folder, its Databases folder, a profile or
//   a version folder) means the song table in it; a profile with several
//   versions' libraries means the newest, and the note names the others;
// - "SongWords.db" (EasyWorship 6/7's lyrics) and "Songs.MB" (2009's memo
//   file) mean the song table beside them;
// - any other file in a folder that holds a song table is refused, naming it,
//   unless it is a song table itself (a copy the user made beside it);
// - anything else is the pick itself, for opening to judge by its content.
// Throws EInOutError for a refused file and for a folder that holds no
// library, naming where EasyWorship keeps them.
LibraryPick ResolveLibraryPick(Env& env, const std::string& picked);
