#include "song/CreateSngUnit.h"

#include "text/CodePage.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>

namespace {

// A name made in a code page: at most 50 bytes of it.
constexpr size_t kMaxAnsiNameBytes = 50;

// A name that keeps the letters of every script: at most 50 characters as a
// reader counts them, and no more UTF-16 units (Windows) or UTF-8 bytes
// (Linux) than fit beside " (N)" and ".sng". Sinhala or Tamil takes some 15
// bytes and 5 units for one such character, which 50 bytes cut to three.
constexpr size_t kMaxUtf8NameCharacters = 50;
constexpr size_t kMaxUtf8NameUtf16Units = 120;
constexpr size_t kMaxUtf8NameBytes = 200;

// The longest name a run can give must stay within the 255 bytes (Linux) and
// 255 UTF-16 units (Windows) a file name may have: the cut name, the largest
// number a run could reach, and the extension (both ASCII, one byte and one
// unit a character). A code-page name is every byte of it a character of the
// BMP: up to three UTF-8 bytes and one UTF-16 unit.
constexpr size_t kMaxUtf8BytesPerAnsiByte = 3;
constexpr size_t kMaxNumberSuffix = sizeof(" ()") - 1 + std::numeric_limits<size_t>::digits10 + 1;
constexpr size_t kExtension = sizeof(".sng") - 1;
constexpr size_t kFileNameLimit = 255;
static_assert(kMaxAnsiNameBytes * kMaxUtf8BytesPerAnsiByte + kMaxNumberSuffix + kExtension <= kFileNameLimit,
              "a numbered code-page name must fit the file systems' name limit");
static_assert(kMaxUtf8NameBytes + kMaxNumberSuffix + kExtension <= kFileNameLimit,
              "a numbered UTF-8 name must fit Linux's limit of 255 bytes");
static_assert(kMaxUtf8NameUtf16Units + kMaxNumberSuffix + kExtension <= kFileNameLimit,
              "a numbered UTF-8 name must fit Windows' limit of 255 UTF-16 units");

// The first number a name that is already given gets: the plain name is the
// first of its kind.
constexpr size_t kFirstNumber = 2;

// What Windows opens as a device whatever the extension ("CON.sng" included),
// compared in upper case.
constexpr std::array<std::string_view, 22> kReservedDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// Letters and digits of plain ASCII, space, and the German umlauts and ß:
// what every file system and every Lumacant version accepts in a song file
// name. The umlauts are Windows-1252's bytes 0xC4 ... 0xFC, and they are
// kept where they are those letters (as in 1250, 1254 and 1257): in another
// page the same bytes are other letters (in 1251 "Д", in 1253 "ό"), and a
// Russian or Greek title would keep one stray letter of its own instead of
// being named by all of them.
bool IsBasicFileNameByte(unsigned char b, int codePage)
{
    if (b == ' ' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) return true;
    switch (b) {
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF:  // Ä Ö Ü ß
    case 0xE4:
    case 0xF6:
    case 0xFC:  // ä ö ü
        return AnsiByteToUnicode(b, codePage) == AnsiByteToUnicode(b, 1252);
    default: return false;
    }
}

bool IsFileNameByte(unsigned char b, FileNameLetters letters, int codePage)
{
    if (letters == FileNameLetters::Basic) return IsBasicFileNameByte(b, codePage);
    return b == ' ' || IsAnsiLetterOrDigit(b, codePage);
}

// What a name that keeps every letter keeps of a UTF-8 title; of the
// joiner controls only those a letter follows stay (WithJoinersBeforeLettersOnly).
bool IsUtf8FileNameCharacter(char32_t ch)
{
    return ch == U' ' || IsLetterMarkOrDecimalDigit(ch) || IsJoinerControl(ch);
}

// `name` without each zero-width joiner or non-joiner that no letter follows
// (other joiners between them aside): it joins nothing there.
std::u32string WithJoinersBeforeLettersOnly(std::u32string_view name)
{
    std::u32string kept(name.size(), U'\0');
    size_t start = kept.size();  // kept is filled from its end
    bool letterFollows = false;
    for (size_t i = name.size(); i-- > 0;) {
        if (!IsJoinerControl(name[i])) {
            letterFollows = IsLetter(name[i]);
        } else if (!letterFollows) {
            continue;
        }
        kept[--start] = name[i];
    }
    return kept.substr(start);
}

size_t Utf16Units(std::string_view utf8)
{
    size_t units = 0;
    for (size_t pos = 0; pos < utf8.size();) units += DecodeUtf8(utf8, pos) > 0xFFFF ? 2 : 1;
    return units;
}

// The user-perceived characters of `name` from its start, as many as fit
// every limit of a UTF-8 name.
std::string CutToUtf8Limits(std::string_view name)
{
    size_t characters = 0, units = 0, bytes = 0;
    for (const std::string_view character : UserPerceivedCharacters(name)) {
        const size_t characterUnits = Utf16Units(character);
        if (characters + 1 > kMaxUtf8NameCharacters || units + characterUnits > kMaxUtf8NameUtf16Units ||
            bytes + character.size() > kMaxUtf8NameBytes)
            break;
        ++characters;
        units += characterUnits;
        bytes += character.size();
    }
    return std::string(name.substr(0, bytes));
}

// Drops the spaces and joiner controls that end a cut name: a space ends no
// name that keeps every letter, and a non-joiner there joins nothing. (A
// joiner before a letter is one character with it and is never cut off.)
void DropTrailingSpacesAndJoiners(std::string& utf8)
{
    constexpr std::string_view kNonJoiner = "\xE2\x80\x8C", kJoiner = "\xE2\x80\x8D";  // U+200C, U+200D
    for (;;) {
        const std::string_view name = utf8;
        if (name.ends_with(' ')) {
            utf8.pop_back();
        } else if (name.ends_with(kNonJoiner) || name.ends_with(kJoiner)) {
            utf8.resize(utf8.size() - kJoiner.size());
        } else {
            return;
        }
    }
}

// The bytes of the title that `letters` keeps in the code page, uncut.
std::string KeptBytes(std::string_view ansi, FileNameLetters letters, int codePage)
{
    std::string kept;
    for (unsigned char b : ansi)
        if (IsFileNameByte(b, letters, codePage)) kept += static_cast<char>(b);
    return kept;
}

// A kept name byte that the code page leaves undefined has no character to
// stand for in a file name, so it becomes "_". The result is the name as it
// will stand on disk.
std::string OnDisk(const std::string& ansiName, int codePage)
{
    std::string name = ansiName;
    for (char& byte : name)
        if (AnsiByteToUnicode(static_cast<unsigned char>(byte), codePage) == kReplacementCharacter) byte = '_';
    return AnsiToUtf8(name, codePage);
}

size_t CountLetters(std::string_view utf8)
{
    size_t letters = 0;
    for (size_t pos = 0; pos < utf8.size();) letters += IsLetter(DecodeUtf8(utf8, pos)) ? 1 : 0;
    return letters;
}

// The form in which names equal without regard to case are equal: each
// character upper-cased as Windows' file systems do it.
std::string CaseFolded(std::string_view utf8Name) { return FileSystemUpperCase(utf8Name); }

// Windows drops trailing spaces and dots before it looks for a device name,
// so "Con .sng" opens the console as "Con.sng" does.
bool OpensADevice(std::string_view foldedName)
{
    const size_t end = foldedName.find_last_not_of(" .");
    const std::string_view stem = foldedName.substr(0, end == std::string_view::npos ? 0 : end + 1);
    return std::find(kReservedDeviceNames.begin(), kReservedDeviceNames.end(), stem) != kReservedDeviceNames.end();
}

std::string Numbered(const std::string& name, size_t number) { return name + " (" + std::to_string(number) + ")"; }

}  // namespace

std::string SongFileNameFromText(const std::string& ansi, FileNameLetters letters, int codePage)
{
    return KeptBytes(ansi, letters, codePage).substr(0, kMaxAnsiNameBytes);
}

std::string SongFileNameFromUtf8(std::string_view utf8)
{
    const std::string text = ToNfc(utf8);
    std::u32string kept;
    for (size_t pos = 0; pos < text.size();)
        if (const char32_t ch = DecodeUtf8(text, pos); IsUtf8FileNameCharacter(ch)) kept += ch;

    std::string name;
    for (const char32_t ch : WithJoinersBeforeLettersOnly(kept)) AppendUtf8(name, ch);
    // A title of spaces alone is a name of spaces, as in every other name.
    if (!text.empty() && text.find_first_not_of(' ') == std::string::npos) return CutToUtf8Limits(text);
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    name = CutToUtf8Limits(std::string_view(name).substr(first));
    DropTrailingSpacesAndJoiners(name);
    return name;
}

SongFileName MakeSongFileName(const std::string& text, bool utf8, FileNameLetters letters, int codePage)
{
    const auto named = [&](FileNameLetters rule) {
        if (utf8 && rule == FileNameLetters::All) return SongFileNameFromUtf8(text);
        const std::string ansi = utf8 ? Utf8ToAnsi(text, codePage) : text;
        std::string name = OnDisk(SongFileNameFromText(ansi, rule, codePage), codePage);
        // As a UTF-8 name, one that keeps every letter has no space at
        // either end, unless it is nothing but spaces.
        if (rule == FileNameLetters::All && name.find_first_not_of(' ') != std::string::npos) {
            name.erase(name.find_last_not_of(' ') + 1);
            name.erase(0, name.find_first_not_of(' '));
        }
        return name;
    };
    SongFileName result{named(letters), false};
    if (letters == FileNameLetters::All) return result;

    const size_t titleLetters = CountLetters(utf8 ? text : AnsiToUtf8(text, codePage));
    if (titleLetters > 0 && CountLetters(result.name) == 0) {
        // A name of no letter ("Псалом 23" as " 23") tells nothing of its
        // song: it keeps the letters every other rule would drop.
        result.name = named(FileNameLetters::All);
        return result;
    }
    const std::string ansi = utf8 ? Utf8ToAnsi(text, codePage) : text;
    result.lostLetters = CountLetters(OnDisk(KeptBytes(ansi, letters, codePage), codePage)) < titleLetters;
    return result;
}

RunFileNames::RunFileNames(FileNameLetters letters, int codePage) : letters_(letters), codePage_(codePage) {}

std::string RunFileNames::Give(const std::string& name, bool lostLetters)
{
    lastLostLetters_ = lostLetters;
    const std::string folded = CaseFolded(name);
    // A device name counts as given from the start.
    lastGotNumber_ = OpensADevice(folded) || !given_.insert(folded).second;
    if (!lastGotNumber_) return name;

    // Each name remembers the next number to try, so a library with a
    // thousand songs of one title takes no more steps than it has songs.
    size_t& number = nextNumber_.try_emplace(folded, kFirstNumber).first->second;
    while (!given_.insert(CaseFolded(Numbered(name, number))).second) ++number;
    return Numbered(name, number++);
}
