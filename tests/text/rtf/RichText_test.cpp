#include "text/rtf/RichText.h"

#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

constexpr int kWestern = 1252;
constexpr int kCyrillic = 1251;
constexpr int kCentralEuropean = 1250;

struct Case {
    std::string_view rtf;
    std::string_view plain;
};

void ExpectConversions(std::initializer_list<Case> cases, int codePage = kWestern)
{
    for (const Case& c : cases) {
        EXPECT_EQ(RichTextToPlain(c.rtf, codePage), c.plain) << c.rtf << " on " << codePage;
    }
}

TEST(RichTextToPlain, PassesOtherTextThroughUpToItsFirstNul)
{
    using namespace std::string_literals;
    const Case cases[] = {
        {"Verse 1\r\nAmazing grace \xE4\\par {}", "Verse 1\r\nAmazing grace \xE4\\par {}"},
        {"", ""},
        {" {\\rtf1 x}", " {\\rtf1 x}"},  // the signature must open the text
        {"{\\rt", "{\\rt"},
        {"{\\RTF1 x}", "{\\RTF1 x}"},
    };
    for (const Case& c : cases) EXPECT_EQ(RichTextToPlain(c.rtf, kWestern), c.plain);
    EXPECT_EQ(RichTextToPlain("ab\0cd"s, kWestern), "ab");
    EXPECT_EQ(RichTextToPlain("{\\rtf1 ab\0cd}"s, kWestern), "ab");
    EXPECT_EQ(RichTextToPlain("\0{\\rtf1 ab}"s, kWestern), "");
}

// A NUL ends the text for every reader; the converter says when it cut the
// text short, so that the run can name the song, and when it was only the
// padding some writers leave after the text. Raw bytes in both kinds.
TEST(RichTextConverter, SaysWhenANulCutTheText)
{
    using namespace std::string_literals;
    using Bytes = RichTextConverter::TextBytes;
    const struct {
        std::string text;
        std::string_view plain;
        bool cut;
    } cases[] = {
        {"{\\rtf1 ab\0cd}"s, "ab", true},      // inside the rich text
        {"{\\rtf1 ab\0\0\0"s, "ab", true},     // before its closing brace, padded
        {"{\\rtf1 {\\b ab}\0}"s, "ab", true},  // after an inner group, before the last brace
        {"\0{\\rtf1 ab}"s, "", true},          // before everything
        {"{\\rtf1 ab}\0\0"s, "ab", false},     // padding after the rich text
        {"{\\rtf1 ab}\0junk"s, "ab", false},   // what follows the end was never text
        {"{\\rtf1 a\\'00b}"s, "ab", false},    // an escaped NUL is no raw byte
        {"{\\rtf1 ab"s, "ab", false},          // cut off, but not at a NUL
        {"ab\0cd"s, "ab", true},               // plain text
        {"ab\0\0"s, "ab", false},
        {"ab"s, "ab", false},
    };
    RichTextConverter converter;
    for (const auto& c : cases) {
        EXPECT_EQ(converter.Convert(c.text, kWestern), c.plain) << c.text;
        EXPECT_EQ(converter.LastCutAtNul(), c.cut) << c.text;
        EXPECT_EQ(converter.ConvertToUtf8(c.text, Bytes::Utf8, kWestern), c.plain) << c.text;
        EXPECT_EQ(converter.LastCutAtNul(), c.cut) << c.text;
    }
}

TEST(RichTextToPlain, GivesOneLinePerParagraphWithoutATrailingBreak)
{
    ExpectConversions({
        {"{\\rtf1 a\\par b\\par}", "a\r\nb"},
        {"{\\rtf1 a\\par b}", "a\r\nb"},
        {"{\\rtf1 a\\par\\par b\\par}", "a\r\n\r\nb"},  // an empty paragraph is an empty line
        {"{\\rtf1 a\\par\\par}", "a\r\n"},
        {"{\\rtf1 \\par}", ""},
        {"{\\rtf1 }", ""},
        {"{\\rtf1 a\r\nb\rc\n\\par\r\nd}", "abc\r\nd"},  // CR and LF in the rich text are no text
        {"{\\rtf1 a\\\r\nb}", "a\r\nb"},                 // backslash + line end is \par
        {"{\\rtf1 a\\sect b}", "a\r\nb"},
    });
}

TEST(RichTextToPlain, KeepsTextAcrossGroupsAndDropsFormatting)
{
    ExpectConversions({
        {"{\\rtf1\\ansi\\deff0 {\\b bold}{\\i  it}\\b0 x\\fs24y}", "bold itxy"},
        {"{\\rtf1 \\b  x}", " x"},  // one space delimits, the next is text
        {"{\\rtf1 \\f0,\\fs-5;}", ",;"},
        {"{\\rtf1 \\fntnamaut\\unknownword42 x}", "x"},
        {"{\\rtf1 a}b}", "a"},     // the text ends with the outermost group
        {"{\\rtf1 a{b}c", "abc"},  // missing braces: what is there
        {"{\\rtf1 a}}}}", "a"},
    });
}

TEST(RichTextToPlain, SkipsDestinationsWithoutText)
{
    ExpectConversions({
        {"{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}x}", "x"},
        {"{\\rtf1{\\fonttbl\\f0\\fswiss Helvetica;\\f1 Courier;}x}", "x"},
        {"{\\rtf1{\\colortbl;\\red0\\green0\\blue0;}x}", "x"},
        {"{\\rtf1{\\stylesheet{\\s0 Normal;}{\\s1 Heading;}}x}", "x"},
        {"{\\rtf1{\\info{\\title T}{\\author A}{\\creatim\\yr2024}}x}", "x"},
        {"{\\rtf1{\\pict\\pngblip 89504e470d0a}x}", "x"},
        {"{\\rtf1{\\object\\objemb{\\*\\objclass Word}{\\objdata 0102}{\\result R}}x}", "x"},
        {"{\\rtf1{\\header H}{\\footer F}{\\headerl L}{\\footerf F}x}", "x"},
        {"{\\rtf1 x{\\footnote F}y}", "xy"},
        {"{\\rtf1{\\listtable{\\list{\\listlevel{\\leveltext\\'02\\'00.;}}}}x}", "x"},
        {"{\\rtf1{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody{\\pntxta .}}x}", "x"},
        {"{\\rtf1{\\listtext 1.\\tab}x}", "x"},
        {"{\\rtf1{\\*\\pnseclvl1\\pnucrm\\pnstart1{\\pntxta .}}x}", "x"},
        {"{\\rtf1{\\*\\generator Riched20 10.0;}x}", "x"},
        {"{\\rtf1{\\*\\anythingnew {with}{nested groups}}x}", "x"},
        {"{\\rtf1 x{\\*\\bkmkstart here}y}", "xy"},
        {"{\\rtf1{\\shp{\\*\\shpinst{\\sp{\\sn a}{\\sv b}}{\\shptxt T}}}x}", "x"},
        // Braces inside \bin data count for nothing.
        {"{\\rtf1 a{\\pict\\bin3 }{}}b}", "ab"},
        {"{\\rtf1 a\\bin2 }{b}", "ab"},
        {"{\\rtf1 a\\bin999 xyz", "a"},
        // A destination closes with its group; the text around goes on.
        {"{\\rtf1 a{\\info x}b\\par{\\fonttbl y}c}", "ab\r\nc"},
    });
}

TEST(RichTextToPlain, NeverSkipsTheOutermostGroup)
{
    // A damaged text that puts a destination word or \* directly in the
    // outermost group keeps its text.
    ExpectConversions({
        {"{\\rtf1\\info x\\par y}", "x\r\ny"},
        {"{\\rtf1\\*\\generator x}", "x"},
    });
}

TEST(RichTextToPlain, TurnsSymbolsAndCharacterWordsIntoCharacters)
{
    ExpectConversions({
        {"{\\rtf1 a\\\\b\\{c\\}}", "a\\b{c}"},
        {"{\\rtf1 a\\~b}", "a\xA0"
                           "b"},
        {"{\\rtf1 a\\_b\\-c}", "a-bc"},  // non-breaking hyphen, optional hyphen
        {"{\\rtf1 a\\tab b\\\tc}", "a\tb\tc"},
        {"{\\rtf1 \\emdash\\endash\\lquote\\rquote\\ldblquote\\rdblquote\\bullet}", "\x97\x96\x91\x92\x93\x94\x95"},
        {"{\\rtf1 a\\emspace b\\enspace c\\qmspace d}", "a b c d"},
        {"{\\rtf1 a\\'00b\\u0?c}", "abc"},              // a NUL is no character,
        {"{\\rtf1 a\\'0d\\'0ab\\u13?\\u10?c}", "abc"},  // nor are CR and LF
    });
    ExpectConversions({{"{\\rtf1 \\ldblquote x\\rdblquote\\emdash}", "\x93x\x94\x97"}}, kCyrillic);
}

TEST(RichTextToPlain, HonoursTheUnicodeFallbackCount)
{
    ExpectConversions({
        {"{\\rtf1 \\u8364?x}", "\x80x"},  // \uc1 is the default
        {"{\\rtf1 \\uc0\\u8364 x}", "\x80x"},
        {"{\\rtf1 \\uc1\\u8364\\'80x}", "\x80x"},  // an escape is one fallback character
        {"{\\rtf1 \\uc2\\u8364\\'81\\'82x}", "\x80x"},
        {"{\\rtf1 \\uc2\\u8364 EUx}", "\x80x"},
        {"{\\rtf1 \\uc1\\u8364\\emdash x}", "\x80x"},         // so is a control word
        {"{\\rtf1 {\\uc2\\u8364xx}\\u8364yz}", "\x80\x80z"},  // \uc belongs to its group
        {"{\\rtf1 {\\uc5\\u8364ab}cd}", "\x80"
                                        "cd"},  // a fallback ends at a brace
        {"{\\rtf1 \\uc99999999999999999999\\u65 abc}", "A"},
        {"{\\rtf1 \\uc-3\\u65 bc}", "Abc"},
        {"{\\rtf1 \\u322?\\u1046?}", "l?"},     // best fit: l for l-stroke, none for Zhe
        {"{\\rtf1 \\u-10179X\\u-8704Y}", "?"},  // a surrogate pair is one character
        {"{\\rtf1 \\u-10179Xz}", "?z"},         // a lone half is one "?"
        {"{\\rtf1 \\u-8704Xz}", "?z"},
        {"{\\rtf1 \\u99999999999999 xy}", "?y"},
        {"{\\rtf1 \\u-99999999999999 xy}", "?y"},
    });
    ExpectConversions({{"{\\rtf1 \\u322?\\u1046?}", "l\xC6"}}, kCyrillic);
    ExpectConversions({{"{\\rtf1 \\u322?\\u1046?}", "\xB3?"}}, kCentralEuropean);
}

// The lyrics' bytes: the font's character set decides, else \ansicpg, else
// they are the system page's own bytes.
TEST(RichTextToPlain, ReadsBytesInTheCodePageOfTheRichText)
{
    struct PageCase {
        std::string_view rtf;
        int systemCodePage;
        std::string_view plain;
    };
    const PageCase cases[] = {
        // EasyWorship: \ansi, \fcharset1: bytes unchanged whatever the system page.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\\f0 \\'c6\\'e4\\'b3}", kWestern, "\xC6\xE4\xB3"},
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}\\f0 \\'c6\\'e4\\'b3}", kCyrillic, "\xC6\xE4\xB3"},
        {"{\\rtf1\\ansi \\'c6\\'e4}", kCentralEuropean, "\xC6\xE4"},
        // \ansicpg names the page when the font does not.
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c6\\'e4}", kWestern, "??"},
        {"{\\rtf1\\ansi\\ansicpg1251 \\'c6\\'e4}", kCyrillic, "\xC6\xE4"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'b3\\'f3d\\'9f}", kWestern,
         "l\xF3"
         "dz"},  // l-stroke, o-acute, z-acute
        {"{\\rtf1\\ansi\\ansicpg1252 \\'e4}", kCyrillic, "a"},
        // Literal 8-bit bytes are read like escapes.
        {"{\\rtf1\\ansi\\ansicpg1251 \xC6}", kWestern, "?"},
        // A font's character set decides for its text.
        {std::string_view(
             "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial CYR;}"
             "{\\f2\\fcharset238 Arial CE;}{\\f3\\fcharset1 Arial;}}\\f0\\'e4\\f1\\'e4\\f2\\'b3\\f3\\'e4}"),
         kWestern, "\xE4?l\xE4"},
        {std::string_view(
             "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial CYR;}"
             "{\\f2\\fcharset238 Arial CE;}{\\f3\\fcharset1 Arial;}}\\f0\\'e4\\f1\\'e4\\f2\\'b3\\f3\\'e4}"),
         kCyrillic, "a\xE4la"},
        // A group puts the font back; \plain returns to the default font.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\f0{\\f1\\'c6}\\'c6\\f1\\'c6\\plain\\'c6}",
         kWestern, "?\xC6?\xC6"},
        {"{\\rtf1\\deff1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset204 B;}}\\'c6\\f0\\'c6}", kWestern, "?\xC6"},
        // \cpg in the font table names the page itself.
        {"{\\rtf1{\\fonttbl{\\f0\\cpg1253 A;}}\\f0\\'e1}", kWestern, "?"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset161 A;}}\\f0\\'e1}", 1253, "\xE1"},
        // Symbol bytes pass; pages without a table give "?" per character.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset2 Symbol;}}\\f0 a\\'b7}", kWestern, "a\xB7"},
        {"{\\rtf1\\mac a\\'8ab}", kWestern, "a?b"},
        {"{\\rtf1\\ansicpg437 a\\'84b}", kWestern, "a?b"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset255 Terminal;}}\\f0 a\\'84b}", kWestern, "a?b"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 a\\'82\\'a0b\\'83eb}", kWestern, "a?b?b"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 a\\'c4\\'e3\\'ba\\'c3b\\'c4}", kWestern, "a??b?"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'b1x}", kWestern, "?x"},  // half-width katakana
        // Text in font names never reaches the lyrics, not even as escapes.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'f0\\'e8\\'e0\\'eb;}}x}", kWestern, "x"},
    };
    for (const PageCase& c : cases) {
        EXPECT_EQ(RichTextToPlain(c.rtf, c.systemCodePage), c.plain) << c.rtf << " on " << c.systemCodePage;
    }
}

TEST(RichTextToPlain, MakesLyricLinesOfBreaksTablesFieldsAndHiddenText)
{
    ExpectConversions({
        // A manual line break is a line of its own.
        {"{\\rtf1 a\\line b\\par c}", "a\r\nb\r\nc"},
        // Every cell's text is a line; empty cells and row ends add none.
        {"{\\rtf1 \\trowd\\cellx1000\\cellx2000 \\intbl a\\cell b\\cell\\row"
         "\\trowd\\cellx1000\\cellx2000 \\intbl\\cell c\\cell\\row d\\par}",
         "a\r\nb\r\nc\r\nd"},
        {"{\\rtf1 \\intbl a\\par b\\cell\\row}", "a\r\nb"},
        {"{\\rtf1 \\intbl {\\intbl x\\nestcell\\nestrow}y\\cell\\row}", "x\r\ny"},
        // Page and column breaks end a line that has text.
        {"{\\rtf1 a\\page b\\par\\page c\\column d}", "a\r\nb\r\nc\r\nd"},
        // A field shows its result.
        {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}} end}", "link end"},
        {"{\\rtf1 {\\field{\\fldinst PAGE}{\\fldrslt {\\b 3}}}}", "3"},
        // Hidden text goes, and its paragraph marks with it.
        {"{\\rtf1 a{\\v hidden}b\\par \\v note\\par\\v0 c}", "ab\r\nc"},
        {"{\\rtf1 \\v x\\plain y}", "y"},
        {"{\\rtf1 \\v\\u8364?\\'80\\~\\tab\\line\\v0 z}", "z"},
        {"{\\rtf1 {\\v x}y}", "y"},
    });
}

// EasyWorship's soft line break (Shift+Enter) is \u11?; text pasted from
// elsewhere brings form feeds, NEL and the Unicode separators. Each ends a
// line; other control characters never reach a song, and neither kind makes
// the text less exact, so a song that fits its page stays in it.
TEST(RichTextConverter, EndsLinesAtLineCharactersAndDropsControlCharacters)
{
    using Bytes = RichTextConverter::TextBytes;
    const struct {
        std::string_view text;
        Bytes bytes;
        std::string_view plain;  // Convert in 1252; for UTF-8 bytes, the import run's way to the page
        std::string_view utf8;   // ConvertToUtf8
    } cases[] = {
        // Escaped as \uN, as EasyWorship writes them.
        {"{\\rtf1 a\\u11?b\\line c\\u8232?d\\u12?e\\u8233?f\\u133?g\\par}", Bytes::SystemCodePage,
         "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng", "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng"},
        {"{\\rtf1 a\\u7?b\\u27?c\\u65279?d\\u127?e\\u150?f\\u31?g}", Bytes::SystemCodePage, "abcdefg", "abcdefg"},
        // Raw and \'hh bytes of the page: its 0x85 is "...", a letter.
        {"{\\rtf1 a\x0B"
         "b\x07"
         "c\x1B"
         "d\x7F"
         "e\x0C"
         "f\x85g}",
         Bytes::SystemCodePage, "a\r\nbcde\r\nf\x85g", "a\r\nbcde\r\nf\u2026g"},
        {"{\\rtf1 a\\'0bb\\'07c\\'1bd\\'7fe\\'0cf\\'85g}", Bytes::SystemCodePage, "a\r\nbcde\r\nf\x85g",
         "a\r\nbcde\r\nf\u2026g"},
        // A font of another page, and a page we carry no table for.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 C;}}\\f0 \\'c6\\'0b\\'07\\'e0}", Bytes::SystemCodePage, "?\r\n?",
         "\u0416\r\n\u0430"},
        {"{\\rtf1\\ansicpg437 a\\'0b\\'07b}", Bytes::SystemCodePage, "a\r\nb", "a\r\nb"},
        // A line end closing the text adds no empty line; a dropped
        // character after the last paragraph mark is as if absent.
        {"{\\rtf1 a\\u8232?}", Bytes::SystemCodePage, "a", "a"},
        {"{\\rtf1 a\\par\\u7?\\u65279?}", Bytes::SystemCodePage, "a", "a"},
        // Text that is no rich text keeps its own line breaks.
        {"a\x0B"
         "b\x07"
         "c\r\nd\x85\x1B\r\n",
         Bytes::SystemCodePage, "a\r\nbc\r\nd\x85\r\n", "a\r\nbc\r\nd\u2026\r\n"},
        // EasyWorship 6/7's raw UTF-8, in rich text and plain.
        {"{\\rtf1 Gr\u00FC\u00DF a\u2028"
         "b\u0085"
         "c\uFEFF"
         "d\x1B"
         "e\u2029"
         "f\x0C"
         "g\u0096h\\par}",
         Bytes::Utf8, "Gr\xFC\xDF a\r\nb\r\ncde\r\nf\r\ngh", "Gr\u00FC\u00DF a\r\nb\r\ncde\r\nf\r\ngh"},
        {"a\u2028"
         "b\u0085"
         "c\uFEFF"
         "d\x07"
         "e\r\nf",
         Bytes::Utf8, "a\r\nb\r\ncde\r\nf", "a\r\nb\r\ncde\r\nf"},
    };
    RichTextConverter converter;
    for (const auto& c : cases) {
        if (c.bytes == Bytes::SystemCodePage) {
            EXPECT_EQ(converter.Convert(c.text, kWestern), c.plain) << c.text;
            // The Cyrillic font's letters, which 1252 lacks, are all that make a text inexact.
            EXPECT_EQ(converter.LastWasExact(), c.plain.find('?') == std::string_view::npos) << c.text;
        }
        const std::string& utf8 = converter.ConvertToUtf8(c.text, c.bytes, kWestern);
        EXPECT_EQ(utf8, c.utf8) << c.text;
        // EasyWorship 6/7's text goes to the page when it holds every character.
        if (c.bytes == Bytes::Utf8) {
            EXPECT_EQ(Utf8ToAnsiExact(utf8, kWestern), std::string(c.plain)) << c.text;
        }
    }
}

TEST(RichTextToPlain, GivesBestEffortTextForDamagedInput)
{
    const std::string deep = std::string(100000, '{') + "x" + std::string(100000, '}');
    EXPECT_EQ(RichTextToPlain("{\\rtf1 " + deep + "y}", kWestern), "xy");
    // State changed beyond the stacked depth ends with the group that holds it.
    const std::string hiddenDeep = std::string(5000, '{') + "\\v h" + std::string(5000, '}');
    EXPECT_EQ(RichTextToPlain("{\\rtf1 a" + hiddenDeep + "b}", kWestern), "ab");
    EXPECT_EQ(RichTextToPlain("{\\rtf1 a" + std::string(3000, '{') + "\\v h", kWestern), "a");

    ExpectConversions({
        {"{\\rtf1 a\\'4", "a"},
        {"{\\rtf1 a\\'", "a"},
        {"{\\rtf1 a\\'zz}", "azz"},
        {"{\\rtf1 a\\", "a"},
        {"{\\rtf1 a\\u", "a"},
        {"{\\rtf1 a\\bin", "a"},
        {"{\\rtf1 a\\bin-5 b}", "ab"},
        {"{\\rtf", ""},
        {"{\\rtf1{\\fonttbl{\\f99999999999999\\fcharset204 A;}}\\f99999999999999 \\'c6}", "?"},
        {"{\\rtf1\\ansicpg-1251 \\'c6}", "\xC6"},
        {"{\\rtf1\\ansicpg99999999999 \\'c6}", "?"},
    });
}

TEST(RichTextConverter, ReusesItsBufferAndStartsEachTextAfresh)
{
    RichTextConverter converter;
    const std::string& first =
        converter.Convert("{\\rtf1\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fcharset204 A;}}\\uc2{\\v\\f0 a\\'c6\\par",
                          kWestern);
    EXPECT_EQ(first, "");
    const std::string& second = converter.Convert("{\\rtf1\\ansi \\u8364xy\\'c6\\par}", kWestern);
    EXPECT_EQ(second, "\x80y\xC6");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(converter.Convert("plain", kWestern), "plain");
    EXPECT_EQ(converter.Convert("{\\rtf1 \\u1046?}", kCyrillic), "\xC6");
}

// A lyric that the system page cannot hold goes to a UTF-8 song instead of
// losing its letters: the converter says whether its code page text was
// exact, and gives the same text in UTF-8, every character kept.
TEST(RichTextConverter, SaysWhetherItKeptEveryCharacterAndGivesUtf8)
{
    using Bytes = RichTextConverter::TextBytes;
    const struct {
        std::string_view text;
        Bytes bytes;
        int page;
        bool exact;  // Convert kept every character
        std::string_view utf8;
    } cases[] = {
        // The system page's own bytes, raw and escaped, and \u it holds.
        {"{\\rtf1\\ansi Gr\xFC\\'df\\u8364?e\\par}", Bytes::SystemCodePage, kWestern, true, "Grüß€e"},
        {"plain \xC6", Bytes::SystemCodePage, kCyrillic, true, "plain Ж"},
        // \u beyond the page: a look-alike or "?" in the page, the letter in UTF-8.
        {"{\\rtf1 si\\u281?\\par Ogie\\u324?}", Bytes::SystemCodePage, kWestern, false, "się\r\nOgień"},
        {"{\\rtf1\\uc0 \\u1058\\u1077}", Bytes::SystemCodePage, kWestern, false, "Те"},
        {"{\\rtf1 \\u-10179?\\u-8704?}", Bytes::SystemCodePage, kWestern, false, "\U0001F600"},
        // A font in another page: its bytes are its letters.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 C;}}\\f0 \\'c6\\'e0}", Bytes::SystemCodePage, kWestern, false, "Жа"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset238 E;}}\\f0 \\'e4}", Bytes::SystemCodePage, kWestern, true, "ä"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 M;}}\\f0 \\'82\\'a0}", Bytes::SystemCodePage, kWestern, false, "\u3042"},
        // What no page can give stays lost in UTF-8 too, so it does not count.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset255 T;}}\\f0 \\'84}", Bytes::SystemCodePage, kWestern, true, "?"},
        {"{\\rtf1 \\'81}", Bytes::SystemCodePage, kWestern, true, "\uFFFD"},
        // EasyWorship 6/7 keep the rich text in UTF-8: raw letters are UTF-8,
        // escapes still follow their font, a fallback is skipped whole.
        {"{\\rtf1 B\u00F3g si\u0119\\par \\'e4\\u1046\u0416x}", Bytes::Utf8, kWestern, false, "Bóg się\r\näЖx"},
        {"B\u00F3g \xFF", Bytes::Utf8, kWestern, false, "Bóg \uFFFD"},
    };
    RichTextConverter converter;
    for (const auto& c : cases) {
        if (c.bytes == Bytes::SystemCodePage) {
            converter.Convert(c.text, c.page);
            EXPECT_EQ(converter.LastWasExact(), c.exact) << c.text;
        }
        EXPECT_EQ(converter.ConvertToUtf8(c.text, c.bytes, c.page), c.utf8) << c.text;
    }
    // Each conversion starts afresh: a text that fits after one that did not.
    converter.Convert("{\\rtf1 \\u281?}", kWestern);
    EXPECT_FALSE(converter.LastWasExact());
    converter.Convert("{\\rtf1 \\u228?}", kWestern);
    EXPECT_TRUE(converter.LastWasExact());
}

// Japanese, Chinese and Korean lyrics: a lead byte and its trail byte are
// one character, whether the font, \\ansicpg or the system page names the
// page; the code page text has its best fit, the UTF-8 text the character.
// Bytes that name no character are lost in both, and said to be.
TEST(RichTextConverter, ReadsDoubleBytePagesACharacterAtATime)
{
    using Bytes = RichTextConverter::TextBytes;
    const struct {
        std::string_view rtf;
        int page;
        std::string_view plain;  // Convert
        bool exact;
        std::string_view utf8;  // ConvertToUtf8
        bool lost;              // LastLostCharacters after Convert and after ConvertToUtf8
        bool lostInUtf8;
    } cases[] = {
        // Korean (\fcharset129), as EasyWorship 2009 wrote it on a Korean system.
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil\\fcharset129 Gulim;}}\\f0 \\'c1\\'d6 \\'b4\\'d4\\par \\'b0\\'a1}",
         kWestern, "? ?\r\n?", false, "\uC8FC \uB2D8\r\n\uAC00", false, false},
        {"{\\rtf1\\ansi\\ansicpg949 \\'c1\\'d6 A}", kWestern, "? A", false, "\uC8FC A", false, false},
        // Japanese (\fcharset128): half-width katakana stand alone, and a trail
        // byte may be ASCII ("e" after \\'83 is \u30C6).
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0\\'b1x\\'83e}", kWestern, "??x?", false,
         "\u3042\uFF71x\u30C6", false, false},
        // Simplified (\fcharset134) and Traditional (\fcharset136) Chinese.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c4\\'e3\\'ba\\'c3}", kWestern, "??", false,
         "\u4F60\u597D", false, false},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4\\'a4\\'e5}", kCyrillic, "??", false,
         "\u4E2D\u6587", false, false},
        // A lead byte whose line ends, and a pair the page leaves undefined.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset129 G;}}\\f0 \\'b0\\par x\\'b0\\'5b}", kWestern, "?\r\nx?", true,
         "\uFFFD\r\nx\uFFFD", true, true},
        // The system page double-byte: its own pairs, escaped or raw, are
        // copied in Convert and read whole in UTF-8; \\uN has no exact form.
        {"{\\rtf1\\ansi \\'c1\\'d6 \xB0\xA1}", 949, "\xC1\xD6 \xB0\xA1", true, "\uC8FC \uAC00", false, false},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset129 G;}}\\f0 \\'c1\\'d6}", 949, "\xC1\xD6", true, "\uC8FC", false, false},
        {"{\\rtf1\\ansi \\u44032?}", 949, "?", false, "\uAC00", false, false},
        {"\xC1\xD6\xB0", 949, "\xC1\xD6?", true, "\uC8FC\uFFFD", true, true},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset129 G;}}\\f0 \\'b0\\'a1}", 932, "?", false, "\uAC00", false, false},
        // Pages without a table: "?" in both, and lost.
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset255 Terminal;}}\\f0 a\\'84b}", kWestern, "a?b", true, "a?b", true, true},
        {"{\\rtf1\\mac \\'8a}", kWestern, "?", true, "?", true, true},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset130 Johab;}}\\f0 \\'88\\'61z}", kWestern, "?z", true, "?z", true, true},
        // The system page's undefined byte is copied as it stands, but
        // cannot be read into UTF-8.
        {"{\\rtf1 \\'81}", kWestern, "\x81", true, "\uFFFD", false, true},
    };
    RichTextConverter converter;
    for (const auto& c : cases) {
        EXPECT_EQ(converter.Convert(c.rtf, c.page), c.plain) << c.rtf << " on " << c.page;
        EXPECT_EQ(converter.LastWasExact(), c.exact) << c.rtf << " on " << c.page;
        EXPECT_EQ(converter.LastLostCharacters(), c.lost) << c.rtf << " on " << c.page;
        EXPECT_EQ(converter.ConvertToUtf8(c.rtf, Bytes::SystemCodePage, c.page), c.utf8) << c.rtf << " on " << c.page;
        EXPECT_EQ(converter.LastLostCharacters(), c.lostInUtf8) << c.rtf << " on " << c.page;
    }
}

}  // namespace
