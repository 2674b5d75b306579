// A found library in words: the columns of "tessaline-convert --find" and
// the entries of the open button's drop-down.
#pragma once

#include "library/LibraryFinder.h"

#include <string>
#include <vector>

class Env;

// When it last changed by the user's clock, in ISO 8601
// ("2026-12-01T14:02:33"); empty when unknown.
std::string LastChangeText(Env& env, const FoundLibrary& library);
// Kind, songs, last change, profile, path, and what else the user should
// know of it (LibraryRemark); an unknown value is "-".
std::vector<std::string> FoundLibraryColumns(Env& env, const FoundLibrary& library);
// The lines "tessaline-convert --find" prints, one per library: columns
// aligned with two spaces between them for a person at a terminal, else
// separated by tabs for a script. No line ends in blanks.
std::string FoundLibrariesTable(Env& env, const std::vector<FoundLibrary>& found, bool aligned);
// One line for a menu: "EasyWorship 6/7 · Default · 1238 songs ·
// 2026-12-01 14:02 · <path>", with the remark after a dash.
std::string FoundLibraryMenuText(Env& env, const FoundLibrary& library);

// One entry of the open button's drop-down.
struct FoundLibraryMenuEntry {
    std::string text;
    bool enabled = true;
};
// The drop-down for `found` (as FindLibraries gives it): entry i opens
// found[i]; a place that did not answer is shown, disabled, since there is
// nothing to open; with nothing found, one disabled entry says so.
std::vector<FoundLibraryMenuEntry> FoundLibraryMenu(Env& env, const std::vector<FoundLibrary>& found);
