// Assembles the plain text: characters in the system code page (or in
// UTF-8), lines separated by CR LF. Takes bytes in the rich text's code page
// of the moment, UTF-8 text and Unicode characters, and converts them all.
// Control characters follow text/ControlCharacters.h, whatever way they come:
// those that end a line end it, the dropped ones leave no trace; CR and LF
// pass (plain text's own line breaks).
#pragma once

#include "text/rtf/CharacterSets.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rtf {

class PlainTextBuilder {
public:
    // Starts a new text; the buffer keeps its memory from earlier texts.
    // With `utf8Output` the text is UTF-8 and every character exact.
    void Begin(int systemCodePage, bool utf8Output = false);

    // The code page the following bytes are in.
    void SetSourceEncoding(SourceEncoding encoding);

    // Text bytes in the source encoding.
    void AppendBytes(std::string_view bytes);
    // The same for bytes known to hold only kept characters (a run of text
    // RichTextReader gave), taken without a look at each.
    void AppendKeptBytes(std::string_view bytes);

    // Text that is UTF-8 whatever the code page of the moment: the raw
    // text of a rich text that EasyWorship 6/7 kept in Unicode.
    void AppendUtf8(std::string_view utf8);

    // One Unicode character (or half of a surrogate pair: a high half waits
    // for its low half), in its best-fit form; "?" when it has none.
    void AppendCharacter(char32_t ch);

    // Ends the line.
    void EndLine();

    // Ends the line unless nothing was written since the last line ended.
    void EndLineIfNotEmpty();

    // The text. A last line break with nothing after it is dropped: the
    // rich text's final paragraph mark ends the text, it adds no empty line.
    const std::string& Finish();

    // Whether every character so far had its exact form in the output: false
    // once one became a look-alike or "?" that UTF-8 output would have kept.
    bool Exact() const { return exact_; }

    // Whether a byte could not be read: a byte of a page we carry no table
    // for, or one its page leaves undefined (a pair too, and a lead byte
    // without its trail byte), which became "?" or U+FFFD. Bytes of the system
    // page copied as they are count only in UTF-8 output.
    bool LostCharacters() const { return lost_; }

private:
    // A lead byte or a high surrogate that found no partner: one "?" (U+FFFD
    // for a lead byte in UTF-8 output).
    void SettlePending();
    void AppendByteSlow(unsigned char byte);
    // The byte after a pending lead byte: false when it cannot be its trail
    // byte, and so is still to be read on its own.
    bool AppendTrailByte(unsigned char byte);
    // A character read from bytes; U+FFFD, which they did not name, is lost.
    void EmitDecoded(char32_t ch);
    void AppendLost(char placeholder);
    // One character, converted to the output's encoding.
    void Emit(char32_t ch);

    std::string out_;
    int systemCodePage_ = 1252;
    bool utf8Output_ = false;
    bool exact_ = true;
    SourceEncoding source_;
    bool leadBytePending_ = false;
    unsigned char pendingLead_ = 0;  // while leadBytePending_: the byte, and its page
    SourceEncoding pendingSource_;
    bool lost_ = false;
    char32_t highSurrogate_ = 0;  // 0: none pending
    std::size_t lineStart_ = 0;   // where the current line began in out_
    bool endsWithBreak_ = false;  // the last thing written was a line break
};

}  // namespace rtf
