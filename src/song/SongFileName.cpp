#include "song/CreateSngUnit.h"

#include "text/CodePage.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string_view>

namespace {

constexpr size_t kMaxFileNameBytes = 50;

// The longest name a run can give: the cut name, every byte of it a character
// of three bytes in UTF-8 (all our code pages lie in the BMP; a UTF-8 name is
// cut at 50 bytes itself, and has no more UTF-16 units than bytes), the
// largest number a run could reach, and the extension. It must stay within
// the 255 bytes (Linux) and 255 UTF-16 units (Windows) a file name may have.
constexpr size_t kMaxUtf8BytesPerAnsiByte = 3;
constexpr size_t kMaxNumberSuffixBytes = sizeof(" ()") - 1 + std::numeric_limits<size_t>::digits10 + 1;
constexpr size_t kExtensionBytes = sizeof(".sng") - 1;
constexpr size_t kFileNameLimit = 255;
static_assert(kMaxFileNameBytes * kMaxUtf8BytesPerAnsiByte + kMaxNumberSuffixBytes + kExtensionBytes <= kFileNameLimit,
              "a numbered song file name must fit the file systems' name limit");

// The first number a name that is already given gets: the plain name is the
// first of its kind.
constexpr size_t kFirstNumber = 2;

// What Windows opens as a device whatever the extension ("CON.sng" included),
// compared in upper case.
constexpr std::array<std::string_view, 22> kReservedDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// Letters and digits of plain ASCII, space, and the German umlauts and ß as
// Windows-1252 bytes: what every file system and every Lumacant version
// accepts in a song file name.
bool IsBasicFileNameByte(unsigned char b)
{
    switch (b) {
    case ' ':
    case 0xC4:
    case 0xD6:
    case 0xDC:
    case 0xDF:  // Ä Ö Ü ß
    case 0xE4:
    case 0xF6:
    case 0xFC:  // ä ö ü
        return true;
    default: return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }
}

bool IsFileNameByte(unsigned char b, FileNameLetters letters, int codePage)
{
    if (letters == FileNameLetters::Basic) return IsBasicFileNameByte(b);
    return b == ' ' || IsAnsiLetterOrDigit(b, codePage);
}

bool IsUtf8FileNameCharacter(char32_t ch) { return ch == U' ' || IsLetterMarkOrDecimalDigit(ch); }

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
    std::string name;
    for (unsigned char b : ansi) {
        if (name.size() == kMaxFileNameBytes) break;
        if (IsFileNameByte(b, letters, codePage)) name += static_cast<char>(b);
    }
    return name;
}

std::string SongFileNameFromUtf8(std::string_view utf8)
{
    const std::string text = ToNfc(utf8);
    std::string name;
    for (size_t pos = 0; pos < text.size();) {
        const char32_t ch = DecodeUtf8(text, pos);
        if (!IsUtf8FileNameCharacter(ch)) continue;
        std::string character;
        AppendUtf8(character, ch);
        if (name.size() + character.size() > kMaxFileNameBytes) break;
        name += character;
    }
    return name;
}

RunFileNames::RunFileNames(FileNameLetters letters) : letters_(letters) {}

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
