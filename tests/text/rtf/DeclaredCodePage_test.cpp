// The page a song's rich text declares, read from its header.
#include "text/rtf/DeclaredCodePage.h"

#include <gtest/gtest.h>

#include <string>

TEST(DeclaredCodePage, AFontsCharacterSetOutranksTheDocumentsPage)
{
    struct Case {
        const char* what;
        std::string rtf;
        // The expected page; 0 means the header declares none.
        int page;
    };
    // Each case is checked on its own, so order within the array carries no meaning; the damaged
    // header shows that \ansicpg is still found without a \rtf signature.
    const Case cases[] = {
        {"a Romanian song saved on a Western PC",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}\\f0 Slav\\'e3}", 1250},
        {"only the document's page", "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 Arial;}}x}",
         1250},
        {"\\fcharset1 declares nothing either",
         "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset1 Arial;}{\\f1\\fcharset0 Tahoma;}}x}", 1251},
        {"the first font that names a page",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}{\\f2\\fcharset161 "
         "Arial;}}x}",
         1251},
        {"Symbol, OEM and Mac fonts are passed over",
         "{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset2 Symbol;}{\\f1\\fcharset255 Terminal;}{\\f2\\fcharset77 "
         "Geneva;}}x}",
         1253},
        {"a double-byte font", "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset129 Gulim;}}x}", 949},
        {"fonts in their own groups and a space between them",
         "{\\rtf1\\ansi {\\fonttbl {\\f0\\fnil Arial;} {\\f1\\fnil\\fcharset222 Tahoma;}}x}", 874},
        {"nothing declared", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}Hello}", 0},
        {"plain text", "Amazing grace", 0},
        {"empty", "", 0},
        {"a page without its number", "{\\rtf1\\ansi\\ansicpg\\deff0 x}", 0},
        {"a damaged header", "}}{\\ansicpg1257{\\fonttbl{\\f0\\fcharset", 1257},
    };
    // The label is streamed into the failure message so that a failing case names itself.
    for (const Case& c : cases) EXPECT_EQ(rtf::DeclaredCodePage(c.rtf), c.page) << c.what;
}

TEST(DeclaredCodePage, ReadsNoFurtherThanTheHeader)
{
    // What follows the font table, or the first text, is the song's own and
    // declares nothing: a \fcharset or \ansicpg there must not count.
    EXPECT_EQ(rtf::DeclaredCodePage("{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset0 Arial;}}{\\fonttbl{\\f1\\fcharset238 "
                                    "X;}}\\ansicpg1250 x}"),
              0);
    // Text comes before the font table, so the header has already ended and the \fcharset238
    // inside that table is not read.
    EXPECT_EQ(rtf::DeclaredCodePage("{\\rtf1\\ansi Hello {\\fonttbl{\\f0\\fcharset238 X;}}}"), 0);
    // The \ansicpg before the first text counts; the later one, after "Hello", is ignored.
    EXPECT_EQ(rtf::DeclaredCodePage("{\\rtf1\\ansi\\ansicpg1251 Hello \\ansicpg1250}"), 1251);
}
