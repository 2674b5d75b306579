/*
 * Escapes UTF-8 text for listings so that it prints on one line with every control character
 * visible; bytes that are no UTF-8 show as hex escapes.
 */
#include "text/PrintableText.h"

#include "text/Utf8.h"

namespace {

// Only the low byte is written, as two lower-case hex digits: 0x1B gives "\x1b".
void AppendHexEscape(std::string& out, unsigned value)
{
    constexpr char kDigits[] = "0123456789abcdef";
    out += "\\x";
    out += kDigits[(value >> 4) & 0xF];
    out += kDigits[value & 0xF];
}

}  // namespace

std::string PrintableText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t ch = DecodeUtf8(utf8, pos);
        // A U+FFFD read from a single byte is a byte that is no UTF-8; a real U+FFFD takes three
        // bytes and is kept as it is.
        if (ch == kReplacementCharacter && pos - start == 1) {
            AppendHexEscape(out, static_cast<unsigned char>(utf8[start]));  // no UTF-8
            continue;
        }
        switch (ch) {
        case U'\\': out += "\\\\"; continue;
        case U'\r': out += "\\r"; continue;
        case U'\n': out += "\\n"; continue;
        case U'\t': out += "\\t"; continue;
        case 0x2028: out += "\\u2028"; continue;
        case 0x2029: out += "\\u2029"; continue;
        default: break;
        }
        if (ch < 0x20 || (ch >= 0x7F && ch <= 0x9F))
            AppendHexEscape(out, static_cast<unsigned>(ch));
        else
            out.append(utf8, start, pos - start);
    }
    return out;
}
