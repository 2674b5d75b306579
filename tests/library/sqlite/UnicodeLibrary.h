// A small EasyWorship 6/7 library of a church that sings in many languages
// and keeps CCLI song numbers: Cyrillic, Greek, Polish and Korean songs in
// real Unicode, a Western song that Windows-1252 holds, and a Western song
// with one word in a script beyond it; song numbers as people type them.
#pragma once

#include "EasyWorship6Library.h"
#include "support/EasyWorshipSongs.h"

#include <vector>

namespace ew6 {

// In rowid order. The song numbers: a plain one, one with spaces and
// leading zeros, one typed with its "CCLI" mark, a word, none, and one of 11
// digits (longer than CCLI's numbers, and than EasyWorship 2009's column).
inline std::vector<Song> UnicodeLibrary()
{
    const auto lyrics = [](const std::string& label, const std::vector<std::string>& utf8Lines) {
        std::vector<std::string> lines;
        for (const std::string& line : utf8Lines) lines.push_back(sample::RichTextUnicodeEscapes(line));
        return Ew6RichText({{label, lines}});
    };
    return {
        {1, "Тебе поём", "Дмитрий Бортнянский", "", lyrics("Verse 1", {"Тебе поём,", "Тебе благословим"}), "12345"},
        {2, "Χριστός ανέστη", "", "Παραδοσιακό", lyrics("Chorus", {"Χριστός ανέστη εκ νεκρών"}), " 0007654321 "},
        {3, "Bóg się rodzi", "Franciszek Karpiński", "", lyrics("Verse 1", {"Bóg się rodzi, moc truchleje"}),
         "CCLI 9876"},
        {4, "나 같은 죄인 살리신", "John Newton", "", lyrics("Verse 1", {"나 같은 죄인 살리신"}), "Den Danske"},
        {5, "Amazing Grace", "John Newton", "Public Domain",
         lyrics("Verse 1", {"Amazing grace! How sweet the sound", "That saved a wretch like me"}), ""},
        {6, "Shalom Chaverim", "", "", lyrics("Verse 1", {"Shalom chaverim", "שלום חברים"}), "12345678901"},
    };
}

}  // namespace ew6
