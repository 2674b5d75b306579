/*
 * Scans the text one line at a time and trims each line. It keeps a line only when it starts with
 * the key, then "=", then a double-quoted value. That value is taken when it starts with "$HOME"
 * or "/".
 */
#include "os/SpecialFolders.h"

namespace {

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string ParseUserDirsValue(std::string_view fileText, std::string_view key, const std::string& home)
{
    std::string result;
    while (!fileText.empty()) {
        const size_t eol = fileText.find('\n');
        std::string_view line = Trim(fileText.substr(0, eol));
        // Without a newline, the rest of the text is the last line, so the loop ends after it.
        fileText.remove_prefix(eol == std::string_view::npos ? fileText.size() : eol + 1);

        if (line.empty() || line.front() == '#' || line.substr(0, key.size()) != key) continue;
        line = Trim(line.substr(key.size()));
        if (line.empty() || line.front() != '=') continue;
        line = Trim(line.substr(1));
        // A line that fails any test leaves whatever an earlier line set.
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
        line = line.substr(1, line.size() - 2);

        // The last assignment wins, as when the file is sourced by a shell.
        if (line.substr(0, 5) == "$HOME" && (line.size() == 5 || line[5] == '/'))
            result = home.empty() ? "" : home + std::string(line.substr(5));
        else if (!line.empty() && line.front() == '/')
            result = std::string(line);
    }
    return result;
}
