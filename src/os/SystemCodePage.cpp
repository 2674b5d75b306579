/*
 * Maps a POSIX locale name to a code page number by its language part, and passes a Windows ANSI
 * code page through. Both give 0 for a locale that names no language and for the UTF-8 code page.
 */
#include "os/SystemCodePage.h"

#include "os/Path.h"

#include <cstddef>
#include <string_view>

int CodePageForLocale(std::string_view localeName)
{
    // The language is the text before the first "_", "." or "@": "pl_PL.UTF-8" gives "pl" and so
    // 1250, while "de" with none of these is taken whole.
    const std::size_t end = localeName.find_first_of("_.@");
    const std::string_view language = localeName.substr(0, end);
    // "C" and "POSIX" (with or without a character set) name no language.
    if (language.empty() || language == "C" || language == "POSIX") return 0;

    struct LanguagePage {
        std::string_view language;
        int codePage;
    };
    static constexpr LanguagePage kLanguages[] = {
        {"cs", 1250}, {"hr", 1250}, {"hu", 1250}, {"pl", 1250}, {"ro", 1250}, {"sk", 1250}, {"sl", 1250},
        {"sq", 1250}, {"bs", 1250}, {"ru", 1251}, {"uk", 1251}, {"be", 1251}, {"bg", 1251}, {"mk", 1251},
        {"sr", 1251}, {"kk", 1251}, {"el", 1253}, {"tr", 1254}, {"az", 1254}, {"he", 1255}, {"ar", 1256},
        {"fa", 1256}, {"ur", 1256}, {"et", 1257}, {"lt", 1257}, {"lv", 1257}, {"vi", 1258}, {"th", 874},
    };
    for (const LanguagePage& entry : kLanguages) {
        // Locale names are lower-case by convention, but "PL_pl" is still Polish.
        if (SameIgnoringAsciiCase(language, entry.language)) {
            return entry.codePage;
        }
    }
    // Any language not in the table, such as "en", gets 1252.
    return 1252;
}

int CodePageForWindowsAcp(unsigned acp)
{
    constexpr unsigned kUtf8 = 65001;
    return acp == kUtf8 ? 0 : static_cast<int>(acp);
}
