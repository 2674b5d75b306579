// What no song file may hold, checked byte by byte and written out here on
// its own, apart from the product's rule, so that a slip in that rule shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// The offset of the first character a song file must not hold, or nullopt:
// a C0 control other than tab, CR and LF; DEL; and in a UTF-8 file (one that
// begins with the byte-order mark EF BB BF) a C1 control (C2 80 to C2 9F), a
// byte-order mark after the first, U+2028 or U+2029. In an ANSI file the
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
    }
    return std::nullopt;
}
