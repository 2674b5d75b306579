// What no song file may hold, checked byte by byte and written out here on
// its own, apart from the product's rule, so that a slip in that rule shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The offset of the first character a song file must not hold, or nullopt:
// a C0 control other than tab, CR and LF; DEL; and in a UTF-8 file (one that
// begins with the byte-order mark EF BB BF) a C1 control (C2 80 to C2 9F), a
// byte-order mark after the first, U+2028 or U+2029, and any byte that is no
// part of well-formed UTF-8 (Unicode's table 3-7: no overlong form, no
// surrogate, nothing past U+10FFFF, no cut-off sequence). In an ANSI file the
// bytes 0x80-0x9F are letters of its code page.
inline std::optional<std::size_t> FirstForbiddenCharacter(std::string_view file)
{
    const bool utf8 = file.starts_with("\xEF\xBB\xBF");
    auto at = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : 0u; };
    for (std::size_t i = utf8 ? 3 : 0; i < file.size(); ++i) {
        const unsigned char b = at(i);
        if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return i;
        if (!utf8) continue;
        if (b == 0xC2 && at(i + 1) >= 0x80 && at(i + 1) <= 0x9F) return i;
        if (b == 0xEF && at(i + 1) == 0xBB && at(i + 2) == 0xBF) return i;
        if (b == 0xE2 && at(i + 1) == 0x80 && (at(i + 2) == 0xA8 || at(i + 2) == 0xA9)) return i;
        if (b < 0x80) continue;
        // The sequence's length and the range of its second byte.
        std::size_t length = 0;
        unsigned low = 0x80, high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            length = 2;
        else if (b == 0xE0)
            length = 3, low = 0xA0;
        else if (b == 0xED)
            length = 3, high = 0x9F;
        else if (b >= 0xE1 && b <= 0xEF)
            length = 3;
        else if (b == 0xF0)
            length = 4, low = 0x90;
        else if (b == 0xF4)
            length = 4, high = 0x8F;
        else if (b >= 0xF1 && b <= 0xF3)
            length = 4;
        if (length == 0 || at(i + 1) < low || at(i + 1) > high) return i;
        for (std::size_t k = 2; k < length; ++k)
            if (at(i + k) < 0x80 || at(i + k) > 0xBF) return i;
        i += length - 1;
    }
    return std::nullopt;
}
