// The order of the user's locale, as Windows' own lists sort names.
//
// Windows only: there the system has it (CompareStringEx). On Linux the core
// needs no order of its own; the window hands in Qt's collation.
#pragma once

#ifdef _WIN32

#include <string>
#include <string_view>

// Negative, zero or positive as `a` sorts before, with or after `b` in the
// locale `localeName` ("de-DE"; empty: the user's), without regard to letter case (accents and other
// differences still count). Texts the system cannot compare (invalid
// UTF-16) are ordered by their code units, letter case folded.
int CompareInLocaleIgnoringCase(const std::string& localeName, std::u16string_view a, std::u16string_view b);

#endif
