// The drop-down of "Open Database...": one entry per library found on this
// computer, whose command names the library by its place in the list.
#pragma once

#include "library/LibraryFinder.h"

#include <windows.h>

#include <string>
#include <vector>

class Env;

// Entry i of the menu has the command firstCommand + i; WM_COMMAND hands it
// back when the user chooses it. At most `commands` entries are made.
struct FoundLibraryCommands {
    UINT firstCommand;
    UINT commands;
};

// A popup menu of `found` (FoundLibraryMenuText each, newest first as
// found): a place that did not answer is an entry that cannot be chosen; with
// nothing found, one such entry says so. The caller destroys it.
HMENU MakeFoundLibrariesMenu(Env& env, const std::vector<FoundLibrary>& found, FoundLibraryCommands commands);

// `text` as a menu shows it: "&" would underline the next letter instead.
std::wstring MenuEntryText(const std::string& text);
