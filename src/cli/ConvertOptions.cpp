/*
 * Parses tessaline-convert's arguments in one pass into ConvertOptions, throwing UsageError with
 * its reason for anything it cannot take. After the pass it checks the positional arguments
 * against the chosen action. VersionText builds the --version text.
 */
#include "cli/ConvertOptions.h"

#include "app/ImportRun.h"
#include "app/Version.h"
#include "os/Path.h"
#include "text/CodePage.h"

#include <charconv>

namespace {

// The whole text must be a decimal number that IsReadableCodePage accepts: "1252x" fails because
// parsing stops before the end, and "" fails as a parse error.
int ParseCodePage(const std::string& text)
{
    int page = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), page);
    if (error != std::errc() || end != text.data() + text.size() || !IsReadableCodePage(page))
        throw UsageError{"unknown code page '" + text + "' (known: 874, 1250 to 1258; read only: 932, 936, 949, 950)"};
    return page;
}

}  // namespace

ConvertOptions ParseConvertOptions(const std::vector<std::string>& args, const std::string& currentFolder)
{
    ConvertOptions options;
    std::vector<std::string> positional;
    // After "--" every argument is positional, even one such as "-q".
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument, one without a leading '-', or a lone "-" is positional.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help and Version return at once, so later arguments, even unknown ones, are never
            // checked: "--help --bogus" gives Help.
            options.action = ConvertOptions::Action::Help;
            return options;
        } else if (arg == "--version" || arg == "-V") {
            options.action = ConvertOptions::Action::Version;
            return options;
        } else if (arg == "--find") {
            // Find and List only set the action, so the last one given wins: "--find --list" gives
            // List.
            options.action = ConvertOptions::Action::Find;
        } else if (arg == "--list") {
            options.action = ConvertOptions::Action::List;
        } else if (arg == "--quiet" || arg == "-q") {
            options.quiet = true;
        } else if (arg == "--keep-letters") {
            options.keepAllLetters = true;
        } else if (arg == "--ccli") {
            options.ccliNumbers = true;
        } else if (arg == "--code-page") {
            // Takes the next argument as the number even if it starts with '-'; as the last
            // argument it is an error.
            if (++i == args.size()) throw UsageError{"--code-page needs a number"};
            options.codePage = ParseCodePage(args[i]);
        } else if (arg.rfind("--code-page=", 0) == 0) {
            options.codePage = ParseCodePage(arg.substr(12));
        } else if (arg == "--report") {
            if (++i == args.size() || args[i].empty()) throw UsageError{"--report needs a file"};
            options.reportFile = AbsolutePath(args[i], currentFolder);
        } else if (arg.rfind("--report=", 0) == 0) {
            // A size of 9 means nothing follows "--report=".
            if (arg.size() == 9) throw UsageError{"--report needs a file"};
            options.reportFile = AbsolutePath(arg.substr(9), currentFolder);
        } else {
            throw UsageError{"unknown option '" + arg + "'"};
        }
    }

    // Checked after the loop, so --report is refused with --list or --find wherever it stands.
    if (!options.reportFile.empty() && options.action != ConvertOptions::Action::Convert)
        throw UsageError{"--report goes with a conversion only"};
    if (options.action == ConvertOptions::Action::Find) {
        if (!positional.empty()) throw UsageError{"--find takes no song table"};
        return options;
    }
    // List takes only the table; a conversion takes the table and an optional output folder.
    const size_t allowed = options.action == ConvertOptions::Action::List ? 1 : 2;
    if (positional.empty()) throw UsageError{"no song table given"};
    if (positional.size() > allowed) throw UsageError{"too many arguments"};
    if (positional[0].empty()) throw UsageError{"empty song table path"};
    if (positional.size() > 1 && positional[1].empty()) throw UsageError{"empty output folder"};
    // The table is kept as given; only the output folder and report file are made absolute.
    options.table = positional[0];
    options.outputFolder = AbsolutePath(positional.size() > 1 ? positional[1] : DefaultOutputFolder(), currentFolder);
    return options;
}

std::string VersionText()
{
    return std::string("tessaline-convert (Tessaline) ") + TESSALINE_VERSION_TEXT +
           "\n"
           "Copyright (c) 2026 The Tessaline authors\n"
           "License MIT: <https://opensource.org/licenses/MIT>.\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}
