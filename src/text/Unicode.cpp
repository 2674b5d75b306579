#include "text/Unicode.h"

#include "text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Every step-th code point from first to last maps to itself + delta.
struct UpperCaseRun {
    char16_t first, last;
    std::int32_t delta;
    std::uint8_t step;
};

enum CharacterKind : std::uint8_t { kLetter = 1, kMark = 2, kDecimalDigit = 3 };

struct KindRange {
    char32_t first, last;
    CharacterKind kind;
};

struct CombiningClassRange {
    char32_t first, last;
    std::uint8_t combiningClass;
};

struct Decomposition {
    char32_t character, first, second;  // second is 0 for a singleton
};

struct Composition {
    char32_t first, second, composite;
};

// The Grapheme_Cluster_Break values of UAX #29 that tell a boundary, and
// Extended_Pictographic, which no character with another value has.
enum GraphemeBreak : std::uint8_t {
    kOther,
    kCr,
    kLf,
    kControl,
    kExtend,
    kZwj,
    kRegionalIndicator,
    kPrepend,
    kSpacingMark,
    kHangulL,
    kHangulV,
    kHangulT,
    kHangulLv,
    kHangulLvt,
    kExtendedPictographic,
};

struct GraphemeBreakRange {
    char32_t first, last;
    GraphemeBreak value;
};

#include "UnicodeTables.inc"

// The lookups binary-search the tables, so a hand edit that breaks their
// order must not compile.
template <typename Entry, std::size_t N, typename Before>
constexpr bool StrictlySorted(const Entry (&table)[N], Before before)
{
    for (std::size_t i = 1; i < N; ++i)
        if (!before(table[i - 1], table[i])) return false;
    return true;
}
constexpr auto kRangesInOrder = [](const auto& a, const auto& b) {
    return a.first <= a.last && a.last < b.first && b.first <= b.last;
};
static_assert(StrictlySorted(kUpperCaseRuns,
                             [](const UpperCaseRun& a, const UpperCaseRun& b) {
                                 return kRangesInOrder(a, b) && a.step > 0 && b.step > 0;
                             }),
              "regenerate UnicodeTables.inc");
static_assert(StrictlySorted(kKindRanges, kRangesInOrder), "regenerate UnicodeTables.inc");
static_assert(StrictlySorted(kCombiningClassRanges, kRangesInOrder), "regenerate UnicodeTables.inc");
static_assert(StrictlySorted(kGraphemeBreakRanges, kRangesInOrder), "regenerate UnicodeTables.inc");
static_assert(StrictlySorted(kDecompositions,
                             [](const Decomposition& a, const Decomposition& b) { return a.character < b.character; }),
              "regenerate UnicodeTables.inc");
static_assert(StrictlySorted(kCompositions,
                             [](const Composition& a, const Composition& b) {
                                 return a.first < b.first || (a.first == b.first && a.second < b.second);
                             }),
              "regenerate UnicodeTables.inc");

// The range of `table` (sorted, not overlapping) that holds `ch`; nullptr when none does.
template <typename Range, std::size_t N>
const Range* FindRange(const Range (&table)[N], char32_t ch)
{
    const Range* after = std::upper_bound(std::begin(table), std::end(table), ch,
                                          [](char32_t c, const Range& r) { return c < r.first; });
    if (after == std::begin(table)) return nullptr;
    const Range* range = after - 1;
    return ch <= range->last ? range : nullptr;
}

// Hangul syllables decompose into their jamo and compose from them by
// arithmetic (the Unicode Standard, section 3.12), with these bases and counts.
constexpr char32_t kHangulSBase = 0xAC00, kHangulLBase = 0x1100, kHangulVBase = 0x1161, kHangulTBase = 0x11A7;
constexpr char32_t kHangulLCount = 19, kHangulVCount = 21, kHangulTCount = 28;
constexpr char32_t kHangulNCount = kHangulVCount * kHangulTCount;
constexpr char32_t kHangulSCount = kHangulLCount * kHangulNCount;

bool IsHangulSyllable(char32_t ch) { return ch >= kHangulSBase && ch < kHangulSBase + kHangulSCount; }

std::uint8_t CombiningClass(char32_t ch)
{
    if (ch < 0x300) return 0;  // no class below the combining diacritics (the generator checks)
    const CombiningClassRange* range = FindRange(kCombiningClassRanges, ch);
    return range ? range->combiningClass : 0;
}

const Decomposition* FindDecomposition(char32_t ch)
{
    const Decomposition* end = std::end(kDecompositions);
    const Decomposition* found = std::lower_bound(std::begin(kDecompositions), end, ch,
                                                  [](const Decomposition& d, char32_t c) { return d.character < c; });
    return found != end && found->character == ch ? found : nullptr;
}

// Appends the full canonical decomposition of `ch`.
void AppendDecomposed(std::vector<char32_t>& out, char32_t ch)
{
    if (IsHangulSyllable(ch)) {
        const char32_t index = ch - kHangulSBase;
        out.push_back(kHangulLBase + index / kHangulNCount);
        out.push_back(kHangulVBase + (index % kHangulNCount) / kHangulTCount);
        if (index % kHangulTCount != 0) out.push_back(kHangulTBase + index % kHangulTCount);
        return;
    }
    const Decomposition* d = ch < 0xC0 ? nullptr : FindDecomposition(ch);  // none below "À" (the generator checks)
    if (d == nullptr) {
        out.push_back(ch);
        return;
    }
    AppendDecomposed(out, d->first);
    if (d->second != 0) AppendDecomposed(out, d->second);
}

// The primary composite of `first` and `second`; 0 when they have none.
char32_t Composed(char32_t first, char32_t second)
{
    if (first >= kHangulLBase && first < kHangulLBase + kHangulLCount && second >= kHangulVBase &&
        second < kHangulVBase + kHangulVCount)
        return kHangulSBase + ((first - kHangulLBase) * kHangulVCount + (second - kHangulVBase)) * kHangulTCount;
    if (IsHangulSyllable(first) && (first - kHangulSBase) % kHangulTCount == 0 && second > kHangulTBase &&
        second < kHangulTBase + kHangulTCount)
        return first + (second - kHangulTBase);
    const Composition* end = std::end(kCompositions);
    const Composition* found =
        std::lower_bound(std::begin(kCompositions), end, std::make_pair(first, second),
                         [](const Composition& c, const std::pair<char32_t, char32_t>& key) {
                             return c.first < key.first || (c.first == key.first && c.second < key.second);
                         });
    return found != end && found->first == first && found->second == second ? found->composite : 0;
}

// The virama (or a sign like it) that makes a consonant one letter with the
// next; its canonical combining class is 9 in every script.
constexpr std::uint8_t kViramaCombiningClass = 9;
constexpr char32_t kZeroWidthJoiner = 0x200D;

GraphemeBreak GraphemeBreakOf(char32_t ch)
{
    if (IsHangulSyllable(ch)) return (ch - kHangulSBase) % kHangulTCount == 0 ? kHangulLv : kHangulLvt;
    const GraphemeBreakRange* range = FindRange(kGraphemeBreakRanges, ch);
    return range ? range->value : kOther;
}

bool IsControlOrLineBreak(GraphemeBreak b) { return b == kControl || b == kCr || b == kLf; }

// The text cut at the boundaries of UAX #29's rules GB3 to GB999; with
// `joinConjuncts`, never after a virama or a zero-width joiner either.
std::vector<std::string_view> Clusters(std::string_view utf8, bool joinConjuncts)
{
    std::vector<std::string_view> clusters;
    if (utf8.empty()) return clusters;
    std::size_t pos = 0, clusterStart = 0;
    char32_t previous = DecodeUtf8(utf8, pos);
    GraphemeBreak before = GraphemeBreakOf(previous);
    bool pictographicRun = before == kExtendedPictographic;                 // the text so far ends in ExtPict Extend*
    bool zwjAfterPictographic = false;                                      // ... in ExtPict Extend* ZWJ
    std::size_t regionalIndicators = before == kRegionalIndicator ? 1 : 0;  // ending the text so far
    while (pos < utf8.size()) {
        const std::size_t start = pos;
        const char32_t ch = DecodeUtf8(utf8, pos);
        const GraphemeBreak after = GraphemeBreakOf(ch);
        bool boundary;
        if (before == kCr && after == kLf) {
            boundary = false;  // GB3
        } else if (IsControlOrLineBreak(before) || IsControlOrLineBreak(after)) {
            boundary = true;  // GB4, GB5
        } else if (joinConjuncts &&
                   (previous == kZeroWidthJoiner || CombiningClass(previous) == kViramaCombiningClass)) {
            boundary = false;
        } else if (before == kHangulL &&
                   (after == kHangulL || after == kHangulV || after == kHangulLv || after == kHangulLvt)) {
            boundary = false;  // GB6
        } else if ((before == kHangulLv || before == kHangulV) && (after == kHangulV || after == kHangulT)) {
            boundary = false;  // GB7
        } else if ((before == kHangulLvt || before == kHangulT) && after == kHangulT) {
            boundary = false;  // GB8
        } else if (after == kExtend || after == kZwj || after == kSpacingMark || before == kPrepend) {
            boundary = false;  // GB9, GB9a, GB9b
        } else if (zwjAfterPictographic && after == kExtendedPictographic) {
            boundary = false;  // GB11
        } else if (before == kRegionalIndicator && after == kRegionalIndicator) {
            boundary = regionalIndicators % 2 == 0;  // GB12, GB13: flags are pairs
        } else {
            boundary = true;  // GB999
        }
        if (boundary) {
            clusters.push_back(utf8.substr(clusterStart, start - clusterStart));
            clusterStart = start;
        }
        zwjAfterPictographic = after == kZwj && pictographicRun;
        pictographicRun = after == kExtendedPictographic || (after == kExtend && pictographicRun);
        regionalIndicators = after == kRegionalIndicator ? regionalIndicators + 1 : 0;
        previous = ch;
        before = after;
    }
    clusters.push_back(utf8.substr(clusterStart));
    return clusters;
}

}  // namespace

std::string_view UnicodeDataVersion() { return kUnicodeVersion; }

char32_t FileSystemUpperCase(char32_t ch)
{
    if (ch < 0x61 || ch > 0xFFFF) return ch;  // below "a" nothing changes; beyond the BMP Windows changes nothing
    const UpperCaseRun* after = std::upper_bound(std::begin(kUpperCaseRuns), std::end(kUpperCaseRuns), ch,
                                                 [](char32_t c, const UpperCaseRun& r) { return c < r.first; });
    if (after == std::begin(kUpperCaseRuns)) return ch;
    const UpperCaseRun& run = *(after - 1);
    if (ch > run.last || (ch - run.first) % run.step != 0) return ch;
    return static_cast<char32_t>(static_cast<std::int32_t>(ch) + run.delta);
}

std::string FileSystemUpperCase(std::string_view utf8)
{
    std::string upper;
    upper.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) AppendUtf8(upper, FileSystemUpperCase(DecodeUtf8(utf8, pos)));
    return upper;
}

bool IsLetter(char32_t ch)
{
    const KindRange* range = FindRange(kKindRanges, ch);
    return range != nullptr && range->kind == kLetter;
}

bool IsLetterMarkOrDecimalDigit(char32_t ch) { return FindRange(kKindRanges, ch) != nullptr; }

bool ContainsLetter(std::string_view utf8)
{
    for (std::size_t pos = 0; pos < utf8.size();)
        if (IsLetter(DecodeUtf8(utf8, pos))) return true;
    return false;
}

std::string ToNfc(std::string_view utf8)
{
    // Plain ASCII is its own normal form.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return std::string(utf8);

    std::vector<char32_t> text;
    text.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) AppendDecomposed(text, DecodeUtf8(utf8, pos));

    // Canonical order: each run of combining marks sorted by class, marks of
    // one class keeping their order.
    for (auto run = text.begin(); run != text.end();) {
        if (CombiningClass(*run) == 0) {
            ++run;
            continue;
        }
        auto runEnd = std::find_if(run, text.end(), [](char32_t ch) { return CombiningClass(ch) == 0; });
        std::stable_sort(run, runEnd, [](char32_t a, char32_t b) { return CombiningClass(a) < CombiningClass(b); });
        run = runEnd;
    }

    // Composition: each character joins the last starter before it when no
    // character between them blocks it (one of class 0, or of a class not
    // below its own) and the two have a primary composite.
    std::vector<char32_t> composed;
    composed.reserve(text.size());
    std::size_t starter = 0;
    bool haveStarter = false;
    std::uint8_t lastClass = 0;  // of the last character kept
    for (const char32_t ch : text) {
        const std::uint8_t ownClass = CombiningClass(ch);
        if (haveStarter) {
            const bool adjacent = starter + 1 == composed.size();
            if (adjacent || (lastClass != 0 && lastClass < ownClass)) {
                if (const char32_t composite = Composed(composed[starter], ch); composite != 0) {
                    composed[starter] = composite;
                    continue;
                }
            }
        }
        if (ownClass == 0) {
            starter = composed.size();
            haveStarter = true;
        }
        composed.push_back(ch);
        lastClass = ownClass;
    }

    std::string out;
    out.reserve(utf8.size());
    for (const char32_t ch : composed) AppendUtf8(out, ch);
    return out;
}

bool IsJoinerControl(char32_t ch) { return ch == 0x200C || ch == kZeroWidthJoiner; }

std::vector<std::string_view> GraphemeClusters(std::string_view utf8) { return Clusters(utf8, false); }

std::vector<std::string_view> UserPerceivedCharacters(std::string_view utf8) { return Clusters(utf8, true); }
