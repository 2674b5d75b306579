// Unicode character data for song file names: the kinds of character a name
// keeps, the normalization form C, the upper case by which Windows' file
// systems compare names, and where a name may be cut.
//
// The data is Unicode's (tools/gen_unicode_tables.py writes it into
// UnicodeTables.inc, with its version). UTF-8 input that is not well formed
// counts each bad byte as U+FFFD (DecodeUtf8).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The Unicode version of the data, such as "15.0.0".
std::string_view UnicodeDataVersion();

// The character Windows' file systems compare in place of `ch` when they
// compare names without regard to case, approximated: the simple upper-case
// mapping of Unicode for a character of the BMP; every character beyond the
// BMP as it is, because Windows upcases a name one UTF-16 unit at a time. The
// real table is of an older Unicode version, fixed when the volume was
// formatted, and leaves out title-case letters and a few others (the dotless
// i, the long s, the micro sign; tools/gen_unicode_tables.py lists them):
// this map folds those too, so two names it tells apart Windows tells apart
// as well, while two it takes for one may be two there. "ё" gives "Ё", "ς"
// and "σ" give "Σ", "ß" stays "ß".
char32_t FileSystemUpperCase(char32_t ch);
// The same for every character of a UTF-8 text.
std::string FileSystemUpperCase(std::string_view utf8);

// Whether `ch` is a letter: general category L (Lu, Ll, Lt, Lm, Lo).
bool IsLetter(char32_t ch);
// Whether `ch` is a letter (L), a mark (M: Mn, Mc, Me) or a decimal digit (Nd).
bool IsLetterMarkOrDecimalDigit(char32_t ch);
// Whether the UTF-8 text holds at least one letter.
bool ContainsLetter(std::string_view utf8);

// The text in normalization form C (Unicode Standard Annex #15): canonically
// decomposed, combining marks in canonical order, then composed again, so
// that "e" followed by U+0301 and the precomposed "é" are the same bytes.
std::string ToNfc(std::string_view utf8);

// The zero-width non-joiner (U+200C) and joiner (U+200D): format characters
// that choose between the joined and the separate form of two letters, so
// that without them some words of Indic and Arabic scripts are misspelled.
bool IsJoinerControl(char32_t ch);

// The extended grapheme clusters of the UTF-8 text (Unicode Standard Annex
// #29, the data's version), in order, as views into `utf8`: together they are
// the whole text.
std::vector<std::string_view> GraphemeClusters(std::string_view utf8);

// The characters a reader sees in the UTF-8 text, where it may be cut: its
// extended grapheme clusters, except that a cluster ending in a virama
// (canonical combining class 9) or a zero-width joiner is one with the next
// (unless that begins at a control or line break). Unicode 15.0's rules still
// break there, inside the conjunct a reader of Sinhala or Devanagari takes for
// one letter. In order, as views into `utf8`: together the whole text.
std::vector<std::string_view> UserPerceivedCharacters(std::string_view utf8);
