// What a person calls each ANSI code page, and which pages a user may choose
// to read a library in: the window's chooser and --code-page offer the same.
#pragma once

#include <string>
#include <vector>

// "Windows-1251 (Cyrillic)"; "Windows-N" for a page without a name here.
std::string CodePageName(int codePage);

// The pages a user may read a library in, in the order a chooser lists them:
// every page with a name that IsReadableCodePage takes.
std::vector<int> ChoosableCodePages();
