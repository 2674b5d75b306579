// Which page a library is read in, and what the user is told of it.
#include "app/CodePageChoice.h"

#include "text/CodePage.h"
#include "text/CodePageNames.h"

#include <gtest/gtest.h>

#include <algorithm>

// Each case traces the order: with option 0, system 437 and declared 1250 the page is 1250 from
// the library, because a system page the program cannot read counts as none.
TEST(CodePageChoice, TheOptionWinsThenTheSystemThenTheLibraryThen1252)
{
    struct Case {
        // Zero means that source gives no page; -5, 437 and 10000 fall through the same way.
        int option, system, declared;
        int page;
        CodePageReason reason;
    };
    const Case cases[] = {
        {1252, 1251, 1250, 1252, CodePageReason::Option},  // --code-page always wins
        {1250, 0, 0, 1250, CodePageReason::Option},
        {0, 1251, 1250, 1251, CodePageReason::System},  // a system page beats the library's
        {0, 1252, 0, 1252, CodePageReason::System},
        {0, 0, 1250, 1250, CodePageReason::Library},  // no system page: the library decides
        {0, 0, 874, 874, CodePageReason::Library},
        {0, 0, 0, 1252, CodePageReason::Default},
        // A page the program cannot read counts as none.
        {0, 0, 437, 1252, CodePageReason::Default},
        {0, 0, 10000, 1252, CodePageReason::Default},
        {0, 437, 1250, 1250, CodePageReason::Library},
        {0, 0, -5, 1252, CodePageReason::Default},
    };
    for (const Case& c : cases) {
        const CodePageChoice choice = ChooseCodePage(c.option, c.system, c.declared);
        // The streamed inputs name the failing case, which the loop alone would not show.
        EXPECT_EQ(choice.page, c.page) << c.option << ' ' << c.system << ' ' << c.declared;
        EXPECT_EQ(choice.reason, c.reason) << c.option << ' ' << c.system << ' ' << c.declared;
    }
}

// Only the Library and Default texts say what the other sources lacked.
TEST(CodePageChoice, TheTextNamesThePageAndWhy)
{
    EXPECT_EQ(CodePageUsedText({1250, CodePageReason::Library}),
              "Read in Windows-1250 (Central European), the page this library's songs declare; the system has none of "
              "its own.");
    EXPECT_EQ(CodePageUsedText({1251, CodePageReason::System}), "Read in Windows-1251 (Cyrillic), the system's page.");
    EXPECT_EQ(CodePageUsedText({1253, CodePageReason::Option}),
              "Read in Windows-1253 (Greek), chosen with --code-page.");
    EXPECT_EQ(CodePageUsedText({1255, CodePageReason::Chosen}), "Read in Windows-1255 (Hebrew), chosen in the window.");
    EXPECT_EQ(CodePageUsedText({1252, CodePageReason::Default}),
              "Read in Windows-1252 (Western European): the system has no page of its own and the library's songs "
              "declare none.");
}

TEST(CodePageNames, EveryChoosablePageHasANameAndIsOneTheProgramReads)
{
    const std::vector<int> pages = ChoosableCodePages();
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.front(), 1252) << "the Western page heads the chooser";
    // The same set as --code-page takes.
    for (int page = 0; page <= 65535; ++page) {
        // This checks that every page IsSupportedCodePage accepts is in the chooser; the loop
        // below checks the other direction through IsReadableCodePage instead.
        if (IsSupportedCodePage(page)) {
            EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
        }
    }
    for (int page : pages) {
        EXPECT_TRUE(IsReadableCodePage(page)) << page;
        // A name with " (" has a description after the number, as "Windows-1250 (Central
        // European)" does.
        EXPECT_NE(CodePageName(page).find(" ("), std::string::npos) << page;
    }
    EXPECT_EQ(CodePageName(1250), "Windows-1250 (Central European)");
    EXPECT_EQ(CodePageName(874), "Windows-874 (Thai)");
    EXPECT_EQ(CodePageName(949), "Windows-949 (Korean)");
    EXPECT_EQ(CodePageName(950), "Windows-950 (Chinese Traditional)");
    // 437 is not a page the program reads (it falls back to 1252 above), and its name carries no
    // description in brackets.
    EXPECT_EQ(CodePageName(437), "Windows-437");
}
