#include "text/ControlCharacters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(ControlCharacters, EachCharacterHasItsRole)
{
    using enum CharacterRole;
    const struct {
        char32_t ch;
        CharacterRole role;
    } cases[] = {
        {U'\0', EndsText},   {U'\t', Kept},     {U'\n', LineBreak}, {U'\r', LineBreak}, {0x0B, EndsLine},
        {0x0C, EndsLine},    {0x07, Dropped},   {0x1B, Dropped},    {0x1F, Dropped},    {U' ', Kept},
        {U'~', Kept},        {0x7F, Dropped},   {0x80, Dropped},    {0x85, EndsLine},   {0x9F, Dropped},
        {0xA0, Kept},        {0x2027, Kept},    {0x2028, EndsLine}, {0x2029, EndsLine}, {0x202A, Kept},
        {0xFEFF, Dropped},   {0xFFFD, Kept},    {0x10FFFF, Kept},   {U'\u00E4', Kept},
    };
    for (const auto& c : cases) EXPECT_EQ(RoleOfCharacter(c.ch), c.role) << std::hex << static_cast<uint32_t>(c.ch);
}

// The run scan is the fast path of the converter and the writer: it must
// stop at every character that is not kept, and at nothing else.
TEST(ControlCharacters, KeptRunsStopAtTheFirstCharacterThatIsNotKept)
{
    constexpr std::size_t kWhole = std::string_view::npos;
    const struct {
        std::string_view text;
        std::size_t codePage, utf8;  // kWhole: the whole text is kept
    } cases[] = {
        {"", kWhole, kWhole},
        {"Gro\xDF\t\x85\x9F\xA0\xFF", kWhole, kWhole},  // a page's bytes above 0x7F are its letters
        {"ab\x0B", 2, 2},
        {"ab\x7F", 2, 2},
        {"a\r\nb", 1, 1},
        {"\x01", 0, 0},
        {"\u00E9\u201C\u2013\u20AC\u00A0\uFEFE\uFFFD", kWhole, kWhole},  // letters that share the lead bytes
        {"ab\u0085", kWhole, 2},
        {"ab\u0080", kWhole, 2},
        {"ab\u009F", kWhole, 2},
        {"ab\u2028", kWhole, 2},
        {"ab\u2029c", kWhole, 2},
        {"ab\uFEFF", kWhole, 2},
        {"\xE2\x80", kWhole, kWhole},  // cut short: no character
        {"\xC2", kWhole, kWhole},
        {"\xEF\xBB", kWhole, kWhole},
    };
    for (const auto& c : cases) {
        const auto expect = [&](std::size_t want) { return want == kWhole ? c.text.size() : want; };
        EXPECT_EQ(KeptRunLength(c.text, TextForm::CodePage), expect(c.codePage)) << ::testing::PrintToString(c.text);
        EXPECT_EQ(KeptRunLength(c.text, TextForm::Utf8), expect(c.utf8)) << ::testing::PrintToString(c.text);
    }
}

TEST(ControlCharacters, ALineEndInAValueIsASpaceAndADroppedCharacterNothing)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        TextForm form;
        std::string line;
    } cases[] = {
        {"Ann\r\nBob\rCid\nDan", TextForm::CodePage, "Ann Bob Cid Dan"},
        {"a\n\rb", TextForm::CodePage, "a  b"},
        {"a\x0B" "b\x0C" "c\x07" "d\x1B" "e\x7F" "f\tg", TextForm::CodePage, "a b cdef\tg"},
        {"\xA9 \x85\x80", TextForm::CodePage, "\xA9 \x85\x80"},
        {"a\0b"s, TextForm::CodePage, "a"},
        {"\u00A9 a\u2028b\u2029c\u0085d\uFEFFe\u0096f\x07g", TextForm::Utf8, "\u00A9 a b c def" "g"},
        {"a\0b"s, TextForm::Utf8, "a"},
        // Broken UTF-8 around a dropped character never joins into a new one.
        {"\xE2\x80\x07\xA8x\xC2\x01\x85\x80y\xE2\x80\xA8", TextForm::Utf8, "\xE2\x80x\xC2y "},
    };
    for (const auto& c : cases) EXPECT_EQ(OnOneLine(c.text, c.form), c.line) << ::testing::PrintToString(c.text);
}

}  // namespace
