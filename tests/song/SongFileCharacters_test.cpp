// No song file holds a control character beyond its line ends and its
// byte-order mark: checked here for every golden file, so that none can be
// committed with one.
#include "../SongFileCharacters.h"
#include "../GoldenFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

TEST(SongFileCharacters, TheCheckFindsEachForbiddenCharacterAndNothingElse)
{
    using namespace std::string_literals;
    const struct {
        std::string file;
        std::optional<std::size_t> first;
    } cases[] = {
        {"#Title=a\tb\r\n---\r\nc\r\n", std::nullopt},
        {"\xEF\xBB\xBF#Title=\u00E9\u2026\u201C\u00A0\u2027\u202A\r\n", std::nullopt},
        {"#Title=\x85\x80\x9F\xC2\x85\xE2\x80\xA8\xEF\xBB\xBF\r\n", std::nullopt},  // ANSI: the page's letters
        {"a\x07", 1},
        {"a\x0B", 1},
        {"a\x0C", 1},
        {"a\x1B", 1},
        {"a\x7F", 1},
        {"a\0"s, 1},
        {"\xEF\xBB\xBF"
         "a\u0085",
         4},
        {"\xEF\xBB\xBF"
         "a\u0080",
         4},
        {"\xEF\xBB\xBF"
         "a\u009F",
         4},
        {"\xEF\xBB\xBF"
         "a\uFEFF",
         4},
        {"\xEF\xBB\xBF"
         "a\u2028",
         4},
        {"\xEF\xBB\xBF"
         "a\u2029",
         4},
        {"\xEF\xBB\xBF"
         "a\x0B",
         4},
        // UTF-8 that is not well formed: a byte no character uses, a
        // sequence cut off (at the end and before ASCII), a surrogate, an
        // overlong form, a continuation byte alone, beyond U+10FFFF.
        {"\xEF\xBB\xBF"
         "a\xFF",
         4},
        {"\xEF\xBB\xBF"
         "a\xE2\x82",
         4},
        {"\xEF\xBB\xBF"
         "a\xE2\x82z",
         4},
        {"\xEF\xBB\xBF"
         "a\xED\xA0\x80",
         4},
        {"\xEF\xBB\xBF"
         "a\xC0\xAF",
         4},
        {"\xEF\xBB\xBF"
         "a\xE0\x80\xAF",
         4},
        {"\xEF\xBB\xBF"
         "\u00E9\xA9",
         5},
        {"\xEF\xBB\xBF"
         "a\xF4\x90\x80\x80",
         4},
        {"\xEF\xBB\xBF"
         "\U0010FFFF\uFFFD\uD7FF\U00010000",
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(FirstForbiddenCharacter(c.file), c.first) << ::testing::PrintToString(c.file);
}

TEST(SongFileCharacters, NoGoldenFileHoldsAForbiddenCharacter)
{
    const fs::path golden = fs::path(TESSALINE_TEST_DATA) / "golden";
    std::size_t checked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(golden)) {
        if (!entry.is_regular_file()) continue;
        ++checked;
        const std::optional<std::size_t> at = FirstForbiddenCharacter(ReadFileBytesAt(entry.path()));
        const std::u8string name = entry.path().u8string();
        EXPECT_EQ(at, std::nullopt) << std::string(name.begin(), name.end()) << " at byte " << at.value_or(0);
    }
    const std::u8string folder = golden.u8string();
    EXPECT_GT(checked, 0u) << "no golden files under " << std::string(folder.begin(), folder.end());
}

}  // namespace
