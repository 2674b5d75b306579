// A small EasyWorship 2009 song table of a church that sings in many
// languages and keeps CCLI song numbers, as such tables hold it: the short
// columns are bytes of the code page (Windows-1252 here, so the titles are
// transliterations or look-alikes), and the letters beyond it live in the
// lyrics' rich text as \uN escapes.
#pragma once

#include "support/EasyWorshipSongs.h"

#include <vector>

namespace ew2009 {

// In key order (title, author), so the record numbers are those of the list.
// The song numbers: a plain one, one with spaces and leading zeros (the
// column holds 10 characters), one typed with its "CCLI" mark, a word, none.
inline std::vector<sample::Song> UnicodeTable()
{
    using sample::EasyWorshipUnicodeRichText;
    return {
        {"Amazing Grace", "John Newton", "Public Domain",
         EasyWorshipUnicodeRichText({"Amazing grace! How sweet the sound", "That saved a wretch like me"}), "12345"},
        {"B\xF3g si\xEA rodzi", "Franciszek Karpi\xF1ski", "",
         EasyWorshipUnicodeRichText({"Bóg się rodzi, moc truchleje"}), "Den Danske"},
        {"Christos anesti", "", "", EasyWorshipUnicodeRichText({"Χριστός ανέστη εκ νεκρών"}), "CCLI 9876"},
        {"Na gateun joein", "John Newton", "", EasyWorshipUnicodeRichText({"나 같은 죄인 살리신"}), ""},
        {"Shalom Chaverim", "", "", EasyWorshipUnicodeRichText({"Shalom chaverim", "שלום חברים"}), ""},
        {"Tebe poyom", "D. Bortnyansky", "", EasyWorshipUnicodeRichText({"Тебе поём,", "Тебе благословим"}),
         " 00076543 "},
    };
}

}  // namespace ew2009
