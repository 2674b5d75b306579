/*
 * Tests two helpers that cut text out of a string in place and leave only the remainder in it.
 * CutText takes a slice by a 1-based start and a count. FetchBefore takes everything before a
 * delimiter.
 */
#include "util/DUtil.h"

#include <gtest/gtest.h>

TEST(CutText, ReturnsAndRemovesTheSlice)
{
    struct Case {
        std::string source;
        int start, count;
        std::string slice, rest;
    };
    // Worked example: "abcdef" from 3 with count 2 gives "cd" and leaves "abef". A count that
    // reaches past the end is trimmed to the end, so 5,10 gives "ef" and leaves "abcd".
    const Case cases[] = {
        {"abcdef", 1, 3, "abc", "def"},
        {"abcdef", 3, 2, "cd", "abef"},
        {"abcdef", 5, 10, "ef", "abcd"},  // count beyond the end
        {"abcdef", 7, 1, "", "abcdef"},   // start past the end
        {"abcdef", 2, 0, "", "abcdef"},
        {"abcdef", 0, 2, "ab", "cdef"},   // start below 1 counts as 1
        {"abcdef", 2, -1, "", "abcdef"},  // negative count is nothing
        {"", 1, 1, "", ""},
    };
    for (const Case& c : cases) {
        // The case's source is copied into a local because CutText changes its argument, and the
        // second check reads what it left behind.
        std::string source = c.source;
        EXPECT_EQ(CutText(source, c.start, c.count), c.slice) << c.source << " " << c.start << "," << c.count;
        EXPECT_EQ(source, c.rest) << c.source << " " << c.start << "," << c.count;
    }
}

TEST(FetchBefore, SplitsAtTheFirstDelimiter)
{
    struct Case {
        std::string source;
        std::string head, rest;
    };
    // Only the first '-' splits, so "a--b" gives "a" and keeps "-b". The delimiter itself lands on
    // neither side.
    const Case cases[] = {
        {"C-Dur", "C", "Dur"}, {"a--b", "a", "-b"},
        {"-moll", "", "moll"}, {"Cis", "Cis", ""},  // no delimiter: everything, and the source empties
        {"D-", "D", ""},       {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string source = c.source;
        EXPECT_EQ(FetchBefore(source, '-'), c.head) << c.source;
        EXPECT_EQ(source, c.rest) << c.source;
    }
}
