// Lyrics and header values come from the song table, written by other
// programs: whatever bytes arrive, splitting, tidying, key conversion and
// file naming must hold.
#include "../tests/SongFileCharacters.h"
#include "song/CreateSngUnit.h"
#include "text/CodePage.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // In either encoding no line or header value holds a line break or a
    // character a song file must not hold. A UTF-8 song is given UTF-8: the
    // readers make every value well-formed before it reaches a song.
    std::string utf8 = text;
    (void)ReplaceMalformedUtf8(utf8);
    for (const auto encoding : {TSimpleSNG::TextEncoding::Ansi, TSimpleSNG::TextEncoding::Utf8}) {
        const std::string& given = encoding == TSimpleSNG::TextEncoding::Utf8 ? utf8 : text;
        TSimpleSNG song;
        song.Encoding = encoding;
        song.SetLinesText(given);
        song.SetTitle(given);
        std::string file = encoding == TSimpleSNG::TextEncoding::Utf8 ? std::string(kUtf8ByteOrderMark) : "";
        for (const auto* lines : {&song.Header, &song.Lines})
            for (const std::string& line : *lines) {
                if (line.find_first_of("\r\n") != std::string::npos) std::abort();
                file += line + "\r\n";
            }
        if (FirstForbiddenCharacter(file)) std::abort();
    }

    TSimpleSNG song;
    song.SetLinesText(text);
    song.Tidy();
    for (size_t i = 1; i < song.Lines.size(); ++i)
        if (song.Lines[i] == "---" && song.Lines[i - 1] == "---") std::abort();

    song.SetKey(text);
    song.SetTitle(text);
    if (SongFileNameFromText(song.GetTitle(), FileNameLetters::Basic, song.CodePage).size() > 50) std::abort();
    // Every letter of the page may stay, never what a Windows file name cannot hold.
    const std::string allLetters = SongFileNameFromText(song.GetTitle(), FileNameLetters::All, song.CodePage);
    if (allLetters.size() > 50 || allLetters.find_first_of("\\/:*?\"<>|.") != std::string::npos) std::abort();
    for (unsigned char b : allLetters)
        if (b < 0x20 || b == 0x7F) std::abort();
    // A UTF-8 song's name: well-formed UTF-8 of at most 200 bytes, and the
    // same rules; NFC of NFC changes nothing.
    const std::string utf8Name = SongFileNameFromUtf8(text);
    if (utf8Name.size() > 200 || utf8Name.find_first_of("\\/:*?\"<>|.") != std::string::npos) std::abort();
    if (Utf16ToUtf8(Utf8ToUtf16(utf8Name)) != utf8Name) std::abort();
    for (unsigned char b : utf8Name)
        if (b < 0x20 || b == 0x7F) std::abort();
    const std::string nfc = ToNfc(text);
    if (ToNfc(nfc) != nfc) std::abort();
    return 0;
}
