// An EasyWorship 2009 song table written on a Russian PC: its short columns
// are bytes of Windows-1251, and its lyrics' rich text names that page by
// its font's character set (\fcharset204), as the rich edit control wrote
// it there. Read in any other page its titles are nonsense ("Òåáå ïîåì").
#pragma once

#include "support/EasyWorshipSongs.h"

#include <string>
#include <vector>

namespace ew2009 {

// EasyWorship's rich text of `ansiLines` (Windows-1251 bytes) with a font of
// the Cyrillic character set.
inline std::string CyrillicRichText(const std::vector<std::string>& ansiLines)
{
    std::string rtf = sample::EasyWorshipRichText(ansiLines);
    const std::string unnamed = "\\fcharset1 ";
    rtf.replace(rtf.find(unnamed), unnamed.size(), "\\fcharset204 ");
    return rtf;
}

// "Тебе поём" and "Свят, свят, свят" in Windows-1251, in key order.
inline std::vector<sample::Song> CyrillicTable()
{
    const std::string tebePoyom = "\xD2\xE5\xE1\xE5 \xEF\xEE\xB8\xEC";
    const std::string svyat = "\xD1\xE2\xFF\xF2, \xF1\xE2\xFF\xF2, \xF1\xE2\xFF\xF2";
    return {
        {svyat, "", "", CyrillicRichText({svyat})},
        {tebePoyom, "\xC1\xEE\xF0\xF2\xED\xFF\xED\xF1\xEA\xE8\xE9", "", CyrillicRichText({tebePoyom, "\xD2\xE5\xE1\xE5 \xE1\xEB\xE0\xE3\xEE\xF1\xEB\xEE\xE2\xE8\xEC"})},
    };
}

}  // namespace ew2009
