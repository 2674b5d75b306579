// The command line of tessaline-convert.
#pragma once

#include <string>
#include <vector>

struct ConvertOptions {
    enum class Action { Convert, List, Find, Help, Version };
    Action action = Action::Convert;
    std::string table;         // the song table's path, or what the user named for it (LibraryPick.h)
    std::string outputFolder;  // absolute; the default folder when not given
    int codePage = 0;          // --code-page; 0: the page ChooseCodePage gives
    bool quiet = false;
    bool keepAllLetters = false;  // file names keep every letter (FileNameLetters::All)
    bool ccliNumbers = false;     // songs carry their CCLI number; --list shows the song number
    std::string reportFile;       // --report: absolute; empty when not asked for
};

// Thrown for a command line that cannot be understood; the text says why.
struct UsageError {
    std::string message;
};

// Parses the arguments after the program name. A relative output folder is
// resolved against `currentFolder`, as every command-line program does.
ConvertOptions ParseConvertOptions(const std::vector<std::string>& args, const std::string& currentFolder);

inline constexpr const char* kConvertUsage =
    "Usage: tessaline-convert [--code-page N] [--keep-letters] [--ccli] [--quiet] [--report FILE]\n"
    "                         SONGS_DB [OUTPUT_FOLDER]\n"
    "       tessaline-convert [--code-page N] --list [--ccli] SONGS_DB\n"
    "       tessaline-convert --find\n"
    "       tessaline-convert --help | --version\n";

// What --version prints, in the form of GNU's programs.
std::string VersionText();
