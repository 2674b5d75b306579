// The lyrics' rich text comes from the song table, written by EasyWorship,
// by other programs and by damaged files: whatever bytes arrive, the
// converter must end, in time linear in the input, without reading out of
// bounds, and keep its promises about the text it gives.
#include "../tests/SongFileCharacters.h"
#include "text/CodePage.h"
#include "text/ControlCharacters.h"
#include "text/Utf8.h"
#include "text/rtf/RichText.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// The first byte picks the system code page, so every page's conversions run.
constexpr int kCodePages[] = {874, 1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, 932, 936, 949, 950};

// `utf8` without the characters the UTF-8 form drops. A double-byte page's
// own single bytes may be C1 controls (932's 0x80 is U+0080): the code page
// form keeps the byte, the UTF-8 form drops the control, as in every
// Unicode text.
std::string WithoutDroppedCharacters(std::string_view utf8)
{
    std::string kept;
    for (size_t pos = 0; pos < utf8.size();) {
        const char32_t ch = DecodeUtf8(utf8, pos);
        if (RoleOfCharacter(ch) != CharacterRole::Dropped) AppendUtf8(kept, ch);
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const int codePage = kCodePages[data[0] % std::size(kCodePages)];
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);

    // One converter for the whole run, as the import run keeps one: a text
    // must not depend on the one before.
    static RichTextConverter converter;
    const std::string first = converter.Convert(input, codePage);
    if (converter.Convert(input, codePage) != first) std::abort();

    // Never a control character a song file must not hold (NUL among them);
    // other text without one comes back unchanged up to its NUL. The text
    // is checked as the lines of an ANSI song file, after its header: text
    // that begins with the bytes of a byte-order mark is no UTF-8 file.
    const auto inAnsiFile = [](std::string_view text) { return "#\r\n" + std::string(text); };
    if (FirstForbiddenCharacter(inAnsiFile(first))) std::abort();
    const std::string_view beforeNul = input.substr(0, std::min(input.find('\0'), input.size()));
    // (A double-byte page's lead byte without its trail byte is "?" there.)
    if (!beforeNul.starts_with("{\\rtf") && !IsDoubleBytePage(codePage) &&
        !FirstForbiddenCharacter(inAnsiFile(beforeNul)) && first != beforeNul)
        std::abort();

    // From rich text, CR and LF come only as the pair that ends a line.
    if (beforeNul.starts_with("{\\rtf")) {
        for (size_t i = 0; i < first.size(); ++i) {
            const bool pairedCr = first[i] == '\r' && i + 1 < first.size() && first[i + 1] == '\n';
            const bool pairedLf = first[i] == '\n' && i > 0 && first[i - 1] == '\r';
            if ((first[i] == '\r' && !pairedCr) || (first[i] == '\n' && !pairedLf)) std::abort();
        }
    }

    // The UTF-8 form is well formed, holds no character a UTF-8 song file
    // must not (no NUL, no C1 control, no line separator...), and where the code page
    // form was exact it is the same text: a song never reads differently
    // for being written in UTF-8.
    const bool exact = converter.Convert(input, codePage) == first && converter.LastWasExact();
    for (const auto bytes : {RichTextConverter::TextBytes::SystemCodePage, RichTextConverter::TextBytes::Utf8}) {
        const std::string utf8 = converter.ConvertToUtf8(input, bytes, codePage);
        if (FirstForbiddenCharacter(std::string(kUtf8ByteOrderMark) + utf8)) std::abort();
        std::string again;
        for (size_t pos = 0; pos < utf8.size();) AppendUtf8(again, DecodeUtf8(utf8, pos));
        if (again != utf8) std::abort();
        // Nothing is written in a double-byte page, so there its exact text
        // is compared as read.
        if (bytes == RichTextConverter::TextBytes::SystemCodePage && exact &&
            utf8.find("\uFFFD") == std::string::npos &&
            (IsDoubleBytePage(codePage) ? WithoutDroppedCharacters(AnsiToUtf8(first, codePage)) != utf8
                                        : Utf8ToAnsiExact(utf8, codePage) != first))
            std::abort();
    }
    return 0;
}
