/*
 * Holds a song as header lines of the form key=value and as slide lines, and writes them out as an
 * .sng file. Every setter goes through SetHeaderValue, which puts the value on one line and then
 * replaces, appends or, for an empty value, removes that key's line. Keys match without regard to
 * case in the song's code page. SaveToFolder names the file from the title, or from the first
 * slide line if there is no title, and numbers repeated names when given a RunFileNames. It then
 * writes FileBytes.
 */
#include "song/CreateSngUnit.h"

#include "compat/System.h"
#include "os/Env.h"
#include "os/Path.h"
#include "song/SlideForm.h"
#include "text/CodePage.h"
#include "text/ControlCharacters.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <utility>

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kFileExtension = ".sng";
constexpr const char* kUntitledPrefix = "Unbenannt ";
constexpr uint32_t kUntitledNumberRange = 999999;

// Whether `line` is a "key=value" line of `key`; a line without "=" has no key.
bool HasKey(const std::string& line, const std::string& key, int codePage)
{
    // Only the text before the first "=" is the key, so a value may hold "=" itself: "#Title=a=b"
    // is a line of "#Title".
    const size_t equals = line.find('=');
    return equals != std::string::npos && AnsiSameText(std::string_view(line).substr(0, equals), key, codePage);
}

// A template so that the const Header read by GetHeaderValue and the Header changed by
// SetHeaderValue share one search; the first matching line wins, so a later line with the same key
// is never read or changed.
template <typename Lines>
auto FindKey(Lines& header, const std::string& key, int codePage)
{
    return std::find_if(header.begin(), header.end(),
                        [&](const std::string& line) { return HasKey(line, key, codePage); });
}

// The form of a song's text, for the control-character rule.
TextForm FormOf(TSimpleSNG::TextEncoding encoding)
{
    return encoding == TSimpleSNG::TextEncoding::Utf8 ? TextForm::Utf8 : TextForm::CodePage;
}

}  // namespace

void TSimpleSNG::SetHeaderValue(const std::string& key, const std::string& value)
{
    // A header line ends at the first line break, so a break inside a value
    // (EasyWorship 6/7's copyright box is multi-line) would leave a line
    // without a key, or a "---" that ends the header early.
    const std::string oneLine = OnOneLine(value, FormOf(Encoding));
    const auto line = FindKey(Header, key, CodePage);
    // An empty value, or one that OnOneLine leaves empty, removes the key's line instead of
    // writing "key=".
    if (oneLine.empty()) {
        if (line != Header.end()) Header.erase(line);
        return;
    }
    std::string entry = key + "=" + oneLine;
    if (line != Header.end())
        *line = std::move(entry);
    else
        Header.push_back(std::move(entry));
}

std::string TSimpleSNG::GetHeaderValue(const std::string& key) const
{
    const auto line = FindKey(Header, key, CodePage);
    // A missing key and a key with an empty value both give an empty string.
    return line == Header.end() ? std::string() : line->substr(line->find('=') + 1);
}

void TSimpleSNG::SetTitle(const std::string& value) { SetHeaderValue("#Title", value); }
void TSimpleSNG::SetOTitle(const std::string& value) { SetHeaderValue("#OTitle", value); }
void TSimpleSNG::SetAuthor(const std::string& value) { SetHeaderValue("#Author", value); }
void TSimpleSNG::SetMelody(const std::string& value) { SetHeaderValue("#Melody", value); }
void TSimpleSNG::SetTranslation(const std::string& value) { SetHeaderValue("#Translation", value); }
void TSimpleSNG::SetNatCopyright(const std::string& value) { SetHeaderValue("#NatCopyright", value); }
void TSimpleSNG::SetCopyright(const std::string& value) { SetHeaderValue("#(c)", value); }
void TSimpleSNG::SetKeywords(const std::string& value) { SetHeaderValue("#Keywords", value); }
void TSimpleSNG::SetKey(const std::string& value) { SetHeaderValue("#Key", ConvertKeyNotation(value, CodePage)); }
void TSimpleSNG::SetBible(const std::string& value) { SetHeaderValue("#Bible", value); }
void TSimpleSNG::SetSongBook(const std::string& value) { SetHeaderValue("#SongBook", value); }
void TSimpleSNG::SetCCLI(const std::string& value) { SetHeaderValue("#CCLI", value); }
void TSimpleSNG::SetQuickFind(const std::string& value) { SetHeaderValue("#QuickFind", value); }
void TSimpleSNG::SetEditor(const std::string& value) { SetHeaderValue("#Editor", value); }

void TSimpleSNG::SetLinesText(const std::string& text)
{
    Lines.clear();
    bool lineOpen = false;  // Lines.back() is the line being read
    // Runs of text extend the open line or start a new one; each break closes the line. For
    // "a\r\n\r\nb" that gives "a", "", "b", and a break at the very end adds no empty line.
    ForEachLinePiece(
        text, FormOf(Encoding),
        [&](std::string_view run) {
            if (lineOpen)
                Lines.back().append(run);
            else
                Lines.emplace_back(run);
            lineOpen = true;
        },
        [&] {
            if (!lineOpen) Lines.emplace_back();
            lineOpen = false;
        });
}

std::string TSimpleSNG::GetTitle()
{
    std::string title = GetHeaderValue("#Title");
    if (!title.empty()) return title;
    // Falls back to "#Titel" and moves its value to "#Title", so this getter changes Header; if
    // both keys are empty, both lines are removed.
    title = GetHeaderValue("#Titel");
    SetHeaderValue("#Titel", "");
    SetHeaderValue("#Title", title);
    return title;
}

void TSimpleSNG::Tidy() { slide_form::Tidy(Lines); }

std::string TSimpleSNG::SaveToFolder(const std::string& folder, RunFileNames* runNames)
{
    return SaveToFolder(DefaultEnv(), folder, runNames);
}

std::string TSimpleSNG::SaveToFolder(Env& env, const std::string& folder, RunFileNames* runNames,
                                     SongFileWriter* writer)
{
    std::string path = WithTrailingSeparator(folder);
    CreateFolderChain(env, path);

    std::string text = GetTitle();
    // The folder is created and the title moved before this check, even though a song without
    // slide lines writes nothing and returns an empty path.
    if (Lines.empty()) return {};
    if (text.empty()) text = Lines.front();
    // Without a RunFileNames the name keeps only basic letters and gets no number, so two songs of
    // one title give the same path.
    const FileNameLetters letters = runNames ? runNames->Letters() : FileNameLetters::Basic;
    auto [name, lostLetters] = MakeSongFileName(text, Encoding == TextEncoding::Utf8, letters, CodePage);
    // Used when the title keeps no character at all; the random name then goes through Give like
    // any other name.
    if (name.empty()) name = kUntitledPrefix + std::to_string(Random(kUntitledNumberRange));
    if (runNames) name = runNames->Give(name, lostLetters);

    path += name + kFileExtension;
    SaveToFile(env, path, writer);
    return path;
}

void TSimpleSNG::SaveToFile(const std::string& path) { SaveToFile(DefaultEnv(), path); }

void TSimpleSNG::SaveToFile(Env& env, const std::string& path, SongFileWriter* writer)
{
    const std::string bytes = FileBytes();
    if (writer)
        writer->Write(env, path, bytes);
    else
        env.ReplaceFileContents(path, bytes);
}

std::string TSimpleSNG::FileBytes() const
{
    std::string bytes;
    // Only UTF-8 text gets a byte order mark; a code-page file has no marker of its form.
    if (Encoding == TextEncoding::Utf8) bytes = kUtf8ByteOrderMark;
    auto append = [&](const std::string& line) {
        bytes += line;
        bytes += kLineBreak;
    };
    for (const std::string& line : Header) append(line);
    // The separator is always written, even after an empty header, so the header always ends
    // before the first slide line.
    append(slide_form::kSlideSeparator);
    for (const std::string& line : Lines) append(line);
    return bytes;
}
