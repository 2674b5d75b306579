// A library's text as listings and reports print it: one line, every
// control visible, and the escapes unambiguous.
#include "text/PrintableText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintableText, ShowsEveryControlAsAVisibleEscape)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"Amazing Grace", "Amazing Grace"},
        {"", ""},
        {"a\rb", "a\\rb"},
        {"a\nb", "a\\nb"},
        {"a\r\nb", "a\\r\\nb"},
        {"a\tb", "a\\tb"},
        {"a\\b", "a\\\\b"},
        {"\\x1b", "\\\\x1b"},  // typed, not an escape: reads back apart from one
        {"a\0b"s, "a\\x00b"},
        {"a\x1b[31mb", "a\\x1b[31mb"},
        {"a\x07\x0B\x0C\x1F", "a\\x07\\x0b\\x0c\\x1f"},
        {"a\x7F", "a\\x7f"},
        {"a\u0080\u0085\u009F", "a\\x80\\x85\\x9f"},  // C1 controls
        {"a\u2028b\u2029c", "a\\u2028b\\u2029c"},     // they end lines too
        {"a\xFF\xC0\xAF", "a\\xff\\xc0\\xaf"},        // no UTF-8
        {"Gr\u00FC\u00DF Gott \u00A0\u0422\uFFFD\U0001F600", "Gr\u00FC\u00DF Gott \u00A0\u0422\uFFFD\U0001F600"},
        {" spaces kept ", " spaces kept "},
    };
    for (const auto& c : cases) EXPECT_EQ(PrintableText(c.text), c.shown) << ::testing::PrintToString(c.text);
}

}  // namespace
