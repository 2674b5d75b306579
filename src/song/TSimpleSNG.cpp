#include "song/CreateSngUnit.h"

#include "compat/System.h"
#include "os/Env.h"
#include "os/Path.h"
#include "song/SlideForm.h"
#include "text/CodePage.h"
#include "text/Unicode.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

constexpr const char* kLineBreak = "\r\n";
constexpr const char* kFileExtension = ".sng";
constexpr const char* kUntitledPrefix = "Unbenannt ";
constexpr uint32_t kUntitledNumberRange = 999999;

// Whether `line` is a "key=value" line of `key`; a line without "=" has no key.
bool HasKey(const std::string& line, const std::string& key, int codePage)
{
    const size_t equals = line.find('=');
    return equals != std::string::npos && AnsiSameText(std::string_view(line).substr(0, equals), key, codePage);
}

template <typename Lines>
auto FindKey(Lines& header, const std::string& key, int codePage)
{
    return std::find_if(header.begin(), header.end(),
                        [&](const std::string& line) { return HasKey(line, key, codePage); });
}

// A header line ends at the first line break, so a break inside a value
// (EasyWorship 6/7's copyright box is multi-line) would leave a line without
// a key, or a "---" that ends the header early. Each break, CR LF counted
// once, becomes a space.
std::string OnOneLine(const std::string& value)
{
    std::string line;
    line.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
        line += c == '\r' || c == '\n' ? ' ' : c;
    }
    return line;
}

// A kept name byte that the code page leaves undefined has no character to
// stand for in a file name, so it becomes "_". The result is the name as it
// will stand on disk, still in ANSI bytes.
std::string WithUndefinedBytesReplaced(const std::string& ansiName, int codePage)
{
    std::string name = ansiName;
    for (char& byte : name)
        if (AnsiByteToUnicode(static_cast<unsigned char>(byte), codePage) == U'\uFFFD') byte = '_';
    return name;
}

}  // namespace

void TSimpleSNG::SetHeaderValue(const std::string& key, const std::string& value)
{
    const auto line = FindKey(Header, key, CodePage);
    if (value.empty()) {
        if (line != Header.end()) Header.erase(line);
        return;
    }
    std::string entry = key + "=" + OnOneLine(value);
    if (line != Header.end())
        *line = std::move(entry);
    else
        Header.push_back(std::move(entry));
}

std::string TSimpleSNG::GetHeaderValue(const std::string& key) const
{
    const auto line = FindKey(Header, key, CodePage);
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
    const char* p = text.data();
    const char* const end = p + std::strlen(text.c_str());  // the text ends at its first NUL
    while (p < end) {
        const char* start = p;
        while (p < end && *p != '\r' && *p != '\n') ++p;
        Lines.emplace_back(start, p);
        if (p < end && *p == '\r') ++p;
        if (p < end && *p == '\n') ++p;
    }
}

std::string TSimpleSNG::GetTitle()
{
    std::string title = GetHeaderValue("#Title");
    if (!title.empty()) return title;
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

std::string TSimpleSNG::SaveToFolder(Env& env, const std::string& folder, RunFileNames* runNames)
{
    std::string path = WithTrailingSeparator(folder);
    CreateFolderChain(env, path);

    std::string text = GetTitle();
    if (Lines.empty()) return {};
    if (text.empty()) text = Lines.front();
    const FileNameLetters letters = runNames ? runNames->Letters() : FileNameLetters::Basic;
    // The name as it will stand on disk, in UTF-8. A UTF-8 song keeps the
    // letters of every script when all are kept; otherwise its name is made
    // as any other's, from its code page form.
    std::string name;
    if (Encoding == TextEncoding::Utf8 && letters == FileNameLetters::All) {
        name = SongFileNameFromUtf8(text);
    } else {
        const std::string ansi = Encoding == TextEncoding::Utf8 ? Utf8ToAnsi(text, CodePage) : text;
        name =
            AnsiToUtf8(WithUndefinedBytesReplaced(SongFileNameFromText(ansi, letters, CodePage), CodePage), CodePage);
    }
    const bool lostLetters =
        !ContainsLetter(name) && ContainsLetter(Encoding == TextEncoding::Utf8 ? text : AnsiToUtf8(text, CodePage));
    if (name.empty()) name = kUntitledPrefix + std::to_string(Random(kUntitledNumberRange));
    if (runNames) name = runNames->Give(name, lostLetters);

    path += name + kFileExtension;
    SaveToFile(env, path);
    return path;
}

void TSimpleSNG::SaveToFile(const std::string& path) { SaveToFile(DefaultEnv(), path); }

void TSimpleSNG::SaveToFile(Env& env, const std::string& path)
{
    std::string bytes;
    if (Encoding == TextEncoding::Utf8) bytes = kUtf8ByteOrderMark;
    auto append = [&](const std::string& line) {
        bytes += line;
        bytes += kLineBreak;
    };
    for (const std::string& line : Header) append(line);
    append(slide_form::kSlideSeparator);
    for (const std::string& line : Lines) append(line);
    env.ReplaceFileContents(path, bytes);
}
