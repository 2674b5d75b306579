// The name a song's title gives its file: which letters stay, where a long
// name is cut, and when a title in another script keeps its own letters.
#include "song/CreateSngUnit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeated(const std::string& piece, size_t times)
{
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

struct Case {
    const char* what;
    std::string title;
    bool utf8;  // else in the code page
    int codePage;
    FileNameLetters letters;
    std::string name;  // UTF-8
    bool lostLetters;
};

constexpr FileNameLetters kBasic = FileNameLetters::Basic, kAll = FileNameLetters::All;

// Sinhala: ka with the vowel sign aa, one character to a reader (6 bytes, 2 UTF-16 units).
const std::string kKaa = "\u0D9A\u0DCF";
// ka, al-lakuna (the virama) and ssa: the conjunct kssa, one character to a reader.
const std::string kKssa = "\u0D9A\u0DCA\u0DC2";
// sha, al-lakuna, zero-width joiner, ra, vowel sign ii: "shri" with the joined ra (rakaransaya).
const std::string kShri = "\u0DC1\u0DCA\u200D\u0DBB\u0DD3";
// q with one dot above (2 units, 3 bytes) and with two (3 units, 5 bytes): no letter composes them.
const std::string kQDot = "q\u0307", kQDotDot = "q\u0307\u0307";

}  // namespace

TEST(SongFileName, NamesKeepTheirLettersAndAreCutBetweenWholeCharacters)
{
    const Case cases[] = {
        // The basic letters, and what is lost to them.
        {"basic letters stay", "Amazing Grace", false, 1252, kBasic, "Amazing Grace", false},
        {"a letter outside the basic set is lost", "Caf\xE9 Ni\xF1o", false, 1252, kBasic, "Caf Nio", true},
        {"a UTF-8 title loses its letters to the page's look-alikes and to the filter", "Bóg się rodzi", true, 1252,
         kBasic, "Bg sie rodzi", true},
        {"a cut is no loss", std::string(60, 'x'), false, 1252, kBasic, std::string(50, 'x'), false},
        {"a title that keeps some letters keeps its basic name", "Слава Bóg", true, 1252, kBasic, " Bg", true},
        {"with every letter kept, nothing is lost", "Caf\xE9", false, 1252, kAll, "Café", false},

        // A title with letters, none of them kept by the basic rule, is named by the rule that keeps them all.
        {"Cyrillic in UTF-8", "Псалом 23", true, 1252, kBasic, "Псалом 23", false},
        {"Cyrillic in its code page", "\xCF\xF1\xE0\xEB\xEE\xEC 23", false, 1251, kBasic, "Псалом 23", false},
        {"Greek in its code page", "\xCA\xFD\xF1\xE9\xE5 23", false, 1253, kBasic, "Κύριε 23", false},
        // The byte of "ü" is "ό" in Windows-1253: no umlaut there, so no letter is kept and all are.
        {"a Greek title with the byte of an umlaut", "\xD8\xE1\xEB\xEC\xFC\xF2 23", false, 1253, kBasic, "Ψαλμός 23", false},
        {"digits are no letters", "12 Слава", true, 1252, kBasic, "12 Слава", false},
        {"Sinhala, spaces at either end dropped", " " + kShri + " " + kKaa + "! ", true, 1252, kBasic,
         kShri + " " + kKaa, false},

        // Titles without letters.
        {"punctuation only keeps nothing (the song is Unbenannt)", "?!...", true, 1252, kBasic, "", false},
        {"punctuation only, every letter kept", "?! \u2014 \u2026", true, 1252, kAll, "", false},
        {"punctuation only, code page", "?!", false, 1251, kAll, "", false},
        {"spaces only stay spaces", "   ", true, 1252, kBasic, "   ", false},
        {"spaces only stay spaces, every letter kept", "   ", true, 1252, kAll, "   ", false},
        {"spaces only stay spaces, code page", "   ", false, 1251, kAll, "   ", false},

        // Every letter of every script.
        {"marks stay with their letters", "नमस्ते ३", true, 1252, kAll, "नमस्ते ३", false},
        {"spaces at either end go, inner ones stay", "  Слава  Богу!  ", true, 1252, kAll, "Слава  Богу", false},
        {"spaces at either end go in a code page too", "  \xD1\xEB\xE0\xE2\xE0!  ", false, 1251, kAll, "Слава",
         false},
        {"and from a name that keeps all for want of a basic letter", " \xCF\xF1\xE0\xEB\xEE\xEC 23 ", false, 1251,
         kBasic, "Псалом 23", false},
        {"a joiner before a letter stays", kShri + " " + kKssa, true, 1252, kAll, kShri + " " + kKssa, false},
        {"a joiner before a space, at the end or before punctuation alone goes",
         "\u0D9A\u0DCA\u200D \u0D9A\u0DCA\u200C\u0D9A\u200D!", true, 1252, kAll,
         "\u0D9A\u0DCA \u0D9A\u0DCA\u200C\u0D9A", false},
        {"the non-joiner of Persian stays", "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", true, 1252, kAll,
         "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645", false},
        {"a joiner whose letter punctuation separated still joins it", "a\u200C!b", true, 1252, kAll, "a\u200Cb",
         false},

        // The limits of a UTF-8 name: 50 characters as a reader counts them, 120 UTF-16 units, 200 bytes.
        {"50 characters", Repeated("\u0D9A", 60), true, 1252, kAll, Repeated("\u0D9A", 50), false},
        {"50 characters, each a letter with its decomposed accent composed", Repeated("e\u0301", 60), true, 1252, kAll,
         Repeated("é", 50), false},
        {"200 bytes: 33 letters with a vowel sign", Repeated(kKaa, 40), true, 1252, kAll, Repeated(kKaa, 33), false},
        {"120 UTF-16 units", Repeated(kQDotDot, 21) + Repeated(kQDot, 29), true, 1252, kAll,
         Repeated(kQDotDot, 21) + Repeated(kQDot, 28), false},
        {"letters beyond the BMP: 200 bytes are 50 of them", Repeated("\U0001D400", 51), true, 1252, kAll,
         Repeated("\U0001D400", 50), false},
        {"no cut after a virama: the conjunct goes whole", Repeated(kKaa, 32) + kKssa, true, 1252, kAll,
         Repeated(kKaa, 32), false},
        {"no cut after a joiner", Repeated(kKaa, 31) + kShri, true, 1252, kAll, Repeated(kKaa, 31), false},
        {"the conjunct that fits stays whole", Repeated(kKaa, 31) + kKssa, true, 1252, kAll, Repeated(kKaa, 31) + kKssa,
         false},
        {"a cut leaves no non-joiner at the end", Repeated("\u0D9A", 49) + "\u0D9A\u200C\u0D9A", true, 1252, kAll,
         Repeated("\u0D9A", 50), false},
        {"a cut leaves no space at the end", Repeated("x", 49) + " yy", true, 1252, kAll, Repeated("x", 49), false},
        {"the 50 characters count from the first that is kept", "  !" + Repeated("x", 60), true, 1252, kAll,
         Repeated("x", 50), false},
        {"a code-page song keeps its 50 bytes", Repeated("\xE0", 60), false, 1251, kAll, Repeated("а", 50), false},
    };
    for (const Case& c : cases) {
        const SongFileName got = MakeSongFileName(c.title, c.utf8, c.letters, c.codePage);
        EXPECT_EQ(got.name, c.name) << c.what;
        EXPECT_EQ(got.lostLetters, c.lostLetters) << c.what;
    }
}
