// The code page a rich text says its text was written in, read from its
// header alone, so that a whole library's can be read in a moment.
#pragma once

#include <string_view>

namespace rtf {

// The page the rich text declares: the first font of its font table whose
// \fcharset names a page, else its \ansicpg, else kUnspecifiedCodePage.
// A font's character set outranks \ansicpg, which EasyWorship writes as the
// system page of the PC that saved the song, whatever its language. \fcharset0
// and 1 declare nothing; the Symbol, OEM and Mac sets are no page for a
// library's text and are passed over. Reads no further than the font table
// (or the first text, where there is none).
int DeclaredCodePage(std::string_view richText);

}  // namespace rtf
