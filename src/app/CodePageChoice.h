// Which ANSI code page a library is read in, and why: one rule for the
// command line and both windows.
#pragma once

#include <string>

enum class CodePageReason {
    System,   // the system's own page
    Library,  // the page most of the library's songs declare; the system has none
    Option,   // --code-page
    Chosen,   // the window's chooser or its offer
    Default,  // 1252: neither the system nor the library names a page
};

struct CodePageChoice {
    int page = 1252;
    CodePageReason reason = CodePageReason::Default;
};

// `option` (0: none) always wins; else `systemPage` (0: the system has none
// of its own); else `declared`, the page the library's songs declare (0:
// none); else 1252. A page IsReadableCodePage refuses counts as none.
CodePageChoice ChooseCodePage(int option, int systemPage, int declared);

// For a person: "Read in Windows-1250 (Central European), the page this
// library's songs declare; the system has none of its own."
std::string CodePageUsedText(const CodePageChoice& choice);
