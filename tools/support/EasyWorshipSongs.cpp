#include "support/EasyWorshipSongs.h"

#include "text/CodePage.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstdio>
#include <random>

namespace sample {

namespace {

// Opens the document group and sets up the font table, colour table and page. The group is left
// open here, and each builder closes it with a final "}".
constexpr const char* kRichTextHead =
    "{\\rtf1\\ansi\\deff0\\deftab254{\\fonttbl{\\f0\\fnil\\fcharset1 Arial;}}"
    "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}"
    "\\paperw12240\\paperh15840\\margl1880\\margr1880\\margt1440\\margb1440"
    "{\\*\\pnseclvl1\\pnucrm\\pnstart1\\pnhang\\pnindent720{\\pntxtb}{\\pntxta{.}}}\r\n";
// Every paragraph restarts from \plain, so formatting never carries over from the line before. The
// trailing space ends the last control word before the line's text.
constexpr const char* kParagraphHead = "\\ql\\li0\\fi0\\ri0\\sb0\\sl\\sa0 \\plain\\f0\\fs16\\fntnamaut ";

// Backslash and braces are RTF syntax, so each gets a backslash in front. Bytes 0x80 and above are
// written as \'hh escapes of the byte itself, with no code page conversion; for example, byte 0xE4
// becomes \'e4.
void AppendEscaped(std::string& rtf, const std::string& line)
{
    for (unsigned char c : line) {
        if (c == '\\' || c == '{' || c == '}') {
            rtf += '\\';
            rtf += static_cast<char>(c);
        } else if (c >= 0x80) {
            // Holds a backslash, a quote, two hex digits and the terminator.
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\'%02x", c);
            rtf += escape;
        } else {
            rtf += static_cast<char>(c);
        }
    }
}

void AppendUnicodeEscape(std::string& rtf, char16_t unit)
{
    rtf += "\\u" + std::to_string(static_cast<int16_t>(unit)) + '?';
}

}  // namespace

std::string RichTextUnicodeEscapes(const std::string& utf8)
{
    std::string rtf;
    // The loop has no increment because DecodeUtf8 advances pos past each character it decodes.
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = DecodeUtf8(utf8, pos);
        // ASCII goes through the same escaping as the ANSI path, so \, { and } still get their
        // backslash.
        if (ch < 0x80) {
            AppendEscaped(rtf, std::string(1, static_cast<char>(ch)));
        } else if (ch < 0x10000) {
            AppendUnicodeEscape(rtf, static_cast<char16_t>(ch));
        } else {
            // A code point past U+FFFF is split into a UTF-16 pair. For U+1F600, 0xF600>>10 = 0x3D
            // gives high unit 0xD83D and 0xF600&0x3FF = 0x200 gives low unit 0xDE00. Both units
            // print negative.
            AppendUnicodeEscape(rtf, static_cast<char16_t>(0xD800 + ((ch - 0x10000) >> 10)));
            AppendUnicodeEscape(rtf, static_cast<char16_t>(0xDC00 + ((ch - 0x10000) & 0x3FF)));
        }
    }
    return rtf;
}

std::string EasyWorshipUnicodeRichText(const std::vector<std::string>& utf8Lines)
{
    std::string rtf = kRichTextHead;
    // Every line becomes one paragraph ended by \par and CRLF, and an empty line becomes an empty
    // paragraph.
    for (const std::string& line : utf8Lines) rtf += kParagraphHead + RichTextUnicodeEscapes(line) + "\\par\r\n";
    rtf += "}";
    return rtf;
}

std::string EasyWorshipRichText(const std::vector<std::string>& ansiLines)
{
    std::string rtf = kRichTextHead;
    for (const std::string& line : ansiLines) {
        rtf += kParagraphHead;
        AppendEscaped(rtf, line);
        rtf += "\\par\r\n";
    }
    rtf += "}";
    return rtf;
}

// Field order sets the record layout, and the first keyFieldCount fields form the key, so Title
// and Author must stay first. For Memo and Blob fields, the size is the width of the slot in the
// record, leader included.
paradox::TableSpec EasyWorshipSongsSpec()
{
    using T = paradox::FieldType;
    paradox::TableSpec shape;
    shape.keyFieldCount = 2;
    shape.codePage = 437;
    shape.fields = {
        {"Title", T::Alpha, 50},
        {"Author", T::Alpha, 50},
        {"RecID", T::Long, 4},
        {"Text Percentage Bottom", T::Short, 2},
        {"Copyright", T::Alpha, 100},
        {"Administrator", T::Alpha, 50},
        {"Words", T::Memo, 250},
        {"Default Background", T::Logical, 1},
        {"BK Type", T::Short, 2},
        {"BK Color", T::Long, 4},
        {"BK Gradient Color1", T::Long, 4},
        {"BK Gradient Color2", T::Long, 4},
        {"BK Gradient Shading", T::Short, 2},
        {"BK Gradient Variant", T::Short, 2},
        {"BK Texture", T::Short, 2},
        {"BK Bitmap Name", T::Alpha, 255},
        {"BK Bitmap", T::Blob, 10},
        {"BK AspectRatio", T::Short, 2},
        {"Favorite", T::Short, 2},
        {"Last Modified", T::Timestamp, 8},
        {"Demo Data", T::Logical, 1},
        {"Song Number", T::Alpha, 10},
        {"BK Thumbnail", T::Blob, 10},
        {"Override Enabled", T::Logical, 1},
        {"Font Size Limit Default", T::Logical, 1},
        {"Font Size Limit", T::Short, 2},
        {"Font Name Default", T::Logical, 1},
        {"Font Name", T::Alpha, 255},
        {"Text Color Default", T::Logical, 1},
        {"Text Color", T::Long, 4},
        {"Shadow Color Default", T::Logical, 1},
        {"Shadow Color", T::Long, 4},
        {"Outline Color Default", T::Logical, 1},
        {"Outline Color", T::Long, 4},
        {"Shadow Text", T::Short, 2},
        {"Outline Text", T::Short, 2},
        {"Bold Text", T::Short, 2},
        {"Italic Text", T::Short, 2},
        {"Text Alignment", T::Short, 2},
        {"Vert Alignment", T::Short, 2},
        {"Text Percent Rect Default", T::Logical, 1},
        {"Text Percentage Left", T::Short, 2},
        {"Text Percentage Top", T::Short, 2},
        {"Text Percentage Right", T::Short, 2},
        {"Vendor ID", T::Long, 4},
    };
    return shape;
}

paradox::RecordValues EasyWorshipRecord(const Song& song, int recId)
{
    // The spec is built on the first call only. The lambda matches names against it, so a name the
    // spec lacks is silently left unset.
    static const paradox::TableSpec shape = EasyWorshipSongsSpec();
    // Entries that are never set stay empty, and BuildParadoxTable skips them, so those fields are
    // stored null.
    paradox::RecordValues values(shape.fields.size());
    auto set = [&](const char* name, std::string value) {
        for (size_t i = 0; i < shape.fields.size(); ++i)
            if (shape.fields[i].name == name) values[i] = std::move(value);
    };
    set("Title", song.title);
    set("Author", song.author);
    set("Copyright", song.copyright);
    set("Words", song.words);
    set("Song Number", song.songNumber);
    set("RecID", std::to_string(recId));
    set("Default Background", "True");
    set("Override Enabled", "False");
    set("Demo Data", "False");
    set("Favorite", "0");
    set("Last Modified", "2009-03-14 13:45:07");
    return values;
}

std::vector<Song> MakeBenchmarkLibrary(int count)
{
    static const char* const kWords[] = {"grace",
                                         "Herr",
                                         "light",
                                         "Gnade",
                                         "sound",
                                         "K\xF6nig",
                                         "heart",
                                         "Himmel",
                                         "glory",
                                         "St\xE4rke",
                                         "praise",
                                         "Freude",
                                         "river",
                                         "Ehre",
                                         "peace",
                                         "Gr\xF6\xDF"
                                         "e"};
    // Bounds, in bytes, on the size of each song's generated rich text.
    constexpr size_t kMinRichText = 3 * 1024, kMaxRichText = 5 * 1024;
    // The seed is fixed, and mt19937's sequence is fixed by the standard, so a given count always
    // yields the same songs.
    std::mt19937 random(7);
    std::vector<Song> songs;
    songs.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // random() % 2048 keeps target within 3072..5119, so it never reaches kMaxRichText.
        const size_t target = kMinRichText + random() % (kMaxRichText - kMinRichText);
        std::vector<std::string> lines;
        std::string words;
        // Adds one section at a time (a label, four six-word lines and a blank line) and
        // re-renders the whole song after each. It stops once the rich text reaches target, so a
        // song ends at or just past target.
        for (int verse = 1; words.size() < target; ++verse) {
            // Every third section is labelled Chorus, and the rest keep their number: Verse 1,
            // Verse 2, Chorus, Verse 4.
            lines.push_back(verse % 3 == 0 ? "Chorus" : "Verse " + std::to_string(verse));
            for (int l = 0; l < 4; ++l) {
                std::string line;
                // The modulo needs exactly 16 entries in kWords; the last two string literals join
                // into one word.
                for (int w = 0; w < 6; ++w) line += std::string(w ? " " : "") + kWords[random() % 16];
                lines.push_back(line);
            }
            lines.push_back("");
            words = EasyWorshipRichText(lines);
        }
        // Titles carry the song's index, so they differ from song to song. Authors repeat every
        // 300 songs. songNumber keeps its empty default.
        songs.push_back({"Song " + std::to_string(i) + " " + kWords[i % 16], "Author " + std::to_string(i % 300),
                         "Public domain", std::move(words)});
    }
    return songs;
}

// RecIDs count from 1 in input order. The writer then sorts by key, so the stored order can differ
// from RecID order.
void WriteEasyWorshipTable(const std::string& tablePath, const std::vector<Song>& songs)
{
    std::vector<paradox::RecordValues> records;
    records.reserve(songs.size());
    int recId = 1;
    for (const Song& song : songs) records.push_back(EasyWorshipRecord(song, recId++));
    paradox::WriteParadoxTable(tablePath, EasyWorshipSongsSpec(), records);
}

}  // namespace sample
