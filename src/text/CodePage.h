// The ANSI code pages: the 8-bit encodings EasyWorship stored its songs in,
// and in which the song files we write hold them where they can.
//
// Windows gives every process one "ANSI" code page; EasyWorship stored a
// library's songs in the page of the PC it ran on. Which page a library is
// read in is chosen once for it (app/CodePageChoice.h) and handed to every
// conversion here as `codePage`.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// True for the single-byte pages we carry tables for: 874 and 1250 to 1258.
bool IsSupportedCodePage(int codePage);

// True for the double-byte pages we read: 932 (Japanese), 936 (Simplified
// Chinese), 949 (Korean) and 950 (Traditional Chinese). Their text is read
// whole, a lead byte and its trail byte as one character. Nothing is ever
// written in them: Unicode to such a page keeps ASCII and gives "?" for every
// other character, never an exact form, and the byte-level functions below
// (case, letters) act on ASCII alone.
bool IsDoubleBytePage(int codePage);

// The pages whose text can be read: IsSupportedCodePage or IsDoubleBytePage.
bool IsReadableCodePage(int codePage);

// Whether `byte` starts a two-byte character in `codePage` (Windows' lead
// byte ranges); false in every single-byte page.
bool IsLeadByte(unsigned char byte, int codePage);

// Whether `byte` can follow a lead byte of `codePage` as its second byte.
bool IsTrailByte(unsigned char byte, int codePage);

// The character of a lead byte and its trail byte; U+FFFD where the page
// defines none, and in a single-byte page.
char32_t DoubleByteToUnicode(unsigned char lead, unsigned char trail, int codePage);

// One byte of `codePage` as a Unicode scalar; U+FFFD where the page defines
// no character for the byte, and for a lead byte of a double-byte page.
// Exact, no best-fit. Pages that are not readable give 1252.
char32_t AnsiByteToUnicode(unsigned char byte, int codePage);

// Reads the character at `pos` and moves past it: one byte, or in a
// double-byte page a lead byte and its trail byte. U+FFFD for an undefined
// byte or pair, and for a lead byte with no trail byte after it (at the end,
// or before a byte that cannot follow it, which is then read on its own).
char32_t DecodeAnsi(std::string_view ansi, std::size_t& pos, int codePage);

// Whether `ansi` reads without a U+FFFD: every byte or pair names a character
// of the page (DecodeAnsi).
bool IsWhollyDefinedAnsi(std::string_view ansi, int codePage);

// Appends the best-fit ANSI form of one Unicode scalar: (1) the page's own
// byte where it has the character, or an equivalent sequence of its bytes
// (base letter and combining marks in 1255 and 1258); (2) typographic quotes, dashes, ellipsis,
// bullets and no-break spaces to the page's own form where it has one, else
// to their ASCII form ("..." for an ellipsis); (3) a letter with diacritics or
// a stroke to its base letter where the page has that letter; (4) else "?".
// Returns whether the form is exact: the page's own byte for the character,
// or the same character decomposed (1); every look-alike and "?" is not.
bool AppendUnicodeAsAnsi(std::string& out, char32_t ch, int codePage);

// The text in the page when every character has its exact form there
// (AppendUnicodeAsAnsi); nullopt when even one has only a look-alike or none.
std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8, int codePage);

// The first character of `utf16` without an exact form in the page (a lone
// surrogate counts as U+FFFD); nullopt when the page can hold the whole text.
std::optional<char32_t> FirstCharacterNotInCodePage(std::u16string_view utf16, int codePage);

// Whole-string conversions. UTF-8 input that is not well formed counts each
// bad byte as U+FFFD (which then becomes "?"). ANSI input is read character
// by character as DecodeAnsi reads it.
std::string AnsiToUtf8(std::string_view ansi, int codePage);
std::string Utf8ToAnsi(std::string_view utf8, int codePage);
std::u16string AnsiToUtf16(std::string_view ansi, int codePage);
std::string Utf16ToAnsi(std::u16string_view utf16, int codePage);

// Case folding within the code page: the byte of the lower-case form of the
// byte's character where the page has it, else the byte itself. In a
// double-byte page only ASCII letters fold; AnsiUpperCase, AnsiSameText and
// AnsiContainsText there leave both bytes of a pair alone and never match
// from inside one.
unsigned char AnsiLowerByte(unsigned char byte, int codePage);
unsigned char AnsiUpperByte(unsigned char byte, int codePage);
std::string AnsiUpperCase(std::string_view text, int codePage);

// Whether the byte's character is a letter or a digit of any script: Unicode's
// letters and digits, and the combining marks, because Thai vowels, Hebrew
// points and Vietnamese tones are part of the letters they sit on. False for
// punctuation, symbols, spaces, control characters and undefined bytes, and
// for every byte above 0x7F of a double-byte page: alone it may be half of a
// character.
bool IsAnsiLetterOrDigit(unsigned char byte, int codePage);

// Equality without regard to letter case, by the code page's own case pairs:
// "#TITLE" equals "#title", and in 1252 "Ä" equals "ä".
bool AnsiSameText(std::string_view a, std::string_view b, int codePage);

// Whether `haystack` contains `needle` without regard to letter case.
bool AnsiContainsText(std::string_view haystack, std::string_view needle, int codePage);
