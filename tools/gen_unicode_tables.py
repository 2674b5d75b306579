#!/usr/bin/env python3
"""Writes src/text/UnicodeTables.inc: the Unicode character data of Unicode.cpp.

Run it by hand after a new Unicode version:

    apt-get install unicode-data        # Debian's copy of the Unicode Character Database
    python3 tools/gen_unicode_tables.py [folder, default /usr/share/unicode]

The output is committed, so building never needs Python or the data. It
reads UnicodeData.txt, DerivedNormalizationProps.txt,
CompositionExclusions.txt, auxiliary/GraphemeBreakProperty.txt and
emoji/emoji-data.txt; their Unicode version goes into the header of the
generated file, so a diff after an upgrade is easy to explain.

It writes, each as a sorted array that Unicode.cpp binary-searches:
  * the upper-case map for file names (below),
  * the general categories a song file name keeps: letters (L*), marks (M*)
    and decimal digits (Nd), as ranges,
  * what NFC needs: the canonical combining classes (non-zero only, as
    ranges), the one-step canonical decompositions, and the canonical
    compositions (the two-character decompositions less the full composition
    exclusions). Hangul syllables are left to the algorithm in Unicode.cpp.
  * what the extended grapheme clusters of UAX #29 need: the
    Grapheme_Cluster_Break property of every character that has one other
    than Other, and Extended_Pictographic (which no such character has), as
    ranges of one table. The Hangul syllables' LV and LVT are left out: every
    28th syllable from U+AC00 is LV, the others LVT, which Unicode.cpp
    computes (the generator checks the file says so).

The upper-case map approximates the table with which Windows' file systems
compare names without regard to case (NTFS keeps it in each volume's $UpCase
file, exFAT in its up-case table): every BMP character to its simple
upper-case mapping (UnicodeData.txt field 12), applied one character at a
time; characters beyond the BMP stay as they are, because Windows upcases a
name one UTF-16 unit at a time with a table of 65536 entries. Windows' own
table is not available here, and the two may differ:
  * Windows' table is of an older Unicode version, and a volume keeps the
    table of the Windows that formatted it (Windows XP's lacks, for example,
    the pairs Unicode added in 5.0 and later, such as U+2C65/U+023A): for a
    pair added since, Windows tells the two names apart where this map does
    not;
  * Windows' table leaves out some mappings Unicode has: title-case letters
    (U+01C5 Dz with caron stays U+01C5 there, here it is U+01C4), the
    dotless i (U+0131), the long s (U+017F) and the micro sign (U+00B5),
    which this map sends to I, S and Greek capital mu.
Unicode's case pairs are stable, so every difference above folds more here
than there: two names Windows keeps apart may count as one here and the
second gets a number it did not need, but two names Windows takes for one
always count as one here too (for every character of the data version).
"""

import os
import re
import sys

DEFAULT_FOLDER = "/usr/share/unicode"
BMP_END = 0x10000

# The kinds of character a file name keeps; the numbers are Unicode.cpp's
# CharacterKind.
KIND_LETTER, KIND_MARK, KIND_DECIMAL_DIGIT = 1, 2, 3

HANGUL_FIRST, HANGUL_LAST = 0xAC00, 0xD7A3
HANGUL_T_COUNT = 28

# Grapheme_Cluster_Break values and Extended_Pictographic, as Unicode.cpp's
# GraphemeBreak names them.
GRAPHEME_BREAK_NAMES = {
    "CR": "kCr",
    "LF": "kLf",
    "Control": "kControl",
    "Extend": "kExtend",
    "ZWJ": "kZwj",
    "Regional_Indicator": "kRegionalIndicator",
    "Prepend": "kPrepend",
    "SpacingMark": "kSpacingMark",
    "L": "kHangulL",
    "V": "kHangulV",
    "T": "kHangulT",
    "Extended_Pictographic": "kExtendedPictographic",
}

VERSION_LINE = re.compile(r"^# \w+-(\d+\.\d+\.\d+)\.txt")


def data_version(path):
    """The Unicode version a data file names in its first line."""
    with open(path, encoding="utf-8") as f:
        match = VERSION_LINE.match(f.readline())
    if not match:
        sys.exit("%s: no version in the first line" % path)
    return match.group(1)


def read_unicode_data(path):
    """Code point -> (category, combining class, decomposition, upper) for every assigned code point."""
    chars = {}
    range_start = None
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = line.rstrip("\n").split(";")
            if len(fields) != 15:
                sys.exit("%s: not 15 fields: %r" % (path, line))
            cp = int(fields[0], 16)
            entry = (fields[2], int(fields[3]), fields[5], fields[12])
            if fields[1].endswith(", First>"):
                range_start = cp
                continue
            if fields[1].endswith(", Last>"):
                # A range entry (CJK ideographs, Hangul syllables...) shares one line of properties.
                for c in range(range_start, cp + 1):
                    chars[c] = entry
                range_start = None
                continue
            chars[cp] = entry
    return chars


def read_property_ranges(path, name):
    """The code points `path` gives property `name`."""
    points = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            if len(fields) < 2 or fields[1] != name:
                continue
            first, _, last = fields[0].partition("..")
            points.update(range(int(first, 16), int(last or first, 16) + 1))
    return points


def read_property_values(path):
    """Code point -> property value for every line of a property file."""
    values = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = [field.strip() for field in line.split(";")]
            first, _, last = fields[0].partition("..")
            for cp in range(int(first, 16), int(last or first, 16) + 1):
                values[cp] = fields[1]
    return values


def grapheme_break_values(break_path, emoji_path):
    """Sorted (code point, GraphemeBreak name): the break property, LV and LVT left out, and Extended_Pictographic."""
    values = read_property_values(break_path)
    for cp in range(HANGUL_FIRST, HANGUL_LAST + 1):
        expected = "LV" if (cp - HANGUL_FIRST) % HANGUL_T_COUNT == 0 else "LVT"
        if values.pop(cp, None) != expected:
            sys.exit("U+%04X: not %s in %s, as Unicode.cpp computes it" % (cp, expected, break_path))
    unknown = set(values.values()) - set(GRAPHEME_BREAK_NAMES)
    if unknown:
        sys.exit("%s: values Unicode.cpp does not know: %s" % (break_path, sorted(unknown)))
    pictographic = read_property_ranges(emoji_path, "Extended_Pictographic")
    both = sorted(cp for cp in pictographic if cp in values)
    if both:
        sys.exit("Extended_Pictographic characters with a grapheme break value: %s"
                 % ["U+%04X" % cp for cp in both])
    for cp in pictographic:
        values[cp] = "Extended_Pictographic"
    return [(cp, GRAPHEME_BREAK_NAMES[values[cp]]) for cp in sorted(values)]


def read_exclusion_list(path):
    """CompositionExclusions.txt: the script-specific and post-composition-version exclusions."""
    points = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                points.add(int(line, 16))
    return points


def canonical_decompositions(chars):
    """Code point -> its one-step canonical decomposition (tuple of 1 or 2 code points)."""
    result = {}
    for cp, (_, _, decomposition, _) in chars.items():
        if decomposition and not decomposition.startswith("<"):
            parts = tuple(int(p, 16) for p in decomposition.split())
            if len(parts) not in (1, 2):
                sys.exit("U+%04X: a canonical decomposition of %d characters" % (cp, len(parts)))
            result[cp] = parts
    return result


def check_exclusions(chars, decompositions, full_exclusions, listed_exclusions):
    """Full_Composition_Exclusion must be what UAX #15 derives it from."""
    derived = set(listed_exclusions)
    for cp, parts in decompositions.items():
        if len(parts) == 1:
            derived.add(cp)  # singletons
        elif chars[cp][1] != 0 or chars.get(parts[0], ("", 0))[1] != 0:
            derived.add(cp)  # non-starter decompositions
    if derived != full_exclusions:
        sys.exit("Full_Composition_Exclusion differs from the exclusions derived from CompositionExclusions.txt: %s"
                 % sorted("U+%04X" % cp for cp in derived ^ full_exclusions))


def upper_case_map(chars):
    """(code point, upper) for every BMP character whose simple upper case is another."""
    pairs = []
    for cp in sorted(chars):
        if cp >= BMP_END:
            break
        upper = chars[cp][3]
        if not upper:
            continue
        upper = int(upper, 16)
        if upper >= BMP_END:
            sys.exit("U+%04X: upper case U+%04X is beyond the BMP, which Windows' table cannot hold" % (cp, upper))
        pairs.append((cp, upper))
    return pairs


def upper_case_runs(pairs):
    """The pairs as runs (first, last, delta, step): every step-th code point from first to last maps to itself + delta."""
    runs = []
    for cp, upper in pairs:
        delta = upper - cp
        if runs:
            first, last, run_delta, step = runs[-1]
            if run_delta == delta and (cp - last == step or (first == last and cp - last in (1, 2))):
                runs[-1] = (first, cp, delta, cp - last)
                continue
        runs.append((cp, cp, delta, 1))
    return runs


def kind(category):
    if category.startswith("L"):
        return KIND_LETTER
    if category.startswith("M"):
        return KIND_MARK
    if category == "Nd":
        return KIND_DECIMAL_DIGIT
    return 0


def value_ranges(values):
    """Sorted (code point, value) with value != 0 -> ranges (first, last, value) of consecutive code points."""
    ranges = []
    for cp, value in values:
        if ranges and ranges[-1][2] == value and ranges[-1][1] + 1 == cp:
            ranges[-1] = (ranges[-1][0], cp, value)
        else:
            ranges.append((cp, cp, value))
    return ranges


def rows(values, per_line, fmt):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + " ".join(fmt % v for v in values[i:i + per_line]))
    return "\n".join(lines)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_FOLDER
    unicode_data = os.path.join(folder, "UnicodeData.txt")
    normalization_props = os.path.join(folder, "DerivedNormalizationProps.txt")
    exclusions_file = os.path.join(folder, "CompositionExclusions.txt")
    break_file = os.path.join(folder, "auxiliary", "GraphemeBreakProperty.txt")
    emoji_file = os.path.join(folder, "emoji", "emoji-data.txt")
    for path in (unicode_data, normalization_props, exclusions_file, break_file, emoji_file):
        if not os.path.exists(path):
            sys.exit("%s is missing: apt-get install unicode-data, or name the folder that holds it" % path)
    version = data_version(normalization_props)
    if data_version(exclusions_file) != version:
        sys.exit("%s and %s are of different Unicode versions" % (normalization_props, exclusions_file))
    if data_version(break_file) != version:
        sys.exit("%s and %s are of different Unicode versions" % (normalization_props, break_file))

    chars = read_unicode_data(unicode_data)
    decompositions = canonical_decompositions(chars)
    full_exclusions = read_property_ranges(normalization_props, "Full_Composition_Exclusion")
    check_exclusions(chars, decompositions, full_exclusions, read_exclusion_list(exclusions_file))
    if any(HANGUL_FIRST <= cp <= HANGUL_LAST for cp in decompositions):
        sys.exit("UnicodeData.txt lists a Hangul syllable's decomposition; Unicode.cpp makes them itself")

    # Unicode.cpp looks no further below these.
    if min(decompositions) < 0xC0 or min(cp for cp in chars if chars[cp][1]) < 0x300:
        sys.exit("a decomposition below U+00C0 or a combining class below U+0300: update Unicode.cpp's shortcuts")

    upper_runs = upper_case_runs(upper_case_map(chars))
    kinds = value_ranges((cp, kind(chars[cp][0])) for cp in sorted(chars) if kind(chars[cp][0]))
    classes = value_ranges((cp, chars[cp][1]) for cp in sorted(chars) if chars[cp][1])
    compositions = sorted((parts[0], parts[1], cp) for cp, parts in decompositions.items()
                          if len(parts) == 2 and cp not in full_exclusions)
    decomposition_rows = sorted((cp, parts[0], parts[1] if len(parts) == 2 else 0)
                                for cp, parts in decompositions.items())
    grapheme_breaks = value_ranges(grapheme_break_values(break_file, emoji_file))

    parts = [
        "// Generated by tools/gen_unicode_tables.py -- do not edit by hand.",
        "// Source: Unicode %s (UnicodeData.txt, DerivedNormalizationProps.txt," % version,
        "// CompositionExclusions.txt, GraphemeBreakProperty.txt, emoji-data.txt:",
        "// Debian's unicode-data).",
        "// Included by Unicode.cpp inside its anonymous namespace; the generator",
        "// tells where the upper-case map may differ from Windows' own table.",
        "",
        "constexpr const char* kUnicodeVersion = \"%s\";" % version,
        "",
        "// BMP upper-case map: {first, last, delta, step}.",
        "constexpr UpperCaseRun kUpperCaseRuns[] = {",
        rows(upper_runs, 3, "{0x%04X, 0x%04X, %d, %d},"),
        "};",
        "",
        "// Letters, marks and decimal digits: {first, last, kind}.",
        "constexpr KindRange kKindRanges[] = {",
        rows([(f, l, {KIND_LETTER: "kLetter", KIND_MARK: "kMark", KIND_DECIMAL_DIGIT: "kDecimalDigit"}[k])
              for f, l, k in kinds], 3, "{0x%04X, 0x%04X, %s},"),
        "};",
        "",
        "// Non-zero canonical combining classes: {first, last, class}.",
        "constexpr CombiningClassRange kCombiningClassRanges[] = {",
        rows(classes, 4, "{0x%04X, 0x%04X, %d},"),
        "};",
        "",
        "// One-step canonical decompositions: {character, first, second or 0}.",
        "constexpr Decomposition kDecompositions[] = {",
        rows(decomposition_rows, 4, "{0x%04X, 0x%04X, 0x%04X},"),
        "};",
        "",
        "// Canonical compositions, the exclusions left out: {first, second, composite}.",
        "constexpr Composition kCompositions[] = {",
        rows(compositions, 4, "{0x%04X, 0x%04X, 0x%04X},"),
        "};",
        "",
        "// Grapheme cluster break values other than Other (Hangul LV and LVT",
        "// left out) and Extended_Pictographic: {first, last, value}.",
        "constexpr GraphemeBreakRange kGraphemeBreakRanges[] = {",
        rows(grapheme_breaks, 2, "{0x%04X, 0x%04X, %s},"),
        "};",
        "",
    ]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    target = os.path.join(root, "src", "text", "UnicodeTables.inc")
    with open(target, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(parts))
    print("wrote %s: Unicode %s, %d upper-case runs, %d kind ranges, %d combining class ranges,"
          " %d decompositions, %d compositions, %d grapheme break ranges" % (
              os.path.relpath(target, root), version, len(upper_runs), len(kinds), len(classes),
              len(decomposition_rows), len(compositions), len(grapheme_breaks)))


if __name__ == "__main__":
    main()
