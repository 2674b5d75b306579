#include "text/CodePage.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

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

// The pairs of one lead byte: its trail bytes from `first` to
// first + count - 1, their characters from `offset` in the page's pairs.
struct TrailRow {
    std::uint16_t offset;
    unsigned char first;
    unsigned char count;  // 0: the page defines no pair after this byte
    bool lead;            // a lead byte in Windows' ranges, defined pairs or not
};

constexpr unsigned char kFirstNonAscii = 0x80;

struct DoubleBytePage {
    int codePage;
    const char16_t* singleBytes;  // bytes 0x80..0xFF alone; U+FFFD for lead and undefined bytes
    const TrailRow* rows;         // by byte - 0x80
    const char16_t* pairs;        // U+FFFD = undefined
    std::size_t pairCount;
    // Every trail byte lies in firstTrail..lastTrail.
    unsigned char firstTrail;
    unsigned char lastTrail;
};

#include "DoubleByteTables.inc"

constexpr const DoubleBytePage* FindDoubleBytePage(int codePage)
{
    for (const DoubleBytePage& page : kDoubleBytePages) {
        if (page.codePage == codePage) return &page;
    }
    return nullptr;
}

// Decoding indexes the pairs by the rows, so a table whose rows reach past
// its pairs, or whose trail span admits ASCII that a pair cannot hold, must
// not compile.
constexpr bool DoubleByteTablesAreConsistent()
{
    for (const DoubleBytePage& page : kDoubleBytePages) {
        if (page.firstTrail < 0x40 || page.firstTrail > page.lastTrail) return false;
        for (int i = 0; i < 128; ++i) {
            const TrailRow& row = page.rows[i];
            if (row.count == 0) continue;
            if (!row.lead || row.offset + row.count > page.pairCount) return false;
            if (row.first < page.firstTrail || row.first + row.count - 1 > page.lastTrail) return false;
        }
    }
    return true;
}
static_assert(DoubleByteTablesAreConsistent(), "regenerate DoubleByteTables.inc");

char32_t PairToUnicode(const DoubleBytePage& page, unsigned char lead, unsigned char trail)
{
    if (lead < kFirstNonAscii) return kReplacementCharacter;
    const TrailRow& row = page.rows[lead - kFirstNonAscii];
    if (trail < row.first || trail - row.first >= row.count) return kReplacementCharacter;
    return page.pairs[row.offset + (trail - row.first)];
}

bool IsLead(const DoubleBytePage& page, unsigned char byte)
{
    return byte >= kFirstNonAscii && page.rows[byte - kFirstNonAscii].lead;
}

bool IsTrail(const DoubleBytePage& page, unsigned char byte)
{
    return byte >= page.firstTrail && byte <= page.lastTrail;
}

char32_t DecodeDoubleByte(const DoubleBytePage& page, std::string_view ansi, std::size_t& pos)
{
    const auto byte = static_cast<unsigned char>(ansi[pos++]);
    if (byte < kFirstNonAscii) return byte;
    if (!IsLead(page, byte)) return page.singleBytes[byte - kFirstNonAscii];
    if (pos == ansi.size() || !IsTrail(page, static_cast<unsigned char>(ansi[pos]))) return kReplacementCharacter;
    return PairToUnicode(page, byte, static_cast<unsigned char>(ansi[pos++]));
}

// What the byte-level functions use for a double-byte page: ASCII letters and
// their case, nothing above 0x7F. No byte of a pair is a character alone.
struct AsciiOnlyTables {
    char16_t toUnicode[256] = {};
    unsigned char lower[256] = {};
    unsigned char upper[256] = {};
    bool letterOrDigit[256] = {};
    FromUnicode none[1] = {{0x80, "?"}};  // never searched: the count is 0

    constexpr AsciiOnlyTables()
    {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            const bool upperLetter = b >= 'A' && b <= 'Z';
            const bool lowerLetter = b >= 'a' && b <= 'z';
            toUnicode[b] = b < 0x80 ? static_cast<char16_t>(b) : char16_t{0xFFFD};
            lower[b] = upperLetter ? static_cast<unsigned char>(b + ('a' - 'A')) : byte;
            upper[b] = lowerLetter ? static_cast<unsigned char>(b - ('a' - 'A')) : byte;
            letterOrDigit[b] = upperLetter || lowerLetter || (b >= '0' && b <= '9');
        }
    }
};

constexpr AsciiOnlyTables kAsciiOnly;
constexpr PageTables kAsciiOnlyPage = {
    0, kAsciiOnly.toUnicode, kAsciiOnly.lower, kAsciiOnly.upper, kAsciiOnly.letterOrDigit, kAsciiOnly.none, 0};

// Callers are promised 1252 for any page we cannot read; a double-byte page
// answers for its ASCII alone.
const PageTables& Page(int codePage)
{
    if (const PageTables* page = FindPage(codePage)) return *page;
    if (FindDoubleBytePage(codePage) != nullptr) return kAsciiOnlyPage;
    return *FindPage(1252);
}

// Folds ASCII letters outside pairs: a trail byte can be an ASCII letter.
std::string DoubleByteCaseFolded(std::string_view text, const DoubleBytePage& page, const unsigned char* fold)
{
    std::string out(text);
    for (std::size_t pos = 0; pos < out.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(out[pos]);
        if (IsLead(page, byte)) {
            if (pos + 1 < out.size() && IsTrail(page, static_cast<unsigned char>(out[pos + 1]))) ++pos;
        } else {
            out[pos] = static_cast<char>(fold[byte]);
        }
    }
    return out;
}

// Whether a character of `text` starts at `pos`.
std::vector<bool> DoubleByteCharacterStarts(std::string_view text, const DoubleBytePage& page)
{
    std::vector<bool> starts(text.size() + 1, false);
    for (std::size_t pos = 0; pos < text.size();) {
        starts[pos] = true;
        const auto byte = static_cast<unsigned char>(text[pos++]);
        if (IsLead(page, byte) && pos < text.size() && IsTrail(page, static_cast<unsigned char>(text[pos]))) ++pos;
    }
    starts[text.size()] = true;
    return starts;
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

bool IsDoubleBytePage(int codePage) { return FindDoubleBytePage(codePage) != nullptr; }

bool IsReadableCodePage(int codePage) { return IsSupportedCodePage(codePage) || IsDoubleBytePage(codePage); }

bool IsLeadByte(unsigned char byte, int codePage)
{
    const DoubleBytePage* page = FindDoubleBytePage(codePage);
    return page != nullptr && IsLead(*page, byte);
}

bool IsTrailByte(unsigned char byte, int codePage)
{
    const DoubleBytePage* page = FindDoubleBytePage(codePage);
    return page != nullptr && IsTrail(*page, byte);
}

char32_t DoubleByteToUnicode(unsigned char lead, unsigned char trail, int codePage)
{
    const DoubleBytePage* page = FindDoubleBytePage(codePage);
    return page != nullptr && IsLead(*page, lead) ? PairToUnicode(*page, lead, trail) : kReplacementCharacter;
}

char32_t AnsiByteToUnicode(unsigned char byte, int codePage)
{
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage))
        return byte < kFirstNonAscii ? byte : page->singleBytes[byte - kFirstNonAscii];
    return Page(codePage).toUnicode[byte];
}

char32_t DecodeAnsi(std::string_view ansi, std::size_t& pos, int codePage)
{
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) return DecodeDoubleByte(*page, ansi, pos);
    return Page(codePage).toUnicode[static_cast<unsigned char>(ansi[pos++])];
}

bool IsWhollyDefinedAnsi(std::string_view ansi, int codePage)
{
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) {
        for (std::size_t pos = 0; pos < ansi.size();)
            if (DecodeDoubleByte(*page, ansi, pos) == kReplacementCharacter) return false;
        return true;
    }
    const char16_t* toUnicode = Page(codePage).toUnicode;
    return std::none_of(ansi.begin(), ansi.end(),
                        [toUnicode](char c) { return toUnicode[static_cast<unsigned char>(c)] == 0xFFFD; });
}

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
    std::string out;
    out.reserve(ansi.size() * 3);  // every page character fits in 3 UTF-8 bytes, a pair's in 3 for 2 bytes
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) {
        for (std::size_t pos = 0; pos < ansi.size();) AppendUtf8(out, DecodeDoubleByte(*page, ansi, pos));
        return out;
    }
    const PageTables& page = Page(codePage);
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
    std::u16string out;
    out.reserve(ansi.size());
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) {
        // Every character of these pages lies in the BMP: one unit each.
        for (std::size_t pos = 0; pos < ansi.size();)
            out.push_back(static_cast<char16_t>(DecodeDoubleByte(*page, ansi, pos)));
        return out;
    }
    const PageTables& page = Page(codePage);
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
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) return DoubleByteCaseFolded(text, *page, upper);
    std::string out(text.size(), '\0');
    std::transform(text.begin(), text.end(), out.begin(),
                   [upper](char c) { return static_cast<char>(upper[static_cast<unsigned char>(c)]); });
    return out;
}

bool AnsiSameText(std::string_view a, std::string_view b, int codePage)
{
    const unsigned char* lower = Page(codePage).lower;
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage))
        return DoubleByteCaseFolded(a, *page, lower) == DoubleByteCaseFolded(b, *page, lower);
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [lower](char x, char y) {
               return lower[static_cast<unsigned char>(x)] == lower[static_cast<unsigned char>(y)];
           });
}

bool AnsiContainsText(std::string_view haystack, std::string_view needle, int codePage)
{
    const unsigned char* lower = Page(codePage).lower;
    if (const DoubleBytePage* page = FindDoubleBytePage(codePage)) {
        // A match counts only where a character starts and ends in the haystack.
        const std::string hay = DoubleByteCaseFolded(haystack, *page, lower);
        const std::string folded = DoubleByteCaseFolded(needle, *page, lower);
        const std::vector<bool> starts = DoubleByteCharacterStarts(haystack, *page);
        for (std::size_t at = hay.find(folded); at != std::string::npos; at = hay.find(folded, at + 1))
            if (starts[at] && starts[at + folded.size()]) return true;
        return false;
    }
    const auto match =
        std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), [lower](char x, char y) {
            return lower[static_cast<unsigned char>(x)] == lower[static_cast<unsigned char>(y)];
        });
    return match != haystack.end() || needle.empty();
}
