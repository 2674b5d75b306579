// The system's ANSI code page, the 8-bit encoding EasyWorship stored its
// songs in. It belongs to the process, as its locale does, so it is not a
// part of Env; the rules that turn the system's raw answer into a page are
// apart, so that a test can try answers the system it runs on never gives.
#pragma once

#include <string_view>

// The system's own page, 0 when it has none: Windows' GetACP
// (CodePageForWindowsAcp); on Linux the locale's, from the first set of
// LC_ALL, LC_CTYPE, LANG (CodePageForLocale).
int SystemCodePage();

// The locale rule on its own, for a locale name such as "pl_PL.UTF-8": the
// language picks the page; 1252 for every language without a page of its
// own ("en_US", "de_DE"); 0 for a locale that names no language: "C",
// "C.UTF-8", "POSIX" and none at all.
int CodePageForLocale(std::string_view localeName);

// The Windows rule: GetACP's answer is the page, except 65001, which is UTF-8
// ("Beta: Use Unicode UTF-8 for worldwide language support"), no ANSI page.
int CodePageForWindowsAcp(unsigned acp);
