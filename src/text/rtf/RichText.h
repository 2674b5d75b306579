// Rich text (RTF) to plain text: what the rich edit control gave back as its
// window text once the lyrics had been put into it.
//
// The input is ANSI text up to its first NUL. Text that begins with "{\rtf"
// is read as rich text; any other text comes back unchanged but for its
// control characters (below) and a lead byte without its trail byte in a
// double-byte system page, which is "?". The plain text
// is in the system ANSI code page, one line per paragraph, lines separated by
// CR LF; the final paragraph mark adds no line break of its own
// ("a\par b\par" gives "a\r\nb", "a\par\par" gives "a\r\n").
//
// What is kept: every character of the document's text. Bytes are read in the
// code page of the text's font when its \fcharset names one (204 Cyrillic,
// 238 Central European, ...), else in the \ansicpg page, else (\ansi alone,
// \fcharset0 or 1, as EasyWorship writes) as bytes of the system page,
// unchanged; they are converted to the system page where the two differ,
// "?" where the system page has no form. \uN characters take Windows'
// best-fit form (AppendUnicodeAsAnsi) and their \ucN fallback is skipped.
// Japanese, Chinese and Korean text (\fcharset128, 129, 134, 136, \ansicpg932,
// 936, 949, 950, and the system page's own bytes when it is one of those) is
// read a character at a time, a lead byte and its trail byte together.
// Text in a code page we carry no table for becomes "?" per character
// (ASCII passes): the OEM and Mac pages byte by byte, Johab per two-byte
// character. Symbol-font bytes pass unchanged.
//
// What is dropped: formatting and control words; destinations without text
// (font, colour and style tables, document information, pictures, objects,
// shapes, headers, footers, footnotes, annotations, list tables,
// paragraph-numbering text, every {\* ...} group); \bin data.
//
// Choices made for song lyrics, where each line becomes a line on a slide and
// an empty line separates slides:
// - \line (a manual line break) ends the line like \par: on the screen it
//   started a new line, and the song should show it the same way. So do the
//   characters text/ControlCharacters.h says end a line, however written
//   (EasyWorship's soft break \u11?, U+2028, a raw or \'0b byte...); the
//   other control characters, DEL, C1 controls and U+FEFF are dropped, and
//   neither makes the text less exact. In a code page the bytes 0x80-0x9F
//   are its letters and stay.
// - Table cells and rows (\cell, \row and their nested forms) and page and
//   column breaks end the line unless it is still empty, so each cell's text
//   is a line of its own and empty cells add no empty line (which would
//   split a slide).
// - Fields: the shown result (\fldrslt) is kept, the instruction (\fldinst)
//   dropped.
// - Hidden text (\v) is dropped, its paragraph marks too: EasyWorship never
//   showed it, and a hidden note must not become a stray line or slide break.
// - EasyWorship 6/7's own words: a paragraph marked \sdslidemarker gives
//   the empty line that separates slides (its text, if any, is dropped);
//   label paragraphs (\sdparawysiwghidden, "Verse 1") stay lines, as they
//   become the song's section labels; font sizes (\sdfsauto,
//   {\*\sdfsreal 72.9}) are formatting. \pard ends a marker's effect.
//
// Damaged rich text gives its best-effort text: unbalanced braces, cut-off
// escapes, huge parameters, \bin beyond the end and nesting thousands deep
// neither throw nor crash, and the time is linear in the input.
#pragma once

#include "text/CodePage.h"

#include <memory>
#include <string>
#include <string_view>

// Converts many texts one after the other, reusing its memory: after the
// first few songs a conversion allocates nothing.
class RichTextConverter {
public:
    RichTextConverter();
    ~RichTextConverter();
    RichTextConverter(RichTextConverter&&) noexcept;
    RichTextConverter& operator=(RichTextConverter&&) noexcept;
    RichTextConverter(const RichTextConverter&) = delete;
    RichTextConverter& operator=(const RichTextConverter&) = delete;

    // The plain text of `text` (see above) in `systemCodePage`. The reference
    // stays valid until the next call or the converter's end.
    const std::string& Convert(std::string_view text, int systemCodePage);
    // Whether the last Convert kept every character exactly: false once one
    // became a look-alike or "?" that ConvertToUtf8 would have kept.
    bool LastWasExact() const;
    // Whether the last conversion (either kind) met bytes it could not read,
    // which became "?" or U+FFFD: bytes of a page we carry no table for, and
    // bytes or pairs their page leaves undefined (the system page's own
    // bytes count only in ConvertToUtf8, since Convert copies them).
    bool LastLostCharacters() const;
    // Whether the last conversion (either kind) ended at a NUL inside the
    // text: before the closing brace of rich text, or before more text of
    // plain text. What followed it is not in the plain text. NULs after the
    // text are padding and cut nothing.
    bool LastCutAtNul() const;

    // What the raw (unescaped) bytes of a text are.
    enum class TextBytes {
        SystemCodePage,  // as Convert takes them: EasyWorship 2009's memo
        Utf8,            // EasyWorship 6/7's library, which holds Unicode
    };
    // The plain text of `text` as Convert gives it, but in UTF-8 with every
    // character exact: bytes of a code page read in it (the system page's
    // own bytes in `systemCodePage`), \uN as the character itself. Escaped
    // bytes (\'hh) stay in their font's code page whatever `bytes` says.
    const std::string& ConvertToUtf8(std::string_view text, TextBytes bytes, int systemCodePage);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One conversion with a converter of its own.
std::string RichTextToPlain(std::string_view text, int systemCodePage);
