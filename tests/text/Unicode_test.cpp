// The Unicode data file names rest on: spot checks of the generated tables
// against mappings known from the standard, and NFC's algorithm.
#include "text/Unicode.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

namespace {

// Builds the expected UTF-8 from code points, so cases can be written as readable char32_t
// literals instead of byte escapes; characters are appended in order, and an empty view gives an
// empty string.
std::string Utf8(std::u32string_view text)
{
    std::string out;
    for (char32_t ch : text) AppendUtf8(out, ch);
    return out;
}

}  // namespace

TEST(Unicode, FileSystemUpperCaseFollowsUnicodesSimpleMappingWithinTheBmp)
{
    // One row per character: its expected upper case, and a label that is streamed into the
    // failure message so that a failing row names itself.
    struct Case {
        char32_t ch, upper;
        const char* what;
    };
    const Case cases[] = {
        {U'a', U'A', "ASCII"},
        {U'A', U'A', "already upper case"},
        {U'1', U'1', "no case"},
        {U'ä', U'Ä', "Latin-1"},
        {U'ß', U'ß', "sharp s has no simple upper case (\"SS\" is a full mapping)"},
        {U'ÿ', U'Ÿ', "y with diaeresis, whose capital lies elsewhere"},
        {U'ё', U'Ё', "Cyrillic yo"},
        {U'я', U'Я', "Cyrillic ya"},
        {U'ς', U'Σ', "Greek final sigma"},
        {U'σ', U'Σ', "Greek sigma"},
        {U'ό', U'Ό', "Greek with tonos"},
        {U'ǆ', U'Ǆ', "dz with caron"},
        {U'ǅ', U'Ǆ', "its title case"},
        {U'ա', U'Ա', "Armenian"},
        {U'ⓐ', U'Ⓐ', "circled letter"},
        {U'ａ', U'Ａ', "full-width letter"},
        {U'ⴀ', U'Ⴀ', "Georgian Nuskhuri, to Asomtavruli"},
        {U'\U00010428', U'\U00010428', "Deseret beyond the BMP: Windows upcases UTF-16 units only"},
        {U'가', U'가', "Hangul has no case"},
    };
    // Both sides are cast to unsigned so that a failing pair prints as plain numbers.
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<unsigned>(FileSystemUpperCase(c.ch)), static_cast<unsigned>(c.upper)) << c.what;

    // The string overload decodes each character, upcases it and re-encodes it; spaces have no
    // case and pass unchanged, and ё becomes Ё like any other Cyrillic letter.
    EXPECT_EQ(FileSystemUpperCase("Слава Богу ёлка"), "СЛАВА БОГУ ЁЛКА");
    // Final sigma becomes the same capital as medial sigma, and ό keeps its tonos as Ό.
    EXPECT_EQ(FileSystemUpperCase("λόγος"), "ΛΌΓΟΣ");
    // ß stays a single character because only the one-to-one mapping is used; the lone 0xFF is not
    // valid UTF-8, so it comes out as the three bytes of U+FFFD.
    EXPECT_EQ(FileSystemUpperCase("Straße \xFF"), "STRAßE \xEF\xBF\xBD");  // a bad byte is U+FFFD
}

#ifdef _WIN32
// Two names the system's own upper case takes for one must be one here too:
// every BMP character folds with the system's upper case of it. (Windows'
// locale-independent upper case; the file systems' tables are of its kind.)
TEST(Unicode, FileSystemUpperCaseFoldsAtLeastWhatTheSystemFolds)
{
    // Every disagreement is counted, but only the first ten are reported, so a broken table fails
    // with a short list rather than thousands of messages.
    int differences = 0;
    // Each BMP code point fits a single wchar_t on Windows, so the system can be asked about it
    // one unit at a time.
    for (char32_t ch = 1; ch < 0x10000; ++ch) {
        // Surrogate code points are no characters on their own, so they are left out of the
        // comparison.
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        wchar_t unit = static_cast<wchar_t>(ch), upper = 0;
        // Exactly one output unit is requested; any other count ends the test here, before the
        // unset `upper` could be compared.
        ASSERT_EQ(LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &unit, 1, &upper, 1, nullptr, nullptr, 0), 1);
        // Only the folded forms are compared, so the two tables may disagree on the upper case
        // itself as long as ch and the system's upper case fold alike; because of &&, the counter
        // is incremented only when they differ.
        if (FileSystemUpperCase(ch) != FileSystemUpperCase(static_cast<char32_t>(upper)) && ++differences <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(ch) << " is upper case U+"
                          << static_cast<unsigned>(upper) << " to the system";
    }
    EXPECT_EQ(differences, 0);
}
#endif

TEST(Unicode, KindsOfCharacter)
{
    // `letter` is what IsLetter must say; `kept` is what IsLetterMarkOrDecimalDigit must say,
    // which also covers marks and Nd digits but not No or Nl numbers.
    struct Case {
        char32_t ch;
        bool letter, kept;
        const char* what;
    };
    const Case cases[] = {
        {U'a', true, true, "Latin letter"},
        {U'Ж', true, true, "Cyrillic letter"},
        {U'ǅ', true, true, "title-case letter (Lt)"},
        {U'ʰ', true, true, "modifier letter (Lm)"},
        {U'中', true, true, "CJK ideograph, listed as a range"},
        {U'\U00020000', true, true, "CJK Extension B, beyond the BMP"},
        {U'한', true, true, "Hangul syllable, listed as a range"},
        {U'\u0E34', false, true, "Thai vowel sign (Mn)"},
        {U'\u0301', false, true, "combining acute (Mn)"},
        {U'\u0903', false, true, "Devanagari visarga (Mc)"},
        {U'7', false, true, "ASCII digit"},
        {U'٣', false, true, "Arabic-Indic digit (Nd)"},
        {U'²', false, false, "superscript two (No)"},
        {U'½', false, false, "vulgar fraction (No)"},
        {U'Ⅻ', false, false, "Roman numeral (Nl)"},
        {U' ', false, false, "space"},
        {U'\u00A0', false, false, "no-break space"},
        {U'!', false, false, "punctuation"},
        {U'«', false, false, "quotation mark"},
        {U'€', false, false, "currency symbol"},
        {U'\U0001F600', false, false, "emoji (So)"},
        {U'\uE000', false, false, "private use"},
        {U'\u0378', false, false, "unassigned"},
        {U'\uFFFD', false, false, "replacement character"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsLetter(c.ch), c.letter) << c.what;
        EXPECT_EQ(IsLetterMarkOrDecimalDigit(c.ch), c.kept) << c.what;
    }
    // One letter anywhere is enough: digits, spaces and punctuation come before Ж here.
    EXPECT_TRUE(ContainsLetter("12 !? Ж"));
    // A combining mark and an Arabic-Indic digit are both kept characters, yet neither is a
    // letter.
    EXPECT_FALSE(ContainsLetter("12 !? \u0301 ٣"));
    // An empty string has no character, so it has no letter.
    EXPECT_FALSE(ContainsLetter(""));
}

TEST(Unicode, NfcComposesWhatCanonicallyEqualsOneCharacter)
{
    struct Case {
        // Both strings are code points; the loop turns each into UTF-8, so the comparison is
        // between the bytes ToNfc gives and the expected bytes.
        std::u32string in, nfc;
        const char* what;
    };
    const Case cases[] = {
        {U"Cafe\u0301", U"Café", "e and a combining acute"},
        {U"Café", U"Café", "precomposed stays"},
        {U"a\u0323\u0302", U"\u1EAD", "two marks compose in either order..."},
        {U"a\u0302\u0323", U"\u1EAD", "...because canonical order puts the dot below first"},
        {U"\u1EA5\u0323", U"\u1EAD\u0301", "a decomposed letter is reordered and composed anew"},
        {U"a\u0301\u0301", U"\u00E1\u0301", "the second acute is blocked by the first"},
        {U"\u212B", U"\u00C5", "Angstrom sign: a singleton decomposition"},
        {U"\u2126", U"\u03A9", "Ohm sign to Greek Omega"},
        {U"\u0915\u093C", U"\u0915\u093C", "Devanagari qa is excluded from composition"},
        {U"\u0958", U"\u0915\u093C", "so the precomposed qa decomposes"},
        {U"\u0344", U"\u0308\u0301", "a non-starter decomposition"},
        {U"\u1100\u1161\u11A8", U"각", "Hangul jamo L V T compose by arithmetic"},
        {U"\u1100\u1161", U"가", "L V"},
        {U"가\u11A8", U"각", "an LV syllable and a T"},
        {U"각\u11A8", U"각\u11A8", "an LVT syllable takes no second T"},
        {U"\u0301e", U"\u0301e", "a mark before any starter stays"},
        {U"\u0627\u0653", U"\u0622", "Arabic alef with madda"},
        {U"\u0B47\u0B3E", U"\u0B4B", "two starters, adjacent, compose"},
        {U"\u0B47\u0301\u0B3E", U"\u0B47\u0301\u0B3E", "not when a mark stands between"},
        {U"\U0001D15E", U"\U0001D157\U0001D165", "a musical symbol excluded beyond the BMP"},
    };
    for (const Case& c : cases) EXPECT_EQ(ToNfc(Utf8(c.in)), Utf8(c.nfc)) << c.what;
    // ASCII is already in NFC and must come back unchanged.
    EXPECT_EQ(ToNfc("plain ASCII"), "plain ASCII");
    // 0xCC opens a two-byte sequence but nothing follows it, so that byte is replaced while the e
    // before it is kept.
    EXPECT_EQ(ToNfc("e\xCC"), "e\xEF\xBF\xBD");  // a bad byte is U+FFFD
    // Only checks that a version string is reported at all, not its value.
    EXPECT_EQ(UnicodeDataVersion().empty(), false);
}

TEST(Unicode, GraphemeClustersAndUserPerceivedCharacters)
{
    // Each case: the text as its pieces, "|" between them, with UAX #29's
    // rules alone, then with the conjuncts joined.
    struct Case {
        const char* what;
        // Each string writes the expected pieces with '|' between them, so '|' itself cannot occur
        // in the tested text.
        std::u32string clusters, userPerceived;
    };
    const Case cases[] = {
        {"plain letters and a space", U"a|b| |c", U"a|b| |c"},
        {"CR LF is one, other controls stand alone", U"a|\r\n|\t|b|\n|\r", U"a|\r\n|\t|b|\n|\r"},
        {"combining marks stay with their base", U"e\u0301\u0327|x", U"e\u0301\u0327|x"},
        {"Sinhala: a vowel sign stays; after a virama (al-lakuna) Unicode 15.0 breaks",
         U"\u0D9A\u0DCF|\u0D9A\u0DCA|\u0DC2", U"\u0D9A\u0DCF|\u0D9A\u0DCA\u0DC2"},
        {"Sinhala: virama and joiner, the joined form of ya (yansaya)", U"\u0D9A\u0DCA\u200D|\u0DBA",
         U"\u0D9A\u0DCA\u200D\u0DBA"},
        {"the non-joiner is an extension, and nothing joins after it", U"\u0D9A\u0DCA\u200C|\u0DC2",
         U"\u0D9A\u0DCA\u200C|\u0DC2"},
        {"Devanagari: a conjunct of three consonants, then a spacing vowel sign",
         U"\u0938\u094D|\u0924\u094D|\u0930\u0940|\u0915", U"\u0938\u094D\u0924\u094D\u0930\u0940|\u0915"},
        {"a virama before a line break stays alone", U"\u0915\u094D|\n|\u0915", U"\u0915\u094D|\n|\u0915"},
        {"Thai: a prepended vowel and a tone mark", U"\u0E40|\u0E01\u0E48|\u0E32", U"\u0E40|\u0E01\u0E48|\u0E32"},
        {"Hangul jamo and syllables", U"\u1100\u1161\u11A8|\uAC00\u11A8|\uAC01|\u1100",
         U"\u1100\u1161\u11A8|\uAC00\u11A8|\uAC01|\u1100"},
        {"an emoji ZWJ sequence with a skin tone", U"\U0001F469\U0001F3FD\u200D\U0001F4BB|a",
         U"\U0001F469\U0001F3FD\u200D\U0001F4BB|a"},
        {"flags are pairs of regional indicators", U"\U0001F1E9\U0001F1EA|\U0001F1EB\U0001F1F7|\U0001F1EC",
         U"\U0001F1E9\U0001F1EA|\U0001F1EB\U0001F1F7|\U0001F1EC"},
        {"a prepended concession mark (Arabic number sign) joins what follows", U"\u0600\u0661|a", U"\u0600\u0661|a"},
        {"a mark with no base is a cluster of its own", U"\u0301|a", U"\u0301|a"},
    };
    // Splits at each '|' into UTF-8 strings; it starts with one empty piece so that text before
    // the first bar has a slot: "a|b" gives {"a","b"}, and a string with no bar gives a single
    // piece.
    const auto pieces = [](const std::u32string& joined) {
        std::vector<std::string> out(1);
        for (char32_t ch : joined) {
            if (ch == U'|') {
                out.emplace_back();
            } else {
                AppendUtf8(out.back(), ch);
            }
        }
        return out;
    };
    // Copies the views into owned strings so they compare with what `pieces` returns; the views
    // point into `text`, which is still alive while this runs.
    const auto strings = [](const std::vector<std::string_view>& views) {
        return std::vector<std::string>(views.begin(), views.end());
    };
    for (const Case& c : cases) {
        std::string text;
        // The input is the pieces joined back together, so the bars never reach the functions
        // under test.
        for (const std::string& piece : pieces(c.clusters)) text += piece;
        EXPECT_EQ(strings(GraphemeClusters(text)), pieces(c.clusters)) << c.what;
        EXPECT_EQ(strings(UserPerceivedCharacters(text)), pieces(c.userPerceived)) << c.what;
    }
    // Empty input gives no cluster at all, not one empty cluster.
    EXPECT_TRUE(GraphemeClusters("").empty());
    // A bad byte is a character of its own and never swallows its neighbours.
    EXPECT_EQ(strings(UserPerceivedCharacters("a\xFF\xE0\xA4\x95")),
              (std::vector<std::string>{"a", "\xFF", "\xE0\xA4\x95"}));
    // Only U+200C and U+200D count as joiner controls.
    EXPECT_TRUE(IsJoinerControl(U'\u200C') && IsJoinerControl(U'\u200D'));
    // The zero width space and the word joiner are format characters but not joiner controls.
    EXPECT_FALSE(IsJoinerControl(U'\u200B') || IsJoinerControl(U'\u2060'));
}
