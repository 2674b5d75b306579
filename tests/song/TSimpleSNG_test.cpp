#include "song/CreateSngUnit.h"
#include "song/SlideForm.h"

#include "../TempFolder.h"
#include "compat/SysUtils.h"
#include "text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using Lines = std::vector<std::string>;

class SongWriter : public ::testing::Test {};

TEST_F(SongWriter, SplitsTextAtEveryKindOfLineBreak)
{
    struct Case {
        std::string text;
        Lines lines;
    };
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb", {"a", "b"}},
        {"a\rb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},  // LF CR is two breaks
        {"a\r\n", {"a"}},            // a final break adds no empty line
        {"a\r\n\r\n", {"a", ""}},
        {"\n", {""}},
        {"\r\n\r\nx", {"", "", "x"}},
        {std::string("a\nb\0c\nd", 7), {"a", "b"}},  // the text ends at its first NUL
        {std::string("\0a", 2), {}},
    };
    for (const Case& c : cases) {
        TSimpleSNG song;
        song.Lines = {"old"};
        song.SetLinesText(c.text);
        EXPECT_EQ(song.Lines, c.lines) << ::testing::PrintToString(c.text);
    }
}

TEST_F(SongWriter, TidiesIntoSlides)
{
    struct Case {
        Lines before, after;
    };
    const Case cases[] = {
        {{"a", "", "", "b", "   ", "c"}, {"a", "---", "b", "---", "c"}},
        {{"", " \t", "a", "b", "", "\x01"}, {"a", "b"}},        // blank ends go
        {{"a  \t", "  b "}, {"a", "  b"}},                      // leading whitespace stays
        {{"a", "", "---", "", "---", "b"}, {"a", "---", "b"}},  // existing separators collapse
        {{"---", "---", "a"}, {"---", "a"}},
        {{"a", "--- ", "b"}, {"a", "---", "b"}},   // separator after trimming
        {{"a", "----", "b"}, {"a", "----", "b"}},  // only exactly "---" counts
        {{"", "  ", ""}, {}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        TSimpleSNG song;
        song.Lines = c.before;
        song.Tidy();
        EXPECT_EQ(song.Lines, c.after) << ::testing::PrintToString(c.before);
    }
}

// The slide form as it was first written, one erase at the front per blank
// line: the reference for what Tidy gives on any input.
Lines TidyAsFirstWritten(Lines lines)
{
    const auto isBlankChar = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto isBlank = [&](const std::string& l) { return std::all_of(l.begin(), l.end(), isBlankChar); };
    while (!lines.empty() && isBlank(lines.front())) lines.erase(lines.begin());
    while (!lines.empty() && isBlank(lines.back())) lines.pop_back();
    for (std::string& line : lines) {
        while (!line.empty() && isBlankChar(line.back())) line.pop_back();
        if (line.empty()) line = "---";
    }
    lines.erase(std::unique(lines.begin(), lines.end(),
                            [](const std::string& a, const std::string& b) { return a == "---" && b == "---"; }),
                lines.end());
    return lines;
}

TEST_F(SongWriter, TidyGivesWhatItAlwaysGaveOnAnyMixOfLines)
{
    const std::string pieces[] = {"", " ", "\t", "\x01", "---", "--- ", "----", "a", "a ", " a", "\r"};
    std::mt19937 random(14);
    for (int round = 0; round < 5000; ++round) {
        Lines lines(random() % 12);
        for (std::string& line : lines)
            for (unsigned n = random() % 3; n > 0; --n) line += pieces[random() % std::size(pieces)];
        TSimpleSNG song;
        song.Lines = lines;
        song.Tidy();
        ASSERT_EQ(song.Lines, TidyAsFirstWritten(lines)) << ::testing::PrintToString(lines);
    }
}

// A line that counts how often it is scanned (begin()) and moved or copied
// into another element: the work of the slide form, counted instead of timed.
struct CountedLine {
    static inline size_t scans = 0, transfers = 0;
    std::string text;

    CountedLine(std::string t) : text(std::move(t)) {}
    CountedLine(const CountedLine& o) : text(o.text) { ++transfers; }
    CountedLine(CountedLine&& o) noexcept : text(std::move(o.text)) { ++transfers; }
    CountedLine& operator=(const CountedLine& o)
    {
        text = o.text;
        ++transfers;
        return *this;
    }
    CountedLine& operator=(CountedLine&& o) noexcept
    {
        text = std::move(o.text);
        ++transfers;
        return *this;
    }
    CountedLine& operator=(const char* t)
    {
        text = t;
        return *this;
    }
    bool operator==(const char* t) const { return text == t; }

    auto begin() const
    {
        ++scans;
        return text.begin();
    }
    auto end() const { return text.end(); }
    bool empty() const { return text.empty(); }
    char back() const { return text.back(); }
    void pop_back() { text.pop_back(); }
};

TEST_F(SongWriter, TidyWorkGrowsWithTheLinesNotWithTheirSquare)
{
    // Lyrics that start and end with 100,000 blank lines, and blank runs
    // between: an erase at the front per blank line would move the lines
    // about 5 billion times.
    constexpr size_t kBlankRun = 100'000;
    std::vector<CountedLine> lines;
    lines.reserve(2 * kBlankRun + 1'000);
    for (size_t i = 0; i < kBlankRun; ++i) lines.emplace_back(" ");
    for (int i = 0; i < 250; ++i) {
        lines.emplace_back("line");
        lines.emplace_back("  ");
        lines.emplace_back("");
        lines.emplace_back("---");
    }
    for (size_t i = 0; i < kBlankRun; ++i) lines.emplace_back("\t");
    const size_t count = lines.size();

    CountedLine::scans = CountedLine::transfers = 0;
    slide_form::Tidy(lines);
    EXPECT_LE(CountedLine::transfers, count);
    EXPECT_LE(CountedLine::scans, 2 * count);

    ASSERT_EQ(lines.size(), 500u);  // "line", "---", ... "line", "---"
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].text, i % 2 == 0 ? "line" : "---") << i;
}

// Folding empty lines before the lines are read gives the same slides,
// whatever surrounds the empty lines, and lyrics of nothing but paragraph
// marks fold to almost nothing.
TEST(SlideForm, FoldingEmptyLinesKeepsEverySlide)
{
    const std::string texts[] = {
        "A\r\n\r\n\r\n\r\nB",
        "\r\n\r\n\r\nA\r\nB\r\n\r\n\r\n",
        "A\r\n  \r\n\r\n\r\n---\r\n\r\nB",
        "A\r\r\n\r\n\r\nB\n\n\nC\r\rD",
        "A\r\n\r\n\u2028\r\n\r\nB",
        "\r\n",
        "",
    };
    for (const std::string& text : texts) {
        TSimpleSNG whole, folded;
        whole.SetLinesText(text);
        whole.Tidy();
        std::string fewer = text;
        slide_form::FoldEmptyLines(fewer);
        folded.SetLinesText(fewer);
        folded.Tidy();
        EXPECT_EQ(folded.Lines, whole.Lines) << '"' << text << '"';
    }
    std::string paragraphs = "Verse\r\n";
    for (int i = 0; i < 100'000; ++i) paragraphs += "\r\n";
    paragraphs += "End\r\n";
    slide_form::FoldEmptyLines(paragraphs);
    EXPECT_EQ(paragraphs, "Verse\r\n\r\nEnd\r\n");
}

TEST_F(SongWriter, KeepsOneHeaderLinePerKeyInInsertionOrder)
{
    TSimpleSNG song;
    song.SetTitle("First");
    song.SetAuthor("Someone");
    song.SetCopyright("1990");
    song.SetTitle("Second");                 // replaced in place
    song.SetHeaderValue("#AUTHOR", "Else");  // keys match without regard to case
    song.SetMelody("");                      // empty for an unset key adds nothing
    EXPECT_EQ(song.Header, (Lines{"#Title=Second", "#AUTHOR=Else", "#(c)=1990"}));

    song.SetHeaderValue("#title", "");  // empty removes
    EXPECT_EQ(song.Header, (Lines{"#AUTHOR=Else", "#(c)=1990"}));
    EXPECT_EQ(song.GetHeaderValue("#author"), "Else");
    EXPECT_EQ(song.GetHeaderValue("#Title"), "");

    song.Header.push_back("#\xC4rger=x");  // 1252 folds umlauts too
    EXPECT_EQ(song.GetHeaderValue("#\xE4RGER"), "x");
}

TEST_F(SongWriter, EverySetterWritesItsKey)
{
    TSimpleSNG song;
    using Setter = void (TSimpleSNG::*)(const std::string&);
    const std::pair<Setter, std::string> setters[] = {
        {&TSimpleSNG::SetTitle, "#Title"},
        {&TSimpleSNG::SetOTitle, "#OTitle"},
        {&TSimpleSNG::SetAuthor, "#Author"},
        {&TSimpleSNG::SetMelody, "#Melody"},
        {&TSimpleSNG::SetTranslation, "#Translation"},
        {&TSimpleSNG::SetNatCopyright, "#NatCopyright"},
        {&TSimpleSNG::SetCopyright, "#(c)"},
        {&TSimpleSNG::SetKeywords, "#Keywords"},
        {&TSimpleSNG::SetBible, "#Bible"},
        {&TSimpleSNG::SetSongBook, "#SongBook"},
        {&TSimpleSNG::SetCCLI, "#CCLI"},
        {&TSimpleSNG::SetQuickFind, "#QuickFind"},
        {&TSimpleSNG::SetEditor, "#Editor"},
    };
    Lines expected;
    for (const auto& [setter, key] : setters) {
        (song.*setter)(" v=1 ");  // values are stored exactly as given
        expected.push_back(key + "= v=1 ");
    }
    EXPECT_EQ(song.Header, expected);
    for (const auto& [setter, key] : setters) EXPECT_EQ(song.GetHeaderValue(key), " v=1 ");
}

TEST_F(SongWriter, LineBreaksInAValueBecomeSpacesSoTheValueStaysOnItsLine)
{
    struct Case {
        std::string value, stored;
    };
    const Case cases[] = {
        {"\xA9 2002 Thankyou Music\r\nCCLI 3798438", "\xA9 2002 Thankyou Music CCLI 3798438"},
        {"Verse\r\n---\r\nNot a lyric", "Verse --- Not a lyric"},
        {"a\rb\nc", "a b c"},
        {"a\n\rb", "a  b"},  // LF CR is two breaks
        {"a\r\n\r\nb", "a  b"},
        {"a\r\n", "a "},
        {"\n", " "},
    };
    for (const Case& c : cases) {
        TSimpleSNG song;
        song.SetTitle("old");
        song.SetAuthor(c.value);  // appended
        song.SetTitle(c.value);   // replaced in place
        EXPECT_EQ(song.Header, (Lines{"#Title=" + c.stored, "#Author=" + c.stored}))
            << ::testing::PrintToString(c.value);
    }
}

// The writer's own guard: whatever path a text took, the characters that end
// a line end it (a space in a header value) and the other control
// characters never reach the file. A code page's bytes 0x80-0x9F are its
// letters; in UTF-8 the same numbers are C1 controls.
TEST_F(SongWriter, ControlCharactersEndLinesOrGoInBothEncodings)
{
    using namespace std::string_literals;
    using Encoding = TSimpleSNG::TextEncoding;
    struct Case {
        Encoding encoding;
        std::string text;
        Lines lines;
        std::string value;
    };
    const Case cases[] = {
        {Encoding::Ansi,
         "a\x0B"
         "b\x0C"
         "c\x07"
         "d\x1B"
         "e\x7F"
         "f\tg\x85\x80\x9F",
         {"a", "b", "cdef\tg\x85\x80\x9F"},
         "a b cdef\tg\x85\x80\x9F"},
        {Encoding::Ansi, "a\r\n\x01\r\nb\x0B", {"a", "", "b"}, "a  b "},  // a dropped character leaves its line empty
        {Encoding::Ansi, "\xC2\x85\xE2\x80\xA8", {"\xC2\x85\xE2\x80\xA8"}, "\xC2\x85\xE2\x80\xA8"},
        {Encoding::Ansi, "a\x0B\0b"s, {"a"}, "a "},
        {Encoding::Utf8,
         "Gr\u00FC\u00DF\u2028"
         "b\u2029"
         "c\u0085"
         "d\uFEFF"
         "e\u0096"
         "f\x07g\u201Ch\u00A0",
         {"Gr\u00FC\u00DF", "b", "c", "defg\u201Ch\u00A0"},
         "Gr\u00FC\u00DF b c defg\u201Ch\u00A0"},
        {Encoding::Utf8, "\u2028\u2028x\r\n", {"", "", "x"}, "  x "},
        {Encoding::Utf8, "\u0080\u009F\x7F\uFEFF", {}, ""},
    };
    for (const Case& c : cases) {
        TSimpleSNG song;
        song.Encoding = c.encoding;
        song.SetLinesText(c.text);
        EXPECT_EQ(song.Lines, c.lines) << ::testing::PrintToString(c.text);
        song.SetTitle(c.text);
        song.SetCopyright("old");
        song.SetCopyright(c.text);
        const Lines header = c.value.empty() ? Lines{} : Lines{"#Title=" + c.value, "#(c)=" + c.value};
        EXPECT_EQ(song.Header, header) << ::testing::PrintToString(c.text);
    }
}

TEST_F(SongWriter, GetTitleFallsBackToTheOldSpellingAndMovesIt)
{
    TSimpleSNG song;
    song.Header = {"#Titel=Alt", "#Author=A"};
    EXPECT_EQ(song.GetTitle(), "Alt");
    EXPECT_EQ(song.Header, (Lines{"#Author=A", "#Title=Alt"}));

    TSimpleSNG both;
    both.Header = {"#Titel=Alt", "#Title=Neu"};
    EXPECT_EQ(both.GetTitle(), "Neu");
    EXPECT_EQ(both.Header, (Lines{"#Titel=Alt", "#Title=Neu"}));

    TSimpleSNG none;
    EXPECT_EQ(none.GetTitle(), "");
    EXPECT_TRUE(none.Header.empty());
}

TEST_F(SongWriter, SavesHeaderSeparatorAndLinesWithCrLfAndNoBom)
{
    TempFolder folder;
    TSimpleSNG song;
    song.SetTitle("Gro\xDF");
    song.SetAuthor("Ann  ");
    song.SetCopyright("(c) 1999");
    song.SetEditor("Tessaline 1.0");
    song.SetLinesText("Verse 1\r\nLine \xF8\r\n\r\nChorus\r\n");
    song.Tidy();
    const std::string path = folder / "out.sng";
    song.SaveToFile(path);
    EXPECT_EQ(ReadFileBytes(path),
              "#Title=Gro\xDF\r\n#Author=Ann  \r\n#(c)=(c) 1999\r\n#Editor=Tessaline 1.0\r\n---\r\n"
              "Verse 1\r\nLine \xF8\r\n---\r\nChorus\r\n");

    TSimpleSNG empty;
    empty.SaveToFile(path);  // replaces, and an empty song is just "---"
    EXPECT_EQ(ReadFileBytes(path), "---\r\n");
}
