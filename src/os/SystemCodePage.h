// The system's ANSI code page, the 8-bit encoding EasyWorship stored its
// songs in. It belongs to the process, as its locale does, so it is not a
// part of Env: a test pins a page with SetActiveCodePage instead.
#pragma once

#include <string_view>

// Windows' own (GetACP); on Linux the locale's, from the first set of
// LC_ALL, LC_CTYPE, LANG (CodePageForLocale).
int SystemCodePage();

// The locale rule on its own, for a locale name such as "pl_PL.UTF-8": the
// language picks the page; 1252 for C, POSIX, no locale and every language
// without a page of its own.
int CodePageForLocale(std::string_view localeName);
