/*
 * Turns found libraries into text: table columns, an aligned or tab-separated table, and menu
 * entries. Missing values show as "-" in columns; the menu omits them. Libraries not answering get
 * only their path and remark.
 */
#include "app/FoundLibraryText.h"

#include "app/WindowTexts.h"

#include "os/Env.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kUnknown = "-";

std::string TwoDigits(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// How many characters `text` shows: its UTF-8 sequences.
size_t ShownWidth(const std::string& text)
{
    size_t width = 0;
    // Counts every byte except UTF-8 continuation bytes (10xxxxxx), so the two-byte "·" counts as
    // one.
    for (unsigned char c : text) width += (c & 0xC0) != 0x80;
    return width;
}

std::string SongsText(const FoundLibrary& library)
{
    if (!library.songs) return kUnknown;
    return std::to_string(*library.songs) + (*library.songs == 1 ? " song" : " songs");
}

}  // namespace

std::string LastChangeText(Env& env, const FoundLibrary& library)
{
    // No known change gives an empty text, which callers turn into "-" or leave out.
    if (!library.lastChange) return {};
    const LocalTime t = env.LocalTimeAt(*library.lastChange);
    return std::to_string(t.year) + '-' + TwoDigits(t.month) + '-' + TwoDigits(t.day) + 'T' + TwoDigits(t.hour) + ':' +
           TwoDigits(t.minute) + ':' + TwoDigits(t.second);
}

std::vector<std::string> FoundLibraryColumns(Env& env, const FoundLibrary& library)
{
    const auto orUnknown = [](const std::string& text) { return text.empty() ? std::string(kUnknown) : text; };
    // A library not answering is not read, so kind, songs, change and profile all show "-".
    if (library.notAnswering) return {kUnknown, kUnknown, kUnknown, kUnknown, library.path, LibraryRemark(library)};
    return {LibraryKindName(library.kind),
            library.songs ? std::to_string(*library.songs) : kUnknown,
            orUnknown(LastChangeText(env, library)),
            orUnknown(library.profile),
            library.path,
            LibraryRemark(library)};
}

std::string FoundLibrariesTable(Env& env, const std::vector<FoundLibrary>& found, bool aligned)
{
    std::vector<std::vector<std::string>> rows;
    for (const FoundLibrary& library : found) rows.push_back(FoundLibraryColumns(env, library));
    std::vector<size_t> widths;
    for (const auto& row : rows) {
        // Widths cover every row, so each column lines up across the whole table.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], ShownWidth(row[i]));
    }
    std::string table;
    for (const auto& row : rows) {
        // The last column, the remark, is often empty.
        size_t last = row.size();
        while (last > 1 && row[last - 1].empty()) --last;
        for (size_t i = 0; i < last; ++i) {
            table += row[i];
            // Example: column width 5 and cell "abc" give 5 - 3 + 2 = 4 spaces; the unaligned form
            // uses one tab.
            if (i + 1 < last) table += aligned ? std::string(widths[i] - ShownWidth(row[i]) + 2, ' ') : "\t";
        }
        table += '\n';
    }
    return table;
}

std::string FoundLibraryMenuText(Env& env, const FoundLibrary& library)
{
    std::string text;
    const auto add = [&text](const std::string& part) {
        if (!part.empty()) text += (text.empty() ? "" : " \u00B7 ") + part;
    };
    if (!library.notAnswering) {
        add(LibraryKindName(library.kind));
        add(library.profile);
        add(library.songs ? SongsText(library) : std::string());
        std::string changed = LastChangeText(env, library);
        // Keeps the date and hours:minutes, dropping the "T" and seconds of LastChangeText's form.
        if (!changed.empty()) changed = changed.substr(0, 10) + ' ' + changed.substr(11, 5);
        add(changed);
    }
    add(library.path);
    const std::string remark = LibraryRemark(library);
    // The remark follows after a dash rather than the dot between the other parts.
    return remark.empty() ? text : text + " \u2014 " + remark;
}

std::vector<FoundLibraryMenuEntry> FoundLibraryMenu(Env& env, const std::vector<FoundLibrary>& found)
{
    // An empty search still gives one entry, marked false like a library that does not answer.
    if (found.empty()) return {{kNoLibraryFoundEntry, false}};
    std::vector<FoundLibraryMenuEntry> entries;
    for (const FoundLibrary& library : found)
        entries.push_back({FoundLibraryMenuText(env, library), !library.notAnswering});
    return entries;
}
