/*
 * Names code pages for people and lists the pages a user may choose, both from one table in
 * chooser order; the list keeps only the named pages that IsReadableCodePage accepts.
 */
#include "text/CodePageNames.h"

#include "text/CodePage.h"

#include <string_view>

namespace {

struct NamedPage {
    int codePage;
    std::string_view script;
};

// The Windows pages EasyWorship's users wrote their libraries in, each named
// once, in the order a chooser lists them.
constexpr NamedPage kNamedPages[] = {
    {1252, "Western European"},
    {1250, "Central European"},
    {1251, "Cyrillic"},
    {1253, "Greek"},
    {1254, "Turkish"},
    {1255, "Hebrew"},
    {1256, "Arabic"},
    {1257, "Baltic"},
    {1258, "Vietnamese"},
    {874, "Thai"},
    {932, "Japanese"},
    {936, "Chinese Simplified"},
    {949, "Korean"},
    {950, "Chinese Traditional"},
};

}  // namespace

std::string CodePageName(int codePage)
{
    // A page missing from the table keeps this bare form: 1251 gives "Windows-1251 (Cyrillic)",
    // but 437 gives just "Windows-437".
    std::string name = "Windows-" + std::to_string(codePage);
    for (const NamedPage& page : kNamedPages)
        if (page.codePage == codePage) return name.append(" (").append(page.script).append(")");
    return name;
}

std::vector<int> ChoosableCodePages()
{
    std::vector<int> pages;
    for (const NamedPage& page : kNamedPages)
        if (IsReadableCodePage(page.codePage)) pages.push_back(page.codePage);
    return pages;
}
