// UTF-8, the form in which EasyWorship 6/7 keep their text and in which a
// song the code page cannot hold is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The character that stands for bytes or units that are no character.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// The three bytes every UTF-8 song file begins with, so that Lumacant tells
// it from an ANSI one.
inline constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Appends the UTF-8 form of one Unicode scalar.
void AppendUtf8(std::string& out, char32_t ch);

// Decodes the scalar starting at `pos` and advances past it. A sequence that
// is not well formed (bad lead byte, missing or out-of-range continuation,
// overlong form, surrogate, beyond U+10FFFF) yields U+FFFD for its first byte
// only; decoding resumes at the next byte, so every bad byte is one U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos);

// Makes `text` well-formed UTF-8: each byte DecodeUtf8 finds no character
// in becomes U+FFFD. Returns whether any did; well-formed text, U+FFFD
// itself included, stays as it is.
bool ReplaceMalformedUtf8(std::string& text);

// Decodes the character of UTF-16 text starting at `pos` and advances past
// it: a surrogate pair is one character, a lone surrogate U+FFFD.
char32_t DecodeUtf16(std::u16string_view s, std::size_t& pos);

// UTF-8 to UTF-16 and back; bad bytes and lone surrogates become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
