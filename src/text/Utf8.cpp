/*
 * Encodes and decodes UTF-8 and UTF-16 one scalar at a time, and repairs malformed UTF-8.
 * DecodeUtf8 alone judges whether UTF-8 is well formed, and ReplaceMalformedUtf8 and Utf8ToUtf16
 * build on it. A bad byte shows as U+FFFD with an advance of exactly one byte. The UTF-16 side
 * joins surrogate pairs when decoding and splits scalars above the BMP when encoding.
 */
#include "text/Utf8.h"

#include <utility>

// The length follows from the range: 1 byte below U+80, 2 below U+800, 3 below U+10000, else 4.
// For é (U+E9) it writes 0xC0|0x03 and 0x80|0x29, that is C3 A9.
void AppendUtf8(std::string& out, char32_t ch)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

// The second-byte ranges per lead byte are the ones that exclude overlongs,
// surrogates and values above U+10FFFF.
char32_t DecodeUtf8(std::string_view s, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    // Expects pos < s.size(): s[pos] is read before any check.
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }

    std::size_t length = 0;
    unsigned char low = 0x80;  // allowed range of the second byte
    unsigned char high = 0xBF;
    char32_t value = 0;
    // C0, C1 and F5..FF start nothing, since C0 and C1 could only begin overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        ++pos;
        return kReplacementCharacter;
    }

    // A sequence cut short by the end of the text counts as one bad lead byte, and its
    // continuation bytes become U+FFFD one by one on later calls.
    if (s.size() - pos < length) {
        ++pos;
        return kReplacementCharacter;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        // E0 80 80 fails here, since after E0 the second byte must be A0..BF. It yields one U+FFFD
        // and leaves pos at the first 80, which then yields its own.
        const bool ok = (i == 1) ? (next >= low && next <= high) : (next >= 0x80 && next <= 0xBF);
        if (!ok) {
            ++pos;
            return kReplacementCharacter;
        }
        value = (value << 6) | (next & 0x3F);
    }
    pos += length;
    return value;
}

bool ReplaceMalformedUtf8(std::string& text)
{
    // Well-formed text, the common case, is only read.
    std::size_t pos = 0;
    for (;;) {
        if (pos == text.size()) return false;
        const std::size_t start = pos;
        // A genuine U+FFFD in the text decodes as three bytes, so only a bad byte returns it with
        // an advance of one. The scan stops there, and everything before it is copied as it is.
        if (DecodeUtf8(text, pos) == kReplacementCharacter && pos - start == 1) {
            pos = start;
            break;
        }
    }
    std::string mended = text.substr(0, pos);
    while (pos < text.size()) {
        const std::size_t start = pos;
        const char32_t ch = DecodeUtf8(text, pos);
        if (ch == kReplacementCharacter && pos - start == 1)
            AppendUtf8(mended, kReplacementCharacter);
        else
            mended.append(text, start, pos - start);
    }
    text = std::move(mended);
    return true;
}

namespace {

bool IsHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = DecodeUtf8(utf8, pos);
        if (ch < 0x10000) {
            out.push_back(static_cast<char16_t>(ch));
        } else {
            // U+1F600 becomes D83D DE00, since 0xF600 >> 10 is 0x3D and 0xF600 & 0x3FF is 0x200.
            out.push_back(static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

char32_t DecodeUtf16(std::u16string_view s, std::size_t& pos)
{
    const char32_t unit = s[pos++];
    if (IsHighSurrogate(unit) && pos < s.size() && IsLowSurrogate(s[pos]))
        return 0x10000 + ((unit - 0xD800) << 10) + (s[pos++] - 0xDC00);
    return IsHighSurrogate(unit) || IsLowSurrogate(unit) ? kReplacementCharacter : unit;
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size();) AppendUtf8(out, DecodeUtf16(utf16, pos));
    return out;
}
