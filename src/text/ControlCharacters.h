// Which characters of song text end a line and which never reach a song
// file: the one rule for the rich-text converter and the song writer.
//
// EasyWorship's soft line break (Shift+Enter) is U+000B, written \u11? in its
// rich text; texts pasted from elsewhere bring form feeds, NEL and the
// Unicode line and paragraph separators. Each ends a line as a paragraph
// mark does. Other control characters show as boxes or nothing in Lumacant
// and are dropped, as are DEL, Unicode's C1 controls and the byte-order mark
// (U+FEFF) inside a text. Tab stays; NUL ends the text for every reader.
//
// In text of a code page, bytes below 0x80 are ASCII in every page we read
// (no double-byte page uses one below 0x40 as a trail byte, nor 0x7F), and
// the bytes from 0x80 up are the page's own letters: 1252's 0x85 is "...",
// never NEL. So a code page's rule is the rule of its ASCII bytes.
#pragma once

#include "text/Utf8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// What becomes of a character in song text.
enum class CharacterRole : uint8_t {
    Kept,       // letters, marks, spaces, tab, ...: stays as it is
    LineBreak,  // CR or LF: the text's own line break (CR LF is one)
    EndsLine,   // U+000B, U+000C, U+0085, U+2028, U+2029: a line break written otherwise
    Dropped,    // every other C0 control, DEL, C1 controls, U+FEFF
    EndsText,   // NUL
};

// How a text's bytes hold its characters.
enum class TextForm : uint8_t {
    CodePage,  // one byte per character below 0x80; every byte above is a letter
    Utf8,
};

// The role of a Unicode character (of an ASCII byte in any code page).
constexpr CharacterRole RoleOfCharacter(char32_t ch)
{
    if (ch >= 0x20 && ch < 0x7F) return CharacterRole::Kept;
    switch (ch) {
    case U'\0': return CharacterRole::EndsText;
    case U'\t': return CharacterRole::Kept;
    case U'\r':
    case U'\n': return CharacterRole::LineBreak;
    case 0x0B:
    case 0x0C:
    case 0x85:
    case 0x2028:
    case 0x2029: return CharacterRole::EndsLine;
    case 0xFEFF: return CharacterRole::Dropped;
    default: break;
    }
    return ch < 0xA0 ? CharacterRole::Dropped : CharacterRole::Kept;
}

namespace control_characters_detail {

// Per byte: a kept ASCII character; an ASCII byte that is not kept; a byte
// above 0x7F (a code page's letter); or one of those that in UTF-8 may begin
// a character that is not kept: the lead bytes of the C1 controls (C2), of
// U+2028 and U+2029 (E2) and of U+FEFF (EF), which the scan then checks
// whole, since most characters they begin are letters.
enum : uint8_t { kKeptAscii = 0, kStops = 1, kHigh = 2, kUtf8Lead = 3 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> table{};
    for (int b = 0; b < 0x80; ++b)
        if (RoleOfCharacter(static_cast<char32_t>(b)) != CharacterRole::Kept) table[b] = kStops;
    for (int b = 0x80; b < 0x100; ++b) table[b] = kHigh;
    for (const int lead : {0xC2, 0xE2, 0xEF}) table[lead] = kUtf8Lead;
    return table;
}();

// Whether the UTF-8 sequence at `p` (lead byte C2, E2 or EF, `left` bytes
// from `p` to the end) is a character that is not Kept.
constexpr bool Utf8SequenceStops(const unsigned char* p, std::size_t left)
{
    if (p[0] == 0xC2) return left >= 2 && p[1] >= 0x80 && p[1] <= 0x9F;
    if (p[0] == 0xE2) return left >= 3 && p[1] == 0x80 && (p[2] == 0xA8 || p[2] == 0xA9);
    return left >= 3 && p[1] == 0xBB && p[2] == 0xBF;
}

}  // namespace control_characters_detail

// Whether a byte is an ASCII character that is Kept: tab and 0x20 to 0x7E.
constexpr bool IsKeptAscii(unsigned char byte)
{
    return control_characters_detail::kByteClasses[byte] == control_characters_detail::kKeptAscii;
}

// Whether a byte of code page text is a Kept character: all but the ASCII
// controls and DEL.
constexpr bool IsKeptCodePageByte(unsigned char byte)
{
    return control_characters_detail::kByteClasses[byte] != control_characters_detail::kStops;
}

// The length of the run at the start of `text` in which every character is
// Kept: the position of the first character that is not, or the size. In
// UTF-8 that character starts at the position returned; bytes that are no
// well-formed UTF-8 count as Kept.
inline std::size_t KeptRunLength(std::string_view text, TextForm form)
{
    using namespace control_characters_detail;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    if (form == TextForm::Utf8) {
        for (std::size_t i = 0; i < size; ++i) {
            const uint8_t cls = kByteClasses[bytes[i]];
            if (cls == kStops) return i;
            if (cls == kUtf8Lead && Utf8SequenceStops(bytes + i, size - i)) return i;
        }
        return size;
    }
    // Eight bytes at a time while none is below 0x20 or DEL (a tab, rare in
    // lyrics, sends its word to the byte loop).
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHighBits = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        const uint64_t del = word ^ (kOnes * 0x7F);
        if ((((word - kOnes * 0x20) & ~word) | ((del - kOnes) & ~del)) & kHighBits) break;
    }
    for (; i < size; ++i)
        if (kByteClasses[bytes[i]] == kStops) return i;
    return size;
}

// Walks `text` up to its first NUL: `onKept(run)` for each run of Kept
// characters, `onLineEnd()` for each line end (LineBreak or EndsLine; CR LF
// is one). Dropped characters are skipped as if absent. The runs joined
// hold no character that is not Kept.
template <typename OnKept, typename OnLineEnd>
void ForEachLinePiece(std::string_view text, TextForm form, OnKept&& onKept, OnLineEnd&& onLineEnd)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t run = KeptRunLength(text.substr(pos), form);
        if (run > 0) onKept(text.substr(pos, run));
        pos += run;
        if (pos == text.size()) return;
        // Below 0x80 both forms read a byte alike; a UTF-8 stop is a whole character.
        const char32_t ch =
            form == TextForm::Utf8 ? DecodeUtf8(text, pos) : static_cast<unsigned char>(text[pos++]);
        switch (RoleOfCharacter(ch)) {
        case CharacterRole::EndsText: return;
        case CharacterRole::LineBreak:
            if (ch == U'\r' && pos < text.size() && text[pos] == '\n') ++pos;
            onLineEnd();
            break;
        case CharacterRole::EndsLine: onLineEnd(); break;
        case CharacterRole::Dropped:
            // Bytes that continue no character (in text that is no
            // well-formed UTF-8) go too: joined to a cut-off sequence before
            // the dropped character they could make a new one, even U+2028.
            if (form == TextForm::Utf8)
                while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
            break;
        case CharacterRole::Kept: break;  // never stops a run
        }
    }
}

// `text` as one line of a header: each line end (CR LF counted once) a
// space, Dropped characters gone, up to its first NUL.
std::string OnOneLine(std::string_view text, TextForm form);
