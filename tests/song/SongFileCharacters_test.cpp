// No song file holds a control character beyond its line ends and its
// byte-order mark: checked here for every golden file, so that none can be
// committed with one.
#include "../GoldenFiles.h"
#include "../SongFileCharacters.h"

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
        {"\xEF\xBB\xBF" "a\u0085", 4},
        {"\xEF\xBB\xBF" "a\u0080", 4},
        {"\xEF\xBB\xBF" "a\u009F", 4},
        {"\xEF\xBB\xBF" "a\uFEFF", 4},
        {"\xEF\xBB\xBF" "a\u2028", 4},
        {"\xEF\xBB\xBF" "a\u2029", 4},
        {"\xEF\xBB\xBF" "a\x0B", 4},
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
