#include "text/rtf/DeclaredCodePage.h"

#include "text/rtf/CharacterSets.h"
#include "text/rtf/RichTextReader.h"

namespace rtf {

namespace {

constexpr int kOemCodePage = 437;
constexpr int kMacRomanCodePage = 10000;

bool NamesTextPage(int codePage)
{
    return codePage != kUnspecifiedCodePage && codePage != kSymbolCodePage && codePage != kOemCodePage &&
           codePage != kMacRomanCodePage;
}

}  // namespace

int DeclaredCodePage(std::string_view richText)
{
    RichTextReader reader(richText);
    Token token;
    int depth = 0;
    bool inFontTable = false;
    int fontTableDepth = 0;  // the depth of the \fonttbl group
    int documentPage = kUnspecifiedCodePage;
    for (reader.Next(token); token.kind != TokenKind::End; reader.Next(token)) {
        switch (token.kind) {
        case TokenKind::GroupOpen: ++depth; break;
        case TokenKind::GroupClose:
            // The font table is over: nothing after it declares a page.
            if (inFontTable && depth == fontTableDepth) return documentPage;
            --depth;
            break;
        case TokenKind::ControlWord:
            if (token.name == "ansicpg" && token.hasParameter && token.parameter > 0) {
                documentPage = token.parameter;
            } else if (token.name == "fonttbl" && !inFontTable) {
                inFontTable = true;
                fontTableDepth = depth;
            } else if (token.name == "fcharset" && inFontTable && token.hasParameter) {
                if (const int page = CodePageForCharset(token.parameter); NamesTextPage(page)) return page;
            }
            break;
        case TokenKind::Text:
            // A space between the header's groups is no text of the document.
            if (token.text.find_first_not_of(' ') == std::string_view::npos) break;
            [[fallthrough]];
        case TokenKind::HexByte:
            // Font names are text of the font table; any other text is the
            // document's own, and the header is behind us.
            if (!inFontTable) return documentPage;
            break;
        default: break;
        }
    }
    return documentPage;
}

}  // namespace rtf
