#include "ui/qt/WindowCommandLine.h"

WindowCommandLine ParseWindowCommandLine(const std::vector<std::string>& args)
{
    WindowCommandLine line;
    // A question or a mistake anywhere on the line is the answer: no library
    // opens with it.
    const auto only = [](WindowCommandLine::Action action, std::string error = {}) {
        return WindowCommandLine{action, {}, std::move(error)};
    };
    bool optionsEnded = false;
    for (const std::string& arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            return only(WindowCommandLine::Action::Help);
        } else if (!optionsEnded && (arg == "--version" || arg == "-V")) {
            return only(WindowCommandLine::Action::Version);
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return only(WindowCommandLine::Action::Usage, "unknown option '" + arg + "'");
        } else if (arg.empty()) {
            return only(WindowCommandLine::Action::Usage, "empty song table path");
        } else if (!line.library.empty()) {
            // The window shows one library at a time: a second one would
            // only replace the first.
            return only(WindowCommandLine::Action::Usage, "one song table at a time");
        } else {
            line.library = arg;
        }
    }
    return line;
}
