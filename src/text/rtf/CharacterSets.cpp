#include "text/rtf/CharacterSets.h"

#include "text/CodePage.h"

namespace rtf {

namespace {

struct CharsetPage {
    int charset;
    int codePage;
};

// \fcharset numbers are Windows' LOGFONT character sets. 0 (ANSI) and 1
// (default) are left out on purpose: EasyWorship writes them for every font
// whatever the library's language, so they must not force Western 1252.
constexpr CharsetPage kCharsetPages[] = {
    {2, kSymbolCodePage}, {77, 10000},  // Mac Roman
    {128, 932},                         // Shift-JIS
    {129, 949},                         // Hangul
    {130, 1361},                        // Johab
    {134, 936},                         // GB2312
    {136, 950},                         // Big5
    {161, 1253},                        // Greek
    {162, 1254},                        // Turkish
    {163, 1258},                        // Vietnamese
    {177, 1255},                        // Hebrew
    {178, 1256},                        // Arabic
    {186, 1257},                        // Baltic
    {204, 1251},                        // Russian
    {222, 874},                         // Thai
    {238, 1250},                        // Eastern European
    {255, 437},                         // OEM
};

struct LeadRange {
    unsigned char first;
    unsigned char last;
};

// Johab's lead bytes: its text is read a character at a time even without
// a table, so one character gives one "?".
constexpr int kJohabCodePage = 1361;
constexpr LeadRange kJohabLeads[] = {{0x84, 0xD3}, {0xD8, 0xDE}, {0xE0, 0xF9}};

}  // namespace

int CodePageForCharset(int charset)
{
    for (const CharsetPage& entry : kCharsetPages) {
        if (entry.charset == charset) return entry.codePage;
    }
    return kUnspecifiedCodePage;
}

SourceEncoding EncodingForCodePage(int codePage, int systemCodePage)
{
    if (codePage == kSymbolCodePage) return {ByteMeaning::Unchanged, systemCodePage};
    if (codePage == kUnspecifiedCodePage) codePage = systemCodePage;
    // A double-byte system page's own bytes are read in pairs all the same,
    // so that no half of a character is ever taken for a character.
    if (codePage == systemCodePage && !IsDoubleBytePage(systemCodePage))
        return {ByteMeaning::Unchanged, systemCodePage};
    if (IsSupportedCodePage(codePage)) return {ByteMeaning::SingleByte, codePage};
    if (IsDoubleBytePage(codePage)) return {ByteMeaning::DoubleByte, codePage};
    if (codePage == kJohabCodePage) return {ByteMeaning::UnknownDoubleByte, codePage};
    return {ByteMeaning::UnknownSingleByte, codePage};
}

bool StartsUnknownPair(unsigned char byte, int codePage)
{
    if (codePage != kJohabCodePage) return false;
    for (const LeadRange& range : kJohabLeads) {
        if (byte >= range.first && byte <= range.last) return true;
    }
    return false;
}

}  // namespace rtf
