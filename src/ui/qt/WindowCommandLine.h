// The window's command line: a library to open at start, as a desktop's
// file manager or menu entry gives it ("Exec=tessaline %f"), or one of the
// two questions every program answers.
#pragma once

#include <string>
#include <vector>

struct WindowCommandLine {
    enum class Action { Start, Help, Version, Usage };
    Action action = Action::Start;
    // The library to open once the window shows, as given; empty: none.
    std::string library;
    // For Action::Usage: what could not be understood.
    std::string error;
};

// Parses the arguments after the program name, after Qt took its own
// (-platform, -style, ...). "--" ends the options, so a file whose name
// starts with "-" can still be opened.
WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args);

inline constexpr const char* kWindowUsage = "Usage: tessaline [SONGS_DB]\n"
                                            "       tessaline --help | --version\n";
