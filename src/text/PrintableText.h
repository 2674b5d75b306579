// A library's text as a listing or a report shows it: what a person reads
// on a terminal or in a window, never what goes into a song file.
//
// A title may hold line breaks, tabs, escape sequences and NULs; printed as
// they are they would split one song over several lines, forge a line of
// the report, or reach the terminal as commands. So each is shown as a
// visible escape instead, and a backslash as "\\" so that the escapes read
// one way only.
#pragma once

#include <string>
#include <string_view>

// `utf8` with CR, LF and tab as "\r", "\n" and "\t", every other C0
// control, DEL and every C1 control (U+0080-U+009F) as "\x" and two lower
// case hex digits ("\x1b", "\x00", "\x85"), a byte that is no UTF-8 the same
// way, U+2028 and U+2029 (which end a line too) as "\u2028" and "\u2029",
// and a backslash as "\\". Everything else stays: the result is one line.
std::string PrintableText(std::string_view utf8);
