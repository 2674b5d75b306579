#include "text/CodePage.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Longest ANSI form of one character: "..." or a Vietnamese/Hebrew letter
// spelled as base + combining marks.
constexpr std::size_t kMaxFitBytes = 3;

struct FromUnicode {
    char32_t codePoint;
    char text[kMaxFitBytes + 1];  // NUL-terminated; never empty
};

struct PageTables {
    int codePage;
    const char16_t* toUnicode;       // 256 entries, U+FFFD = undefined
    const unsigned char* lower;      // 256 entries
    const unsigned char* upper;      // 256 entries
    const bool* letterOrDigit;       // 256 entries
    const FromUnicode* fromUnicode;  // sorted by codePoint, non-ASCII only
    std::size_t fromUnicodeCount;
};

#include "CodePageTables.inc"

constexpr const PageTables* FindPage(int codePage)
{
    for (const PageTables& page : kPages) {
        if (page.codePage == codePage) return &page;
    }
    return nullptr;
}

static_assert(FindPage(1252)->codePage == 1252, "the fallback page must have tables");

// AppendAnsi binary-searches these, so a hand edit that breaks the order
// must not compile.
constexpr bool FromUnicodeTablesAreStrictlySorted()
{
    for (const PageTables& page : kPages) {
        const FromUnicode* end = page.fromUnicode + page.fromUnicodeCount;
        const auto unordered =
            std::adjacent_find(page.fromUnicode, end,
                               [](const FromUnicode& a, const FromUnicode& b) { return a.codePoint >= b.codePoint; });
        if (unordered != end || page.fromUnicode[0].codePoint < 0x80) return false;
    }
    return true;
}
static_assert(FromUnicodeTablesAreStrictlySorted(), "regenerate CodePageTables.inc");

// Callers are promised 1252 for any page we carry no tables for.
const PageTables& Page(int codePage)
{
    const PageTables* page = FindPage(codePage);
    return page != nullptr ? *page : *FindPage(1252);
}

bool IsCombiningMark(char32_t ch) { return (ch >= 0x0300 && ch <= 0x036F) || (ch >= 0x0591 && ch <= 0x05C7); }

// Whether the page's form of `ch` is `ch` itself, not a look-alike: its own
// byte, or (1255, 1258) its base letter followed by its combining marks,
// which is the same character in decomposed form.
bool IsExactForm(const FromUnicode& entry, char32_t ch, const PageTables& page)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(entry.text[i]); };
    if (entry.text[1] == '\0') return page.toUnicode[byte(0)] == ch;
    for (std::size_t i = 1; entry.text[i] != '\0'; ++i)
        if (!IsCombiningMark(page.toUnicode[byte(i)])) return false;
    return true;
}

// Appends the page's best-fit form of `ch`; says whether it is exact.
bool AppendAnsi(std::string& out, char32_t ch, const PageTables& page)
{
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
        return true;
    }
    const FromUnicode* begin = page.fromUnicode;
    const FromUnicode* end = begin + page.fromUnicodeCount;
    const FromUnicode* it = std::lower_bound(begin, end, ch, [](const FromUnicode& entry, char32_t value) {
        return entry.codePoint < value;
    });
    if (it != end && it->codePoint == ch) {
        out.append(it->text);
        return IsExactForm(*it, ch, page);
    }
    out.push_back('?');
    return false;
}

}  // namespace

bool IsSupportedCodePage(int codePage) { return FindPage(codePage) != nullptr; }

char32_t AnsiByteToUnicode(unsigned char byte, int codePage) { return Page(codePage).toUnicode[byte]; }

bool AppendUnicodeAsAnsi(std::string& out, char32_t ch, int codePage) { return AppendAnsi(out, ch, Page(codePage)); }

std::optional<std::string> Utf8ToAnsiExact(std::string_view utf8, int codePage)
{
    const PageTables& page = Page(codePage);
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80)
            out.push_back(utf8[pos++]);
        else if (!AppendAnsi(out, DecodeUtf8(utf8, pos), page))
            return std::nullopt;
    }
    return out;
}

std::optional<char32_t> FirstCharacterNotInCodePage(std::u16string_view utf16, int codePage)
{
    const PageTables& page = Page(codePage);
    std::string scratch;
    for (std::size_t pos = 0; pos < utf16.size();) {
        const char32_t ch = DecodeUtf16(utf16, pos);
        scratch.clear();
        if (!AppendAnsi(scratch, ch, page)) return ch;
    }
    return std::nullopt;
}

std::string AnsiToUtf8(std::string_view ansi, int codePage)
{
    const PageTables& page = Page(codePage);
    std::string out;
    out.reserve(ansi.size() * 3);  // every page character fits in 3 UTF-8 bytes
    for (const char c : ansi) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out.push_back(c);
        } else {
            AppendUtf8(out, page.toUnicode[byte]);
        }
    }
    return out;
}

std::string Utf8ToAnsi(std::string_view utf8, int codePage)
{
    const PageTables& page = Page(codePage);
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        if (static_cast<unsigned char>(utf8[pos]) < 0x80) {
            out.push_back(utf8[pos++]);
        } else {
            AppendAnsi(out, DecodeUtf8(utf8, pos), page);
        }
    }
    return out;
}

std::u16string AnsiToUtf16(std::string_view ansi, int codePage)
{
    const PageTables& page = Page(codePage);
    std::u16string out;
    out.reserve(ansi.size());
    for (const char c : ansi) {
        out.push_back(page.toUnicode[static_cast<unsigned char>(c)]);
    }
    return out;
}

std::string Utf16ToAnsi(std::u16string_view utf16, int codePage)
{
    const PageTables& page = Page(codePage);
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t pos = 0; pos < utf16.size();) AppendAnsi(out, DecodeUtf16(utf16, pos), page);
    return out;
}

unsigned char AnsiLowerByte(unsigned char byte, int codePage) { return Page(codePage).lower[byte]; }

unsigned char AnsiUpperByte(unsigned char byte, int codePage) { return Page(codePage).upper[byte]; }

bool IsAnsiLetterOrDigit(unsigned char byte, int codePage) { return Page(codePage).letterOrDigit[byte]; }

std::string AnsiUpperCase(std::string_view text, int codePage)
{
    const unsigned char* upper = Page(codePage).upper;
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [upper](char c) { return static_cast<char>(upper[static_cast<unsigned char>(c)]); });
    return out;
}

bool AnsiSameText(std::string_view a, std::string_view b, int codePage)
{
    const unsigned char* lower = Page(codePage).lower;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [lower](char x, char y) {
               return lower[static_cast<unsigned char>(x)] == lower[static_cast<unsigned char>(y)];
           });
}

bool AnsiContainsText(std::string_view haystack, std::string_view needle, int codePage)
{
    const unsigned char* lower = Page(codePage).lower;
    const auto match =
        std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [lower](char x, char y) {
            return lower[static_cast<unsigned char>(x)] == lower[static_cast<unsigned char>(y)];
        });
    return match != haystack.end() || needle.empty();
}
