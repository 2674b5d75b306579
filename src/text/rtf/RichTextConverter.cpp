#include "text/rtf/RichText.h"

#include "text/ControlCharacters.h"
#include "text/Utf8.h"
#include "text/rtf/CharacterSets.h"
#include "text/rtf/ControlWords.h"
#include "text/rtf/FontTable.h"
#include "text/rtf/GroupStack.h"
#include "text/rtf/PlainTextBuilder.h"
#include "text/rtf/RichTextReader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::string_view kRichTextSignature = "{\\rtf";

// A destination word or \* turns the group it stands in into a skipped
// destination, but never the outermost group: a damaged text with \info or
// \* outside any inner group would otherwise lose every line.
constexpr std::size_t kShallowestDestination = 2;

constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kNoCharacter = 0xFFFD;

// NUL, CR and LF are no characters of the plain text, however they are
// written: the text ends at a NUL for every reader after us, and line breaks
// come from paragraph marks alone (CR and LF in rich text are no text).
bool IsNoCharacter(char32_t ch) { return ch == 0 || ch == U'\r' || ch == U'\n'; }

// \uN is a signed 16-bit number: writers give characters above U+7FFF as
// negative values. Values beyond 16 bits are taken as they stand while they
// name a character.
char32_t UnicodeOfParameter(int32_t parameter)
{
    if (parameter < 0) parameter += 0x10000;
    if (parameter < 0 || parameter > 0x10FFFF) return kNoCharacter;
    return static_cast<char32_t>(parameter);
}

}  // namespace

using namespace rtf;

struct RichTextConverter::Impl {
    PlainTextBuilder output;
    GroupStack groups;
    FontTable fonts;
    int systemCodePage = 1252;
    int documentCodePage = kUnspecifiedCodePage;  // \ansicpg
    int32_t defaultFont = kDefaultFont;           // \deff
    int32_t fontBeingDefined = kDefaultFont;      // the last \f in the font table
    int32_t fallbackToSkip = 0;                   // left of the last \u's fallback
    bool encodingStale = true;                    // font or code page changed
    bool utf8Input = false;                       // the raw text bytes are UTF-8
    bool cutAtNul = false;                        // a NUL ended the text before its end

    const std::string& Convert(std::string_view text, int codePage, bool utf8Output);
    // Whether the outermost group closed, which ends the rich text.
    bool Read(std::string_view richText);
    bool SkipFallback();
    void OnControlWord(const Token& token);
    void OnDestinationWord(Keyword keyword);
    void OnTextWord(const ControlWordMeaning& meaning, const Token& token, GroupState& state);
    void OnFormattingWord(const ControlWordMeaning& meaning, const Token& token, GroupState& state);
    void OnControlSymbol(char symbol);
    void OnFontTableWord(Keyword keyword, const Token& token);
    void OnTextBytes(std::string_view bytes, bool kept);
    void OnRawText(std::string_view text);
    void EnterDestination(Destination destination);
    bool TextShown() const
    {
        const GroupState& state = groups.Top();
        return state.destination == Destination::Text && !state.hidden && !state.slideMarker;
    }
};

const std::string& RichTextConverter::Impl::Convert(std::string_view text, int codePage, bool utf8Output)
{
    const size_t nul = text.find('\0');
    // Nothing but NULs after the text is padding; anything else after one
    // is text a damaged byte cut off.
    const bool textAfterNul =
        nul != std::string_view::npos && text.find_first_not_of('\0', nul) != std::string_view::npos;
    text = text.substr(0, std::min(nul, text.size()));
    output.Begin(codePage, utf8Output);
    if (!text.starts_with(kRichTextSignature)) {
        cutAtNul = textAfterNul;
        if (utf8Input)
            output.AppendUtf8(text);
        else
            output.AppendBytes(text);  // the system page's own bytes: copied
        return output.Finish();
    }
    systemCodePage = codePage;
    documentCodePage = kUnspecifiedCodePage;
    defaultFont = kDefaultFont;
    fontBeingDefined = kDefaultFont;
    fallbackToSkip = 0;
    encodingStale = true;
    groups.Reset();
    fonts.Clear();
    // Rich text ends at its closing brace: a NUL before it cut the lyrics,
    // one after it (what some writers leave behind the text) cut nothing.
    cutAtNul = !Read(text) && nul != std::string_view::npos;
    return output.Finish();
}

bool RichTextConverter::Impl::Read(std::string_view richText)
{
    RichTextReader reader(richText);
    Token token;
    for (;;) {
        reader.Next(token);
        switch (token.kind) {
        case TokenKind::End: return false;
        case TokenKind::GroupOpen:
            fallbackToSkip = 0;  // a fallback never reaches past a brace
            groups.Open();
            break;
        case TokenKind::GroupClose:
            fallbackToSkip = 0;
            if (!groups.Close()) return true;  // the end of the outermost group ends the text
            encodingStale = true;
            break;
        case TokenKind::ControlWord:
            if (!SkipFallback()) OnControlWord(token);
            break;
        case TokenKind::ControlSymbol:
            if (!SkipFallback()) OnControlSymbol(token.symbol);
            break;
        case TokenKind::HexByte:
            if (!SkipFallback() && !IsNoCharacter(token.byte)) {
                OnTextBytes(std::string_view(reinterpret_cast<const char*>(&token.byte), 1),
                            IsKeptCodePageByte(token.byte));
            }
            break;
        case TokenKind::Text: OnRawText(token.text); break;
        case TokenKind::Binary:
            SkipFallback();  // the data itself is never text
            break;
        }
    }
}

// Counts one character of a \u's fallback (a byte, an escape, a control
// word or symbol, a \bin block, as Microsoft's RTF reference counts them) and
// says whether it was one.
bool RichTextConverter::Impl::SkipFallback()
{
    if (fallbackToSkip == 0) return false;
    --fallbackToSkip;
    return true;
}

// Text as it stands in the rich text, after the rest of a \u's fallback: a
// byte each in a code page, a whole character each in UTF-8.
void RichTextConverter::Impl::OnRawText(std::string_view text)
{
    std::size_t skipped = 0;
    while (fallbackToSkip > 0 && skipped < text.size()) {
        --fallbackToSkip;
        if (utf8Input)
            DecodeUtf8(text, skipped);
        else
            ++skipped;
    }
    text.remove_prefix(skipped);
    if (!utf8Input) {
        // The reader gives a control byte as a run of its own.
        OnTextBytes(text, !text.empty() && IsKeptCodePageByte(static_cast<unsigned char>(text[0])));
    } else if (!text.empty() && TextShown()) {
        output.AppendUtf8(text);
    }
}

// `kept`: the bytes hold only kept characters.
void RichTextConverter::Impl::OnTextBytes(std::string_view bytes, bool kept)
{
    if (bytes.empty() || !TextShown()) return;
    if (encodingStale) {
        const int32_t font = groups.Top().font >= 0 ? groups.Top().font : defaultFont;
        int codePage = font >= 0 ? fonts.CodePageOf(font) : kUnspecifiedCodePage;
        if (codePage == kUnspecifiedCodePage) codePage = documentCodePage;
        output.SetSourceEncoding(EncodingForCodePage(codePage, systemCodePage));
        encodingStale = false;
    }
    if (kept)
        output.AppendKeptBytes(bytes);
    else
        output.AppendBytes(bytes);
}

void RichTextConverter::Impl::EnterDestination(Destination destination)
{
    if (groups.Depth() >= kShallowestDestination) groups.Top().destination = destination;
}

void RichTextConverter::Impl::OnControlWord(const Token& token)
{
    GroupState& state = groups.Top();
    if (state.destination == Destination::Skipped) return;
    const ControlWordMeaning meaning = LookupControlWord(token.name);
    if (state.destination == Destination::FontTable) {
        OnFontTableWord(meaning.keyword, token);
        return;
    }
    switch (meaning.keyword) {
    case Keyword::Unknown:
    case Keyword::FontCharset:  // outside the font table they mean nothing
    case Keyword::FontCodePage: return;
    case Keyword::SkipDestination:
    case Keyword::FontTable: OnDestinationWord(meaning.keyword); return;
    case Keyword::Paragraph:
    case Keyword::LineBreak:
    case Keyword::SoftBreak:
    case Keyword::Character:
    case Keyword::Unicode: OnTextWord(meaning, token, state); return;
    default: OnFormattingWord(meaning, token, state); return;
    }
}

// A word that opens a destination: the rest of its group is no document text.
void RichTextConverter::Impl::OnDestinationWord(Keyword keyword)
{
    if (keyword == Keyword::FontTable) {
        EnterDestination(Destination::FontTable);
        fontBeingDefined = kDefaultFont;
    } else {
        EnterDestination(Destination::Skipped);
    }
}

// Line ends and characters: what the word adds to the plain text, if it shows.
void RichTextConverter::Impl::OnTextWord(const ControlWordMeaning& meaning, const Token& token, GroupState& state)
{
    const bool shown = !state.hidden && !state.slideMarker;
    switch (meaning.keyword) {
    case Keyword::Paragraph:
        if (state.hidden) break;
        // A slide marker's paragraph is the empty line between two slides,
        // whatever it holds, and even when the line before it was not ended.
        if (state.slideMarker) output.EndLineIfNotEmpty();
        output.EndLine();
        break;
    case Keyword::LineBreak:
        if (shown) output.EndLine();
        break;
    case Keyword::SoftBreak:
        if (shown) output.EndLineIfNotEmpty();
        break;
    case Keyword::Character:
        if (shown) output.AppendCharacter(meaning.value);
        break;
    case Keyword::Unicode: {
        const char32_t ch = UnicodeOfParameter(token.hasParameter ? token.parameter : 0);
        if (shown && !IsNoCharacter(ch)) output.AppendCharacter(ch);
        fallbackToSkip = state.unicodeFallback;
        break;
    }
    default: break;
    }
}

// Formatting that decides how later text is read or whether it shows: fonts,
// code pages, hidden text, slide markers, the \u fallback length.
void RichTextConverter::Impl::OnFormattingWord(const ControlWordMeaning& meaning, const Token& token, GroupState& state)
{
    const int32_t parameter = token.hasParameter ? token.parameter : 0;
    switch (meaning.keyword) {
    case Keyword::Plain:
        state.hidden = false;
        state.font = kDefaultFont;
        encodingStale = true;
        break;
    case Keyword::Font:
        state.font = parameter;
        encodingStale = true;
        break;
    case Keyword::DefaultFont:
        defaultFont = parameter;
        encodingStale = true;
        break;
    case Keyword::DocumentCodePage:
        documentCodePage = meaning.value != 0 ? static_cast<int>(meaning.value) : parameter;
        if (documentCodePage < 0) documentCodePage = kUnspecifiedCodePage;
        encodingStale = true;
        break;
    case Keyword::UnicodeFallback: state.unicodeFallback = std::max<int32_t>(parameter, 0); break;
    case Keyword::Hidden: state.hidden = !token.hasParameter || token.parameter != 0; break;
    case Keyword::ParagraphDefaults: state.slideMarker = false; break;
    case Keyword::SlideMarker: state.slideMarker = true; break;
    default: break;
    }
}

// Inside \fonttbl: "\f3 ... \fcharset204 ... \cpg1251 ... Name;" per font.
void RichTextConverter::Impl::OnFontTableWord(Keyword keyword, const Token& token)
{
    const int32_t parameter = token.hasParameter ? token.parameter : 0;
    switch (keyword) {
    case Keyword::Font: fontBeingDefined = parameter; break;
    case Keyword::FontCharset:
        if (fontBeingDefined >= 0) fonts.SetCodePage(fontBeingDefined, CodePageForCharset(parameter));
        encodingStale = true;
        break;
    case Keyword::FontCodePage:
        if (fontBeingDefined >= 0 && parameter > 0) fonts.SetCodePage(fontBeingDefined, parameter);
        encodingStale = true;
        break;
    case Keyword::SkipDestination:  // \panose, \falt and the like
        EnterDestination(Destination::Skipped);
        break;
    default: break;
    }
}

void RichTextConverter::Impl::OnControlSymbol(char symbol)
{
    if (symbol == '*') {
        // Marks a destination a reader may skip when it does not know it;
        // every destination we read has a word of its own.
        if (groups.Top().destination != Destination::Skipped) EnterDestination(Destination::Skipped);
        return;
    }
    if (!TextShown()) return;
    switch (symbol) {
    case '\\':
    case '{':
    case '}': output.AppendCharacter(static_cast<unsigned char>(symbol)); break;
    case '~': output.AppendCharacter(kNoBreakSpace); break;
    case '_':
        // A non-breaking hyphen: on a slide it is a hyphen.
        output.AppendCharacter(U'-');
        break;
    case '\t': output.AppendCharacter(U'\t'); break;
    case '\r':
    case '\n':
        // A backslash before a line end means \par, as in Microsoft's RTF reference.
        output.EndLine();
        break;
    default:
        // \- (optional hyphen), \| \: (formula and index marks) and the
        // rest show nothing.
        break;
    }
}

RichTextConverter::RichTextConverter() : impl_(std::make_unique<Impl>()) {}
RichTextConverter::~RichTextConverter() = default;
RichTextConverter::RichTextConverter(RichTextConverter&&) noexcept = default;
RichTextConverter& RichTextConverter::operator=(RichTextConverter&&) noexcept = default;

const std::string& RichTextConverter::Convert(std::string_view text, int systemCodePage)
{
    impl_->utf8Input = false;
    return impl_->Convert(text, systemCodePage, false);
}

bool RichTextConverter::LastWasExact() const { return impl_->output.Exact(); }

bool RichTextConverter::LastLostCharacters() const { return impl_->output.LostCharacters(); }

bool RichTextConverter::LastCutAtNul() const { return impl_->cutAtNul; }

const std::string& RichTextConverter::ConvertToUtf8(std::string_view text, TextBytes bytes, int systemCodePage)
{
    impl_->utf8Input = bytes == TextBytes::Utf8;
    return impl_->Convert(text, systemCodePage, true);
}

std::string RichTextToPlain(std::string_view text, int systemCodePage)
{
    RichTextConverter converter;
    return converter.Convert(text, systemCodePage);
}
