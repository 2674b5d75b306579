/*
 * Builds plain text piece by piece from code-page bytes, UTF-8 and single Unicode characters,
 * converting each to the system code page or to UTF-8. Code-page bytes are copied straight through
 * when no conversion is needed; otherwise they go one at a time through AppendByteSlow, which can
 * hold a lead byte until its trail byte arrives. AppendCharacter holds a high surrogate in the
 * same way until its low half comes. Control characters, line ends and Finish settle whatever is
 * still held as a lost character. Begin must come before the first append, and Finish removes a
 * final line break that has nothing after it.
 */
#include "text/rtf/PlainTextBuilder.h"

#include "text/CodePage.h"
#include "text/ControlCharacters.h"
#include "text/Utf8.h"

namespace rtf {

namespace {

constexpr std::string_view kLineBreak = "\r\n";
constexpr char32_t kNoCharacter = kReplacementCharacter;  // AppendUnicodeAsAnsi gives "?" for it

bool IsHighSurrogate(char32_t ch) { return ch >= 0xD800 && ch <= 0xDBFF; }
bool IsLowSurrogate(char32_t ch) { return ch >= 0xDC00 && ch <= 0xDFFF; }

}  // namespace

void PlainTextBuilder::Begin(int systemCodePage, bool utf8Output)
{
    out_.clear();
    systemCodePage_ = systemCodePage;
    utf8Output_ = utf8Output;
    exact_ = true;
    lost_ = false;
    // Until SetSourceEncoding is called, bytes are read with no code page named, which makes them
    // the system page's own bytes.
    source_ = EncodingForCodePage(kUnspecifiedCodePage, systemCodePage);
    leadBytePending_ = false;
    highSurrogate_ = 0;
    lineStart_ = 0;
    endsWithBreak_ = false;
}

void PlainTextBuilder::SetSourceEncoding(SourceEncoding encoding) { source_ = encoding; }

void PlainTextBuilder::AppendBytes(std::string_view bytes)
{
    for (;;) {
        // Each pass copies the longest run of kept bytes, then handles the single byte that
        // stopped the run as a control character of its own.
        const std::size_t run = KeptRunLength(bytes, TextForm::CodePage);
        AppendKeptBytes(bytes.substr(0, run));
        if (run == bytes.size()) return;
        // An ASCII control, the same in every page; never a trail byte.
        SettlePending();
        Emit(static_cast<unsigned char>(bytes[run]));
        bytes.remove_prefix(run + 1);
    }
}

void PlainTextBuilder::AppendKeptBytes(std::string_view bytes)
{
    if (bytes.empty()) return;
    endsWithBreak_ = false;
    // A byte cannot complete a waiting high surrogate, so that surrogate is settled as "?" before
    // any byte is written.
    if (highSurrogate_ != 0) SettlePending();
    // The bulk copy is allowed only when the bytes keep their meaning and no lead byte is waiting
    // for its trail byte.
    if (source_.meaning == ByteMeaning::Unchanged && !leadBytePending_ && !utf8Output_) {
        out_.append(bytes);
        return;
    }
    for (const char c : bytes) AppendByteSlow(static_cast<unsigned char>(c));
}

void PlainTextBuilder::AppendByteSlow(unsigned char byte)
{
    // If this byte cannot be the trail byte, AppendTrailByte has already written the lead byte as
    // lost, and this byte is then read on its own below.
    if (leadBytePending_) {
        leadBytePending_ = false;
        if (AppendTrailByte(byte)) return;
    }
    if (byte < 0x80) {
        out_.push_back(static_cast<char>(byte));
        return;
    }
    switch (source_.meaning) {
    case ByteMeaning::Unchanged:
        if (utf8Output_) {
            // An undefined byte stands as it is in code page text only.
            const char32_t ch = AnsiByteToUnicode(byte, systemCodePage_);
            if (ch == kNoCharacter) lost_ = true;
            ::AppendUtf8(out_, ch);
        } else {
            out_.push_back(static_cast<char>(byte));
        }
        break;
    case ByteMeaning::SingleByte: EmitDecoded(AnsiByteToUnicode(byte, source_.codePage)); break;
    case ByteMeaning::DoubleByte:
    case ByteMeaning::UnknownDoubleByte:
        // The page is saved together with the lead byte, so a SetSourceEncoding between the two
        // bytes does not change how the pair is decoded.
        if (IsLeadByte(byte, source_.codePage) || StartsUnknownPair(byte, source_.codePage)) {
            leadBytePending_ = true;
            pendingLead_ = byte;
            pendingSource_ = source_;
        } else if (source_.meaning == ByteMeaning::UnknownDoubleByte) {
            AppendLost('?');
        } else if (source_.codePage == systemCodePage_ && !utf8Output_) {
            out_.push_back(static_cast<char>(byte));  // the system page's own byte
        } else {
            EmitDecoded(AnsiByteToUnicode(byte, source_.codePage));  // a half-width katakana, or undefined
        }
        break;
    case ByteMeaning::UnknownSingleByte: AppendLost('?'); break;
    }
}

bool PlainTextBuilder::AppendTrailByte(unsigned char byte)
{
    const int codePage = pendingSource_.codePage;
    if (pendingSource_.meaning == ByteMeaning::UnknownDoubleByte) {
        // Without a table whatever follows a lead byte is taken for its
        // trail byte: together one character we cannot read.
        AppendLost('?');
        return true;
    }
    if (!IsTrailByte(byte, codePage)) {
        EmitDecoded(kNoCharacter);
        return false;
    }
    if (codePage == systemCodePage_ && !utf8Output_) {
        out_.push_back(static_cast<char>(pendingLead_));  // the system page's own character
        out_.push_back(static_cast<char>(byte));
        return true;
    }
    EmitDecoded(DoubleByteToUnicode(pendingLead_, byte, codePage));
    return true;
}

void PlainTextBuilder::EmitDecoded(char32_t ch)
{
    if (ch == kNoCharacter) lost_ = true;
    Emit(ch);
}

void PlainTextBuilder::AppendLost(char placeholder)
{
    lost_ = true;
    out_.push_back(placeholder);
}

void PlainTextBuilder::AppendCharacter(char32_t ch)
{
    if (leadBytePending_) SettlePending();
    if (highSurrogate_ != 0) {
        if (IsLowSurrogate(ch)) {
            // For example, high 0xD83D and low 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            const char32_t joined = 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (ch - 0xDC00);
            highSurrogate_ = 0;
            Emit(joined);
            return;
        }
        SettlePending();
    }
    if (IsHighSurrogate(ch)) {
        highSurrogate_ = ch;
        return;
    }
    // A low surrogate with no high half before it becomes U+FFFD, which is lost but does not make
    // the text inexact.
    if (IsLowSurrogate(ch)) ch = kNoCharacter;
    Emit(ch);
}

void PlainTextBuilder::AppendUtf8(std::string_view utf8)
{
    if (utf8.empty()) return;
    for (std::size_t pos = 0; pos < utf8.size();) {
        std::size_t ascii = pos;
        while (ascii < utf8.size() && IsKeptAscii(static_cast<unsigned char>(utf8[ascii]))) ++ascii;
        // A run of ASCII is copied directly only when nothing is pending. Otherwise one character
        // goes through AppendCharacter, which settles the pending half first, and DecodeUtf8 moves
        // pos past it.
        if (ascii > pos && !leadBytePending_ && highSurrogate_ == 0) {
            endsWithBreak_ = false;
            out_.append(utf8.substr(pos, ascii - pos));
            pos = ascii;
        } else {
            AppendCharacter(DecodeUtf8(utf8, pos));
        }
    }
}

void PlainTextBuilder::Emit(char32_t ch)
{
    switch (RoleOfCharacter(ch)) {
    // EndLine settles any pending lead byte or surrogate before it writes the break.
    case CharacterRole::EndsLine: EndLine(); return;
    case CharacterRole::Dropped:
    case CharacterRole::EndsText: return;  // as if it were not there
    case CharacterRole::Kept:
    case CharacterRole::LineBreak: break;  // CR and LF of plain text pass
    }
    endsWithBreak_ = false;
    if (utf8Output_) {
        ::AppendUtf8(out_, ch);
        return;
    }
    // A character that is no character (an undefined byte, a lone
    // surrogate) is lost in UTF-8 as well.
    if (!AppendUnicodeAsAnsi(out_, ch, systemCodePage_) && ch != kNoCharacter) exact_ = false;
}

void PlainTextBuilder::SettlePending()
{
    if (leadBytePending_) {
        leadBytePending_ = false;
        if (pendingSource_.meaning == ByteMeaning::UnknownDoubleByte)
            AppendLost('?');
        else
            EmitDecoded(kNoCharacter);
    }
    if (highSurrogate_ != 0) out_.push_back('?');
    highSurrogate_ = 0;
}

void PlainTextBuilder::EndLine()
{
    SettlePending();
    out_.append(kLineBreak);
    // Both EndLineIfNotEmpty and Finish compare against lineStart_ to tell whether the current
    // line is still empty.
    lineStart_ = out_.size();
    endsWithBreak_ = true;
}

void PlainTextBuilder::EndLineIfNotEmpty()
{
    SettlePending();
    if (out_.size() > lineStart_) EndLine();
}

const std::string& PlainTextBuilder::Finish()
{
    SettlePending();
    // For example, "a" followed by EndLine gives "a\r\n" with lineStart_ at 3, which equals the
    // size, so Finish returns "a". With "a\r\n\r\n" only the last break is removed, which leaves
    // "a\r\n".
    if (endsWithBreak_ && out_.size() == lineStart_) out_.resize(out_.size() - kLineBreak.size());
    return out_;
}

}  // namespace rtf
