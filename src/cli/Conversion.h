// The conversion of tessaline-convert: the import run with its progress bar,
// its summary, the --report file and the end by Ctrl+C.
#pragma once

#include "app/CodePageChoice.h"
#include "cli/ConvertOptions.h"

#include <cstdio>
#include <functional>
#include <ostream>

class Env;
class SongTable;

// The exit status of a run stopped by Ctrl+C, as shells give a program that
// SIGINT ended (128 + 2).
inline constexpr int kStoppedStatus = 130;

// Where a conversion writes and what it asks between songs.
struct ConversionConsole {
    std::ostream& out;                    // the summary
    std::ostream& err;                    // the line of a stopped run, the --report file's error
    bool outIsTerminal = false;           // a person reads `out`: each list of the summary is cut
    std::FILE* progress = nullptr;        // the progress bar's stream; null: no bar
    std::function<bool()> stopRequested;  // Ctrl+C: asked before each song
};

// Each list of the summary on a terminal shows this many entries.
inline constexpr size_t kListedOnTerminal = 20;

// Converts `table` into options.outputFolder. Returns 0, or kStoppedStatus
// after a run that stopped at the user's request: then what was written is
// summed up, followed on `err` by 'stopped: N of M songs written to
// <folder>'. An error of the run is thrown on, after the summary of what was
// written before it. With options.reportFile, the whole summary also goes to
// that file (replaced in one step, as song files are); an error writing it
// gives status 1 after a run that raised nothing.
int ConvertSongs(Env& env, const ConvertOptions& options, SongTable& table, const CodePageChoice& codePage,
                 const ConversionConsole& console);
