// The CCLI song number of a song, read from the song number a library keeps.
//
// Churches report the songs they use under their CCLI licence by this
// number, so a song file should carry it only when it is one: a number
// that a person typed some other text into is reported, not written.
#pragma once

#include <string>
#include <string_view>

struct CcliNumber {
    std::string number;     // 1 to 10 ASCII digits, leading zeros kept; empty when none
    bool unusable = false;  // the library's value was not empty and is no CCLI number
};

// Reads `songNumber` (any encoding that keeps ASCII as ASCII): spaces at both
// ends go, then one leading "CCLI", "CCLI#" or "#" in any letter case, then
// spaces again. What is left is the number when it is 1 to 10 ASCII digits
// ("CCLI 9876" gives "9876", " 0007654321 " gives "0007654321"). A value of
// nothing but spaces is no number and nothing to report; anything else
// ("Den Danske", 11 digits, "12a", "CCLI" alone) is unusable.
CcliNumber ReadCcliNumber(std::string_view songNumber);
