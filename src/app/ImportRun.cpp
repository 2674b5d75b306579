#include "app/ImportRun.h"

#include "app/KeptChanges.h"
#include "app/ReplacedSongFiles.h"
#include "library/SongTable.h"
#include "os/Env.h"
#include "os/TemporaryFiles.h"
#include "song/CcliNumber.h"
#include "song/CreateSngUnit.h"
#include "song/SlideForm.h"
#include "text/CodePage.h"
#include "text/ControlCharacters.h"
#include "text/rtf/RichText.h"
#include "util/DUtil.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <utility>

namespace {

using Setter = void (TSimpleSNG::*)(const std::string&);

// One header slot: the writer's setter and the table column that feeds it,
// or none. The order is the order in which every record fills its header.
struct ColumnSlot {
    Setter setter;
    const char* column;
};

constexpr std::array<ColumnSlot, 13> kColumnSlots = {{
    {&TSimpleSNG::SetTitle, kTitleColumn},
    {&TSimpleSNG::SetOTitle, nullptr},
    {&TSimpleSNG::SetAuthor, kAuthorColumn},
    {&TSimpleSNG::SetMelody, nullptr},
    {&TSimpleSNG::SetTranslation, nullptr},
    {&TSimpleSNG::SetNatCopyright, nullptr},
    {&TSimpleSNG::SetCopyright, kCopyrightColumn},
    {&TSimpleSNG::SetKeywords, nullptr},
    {&TSimpleSNG::SetKey, nullptr},
    {&TSimpleSNG::SetBible, nullptr},
    {&TSimpleSNG::SetSongBook, nullptr},
    {&TSimpleSNG::SetCCLI, kSongNumberColumn},
    {&TSimpleSNG::SetQuickFind, nullptr},
}};

constexpr int kUnbound = -1;

bool IsAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The slot of the song number. It is read apart from the others: what goes
// into the file is a CCLI number (ASCII digits, the same in every encoding)
// or nothing, so the text a library holds there never makes a song UTF-8.
constexpr size_t kCcliSlot = 11;
static_assert(kColumnSlots[kCcliSlot].setter == &TSimpleSNG::SetCCLI);
constexpr size_t kTitleSlot = 0;
static_assert(kColumnSlots[kTitleSlot].setter == &TSimpleSNG::SetTitle);

bool ReadsText(const std::array<int, kColumnSlots.size()>& positions, size_t slot)
{
    return positions[slot] != kUnbound && slot != kCcliSlot;
}

// The grid's kept values of one record, by slot (UTF-8); null where the
// library's own value stands.
using Overrides = std::array<const std::string*, kColumnSlots.size()>;

// One record's texts for the song, all in one encoding.
struct RecordTexts {
    std::array<std::string, kColumnSlots.size()> columns;  // by slot; empty where unbound
    std::string lyrics;                                    // plain text
    bool utf8 = false;
    bool lost = false;  // bytes that could not be read became "?" or U+FFFD
};

// Each bound column's text and the lyrics' plain text, in `codePage` when it
// holds every character exactly, else all in UTF-8. Nothing is ever written
// in a double-byte page, so under one every song is UTF-8.
void ReadRecord(const SongTable& table, const std::array<int, kColumnSlots.size()>& positions, int words, int codePage,
                const Overrides& overrides, RichTextConverter& richText, RecordTexts& texts)
{
    texts.utf8 = false;
    texts.lost = false;
    const bool doubleByte = IsDoubleBytePage(codePage);
    if (!table.StoresUnicode()) {
        // EasyWorship 2009: the columns are the code page's bytes already;
        // only the lyrics' rich text, and a value kept from the grid, can
        // hold characters beyond it.
        bool fits = !doubleByte;
        for (size_t i = 0; i < positions.size(); ++i) {
            texts.columns[i].clear();
            if (!ReadsText(positions, i)) continue;
            if (overrides[i] == nullptr) {
                texts.columns[i] = table.AsText(positions[i]);
            } else if (std::optional<std::string> exact =
                           fits ? Utf8ToAnsiExact(OnOneLine(*overrides[i], TextForm::Utf8), codePage) : std::nullopt) {
                texts.columns[i] = std::move(*exact);
            } else {
                fits = false;
            }
        }
        const std::string richLyrics = table.AsText(words);
        if (!doubleByte) {
            texts.lyrics = richText.Convert(richLyrics, codePage);
            texts.lost = richText.LastLostCharacters();
            if (fits && richText.LastWasExact()) return;
        }
        texts.utf8 = true;
        texts.lost = false;
        for (size_t i = 0; i < positions.size(); ++i) {
            std::string& column = texts.columns[i];
            if (overrides[i] != nullptr && ReadsText(positions, i)) {
                column = *overrides[i];
                continue;
            }
            if (!IsWhollyDefinedAnsi(column, codePage)) texts.lost = true;
            column = AnsiToUtf8(column, codePage);
        }
        texts.lyrics = richText.ConvertToUtf8(richLyrics, RichTextConverter::TextBytes::SystemCodePage, codePage);
        if (richText.LastLostCharacters()) texts.lost = true;
        return;
    }
    // EasyWorship 6/7 hold Unicode: the song goes in the code page only
    // when every text converts exactly. A value is first put on one line, as
    // the song writer would: a line separator or control character in it
    // (no letter the code page lacks) must not make the song UTF-8.
    std::array<std::string, kColumnSlots.size()> unicode;
    bool fits = !doubleByte;
    bool valueLost = false;  // a value's bytes were no UTF-8
    for (size_t i = 0; i < positions.size(); ++i) {
        if (!ReadsText(positions, i)) continue;
        if (overrides[i] == nullptr && table.LostCharacters(positions[i])) valueLost = true;
        unicode[i] = OnOneLine(overrides[i] ? *overrides[i] : table.AsUnicodeText(positions[i]), TextForm::Utf8);
        std::optional<std::string> exact = fits ? Utf8ToAnsiExact(unicode[i], codePage) : std::nullopt;
        if (exact)
            texts.columns[i] = std::move(*exact);
        else
            fits = false;
    }
    const std::string richLyrics = table.AsUnicodeText(words);
    std::optional<std::string> lyrics;
    if (fits && IsAscii(richLyrics)) {
        // EasyWorship writes its rich text in ASCII, every other letter a \uN
        // escape: such text reads alike in every code page, and the code
        // page's own conversion, the fastest, says whether it was exact.
        texts.lyrics = richText.Convert(richLyrics, codePage);
        texts.lost = richText.LastLostCharacters() || valueLost;
        if (richText.LastWasExact()) return;
    } else if (fits) {
        lyrics = richText.ConvertToUtf8(richLyrics, RichTextConverter::TextBytes::Utf8, codePage);
        texts.lost = richText.LastLostCharacters() || valueLost;
        if (std::optional<std::string> exact = Utf8ToAnsiExact(*lyrics, codePage)) {
            texts.lyrics = std::move(*exact);
            return;
        }
    }
    texts.utf8 = true;
    texts.columns = std::move(unicode);
    if (lyrics) {
        texts.lyrics = std::move(*lyrics);
    } else {
        texts.lyrics = richText.ConvertToUtf8(richLyrics, RichTextConverter::TextBytes::Utf8, codePage);
        texts.lost = richText.LastLostCharacters() || valueLost;
    }
}

// The kept change of the current record, if any; `applied` learns of it.
const KeptChanges::Change* KeptChangeOf(const SongTable& table, const KeptChanges* kept,
                                        std::set<const KeptChanges::Change*>& applied)
{
    if (kept == nullptr || kept->Empty() || table.RecordCount() == 0) return nullptr;
    const KeptChanges::Change* change = kept->Find(table.RecordIdentity(table.RecNo()));
    if (change) applied.insert(change);
    return change;
}

Overrides OverridesOf(const KeptChanges::Change* change)
{
    Overrides overrides{};
    if (change == nullptr) return overrides;
    for (size_t i = 0; i < kColumnSlots.size(); ++i) {
        if (kColumnSlots[i].column == nullptr) continue;
        const auto edit = change->edits.find(kColumnSlots[i].column);
        if (edit != change->edits.end()) overrides[i] = &edit->second.now;
    }
    return overrides;
}

}  // namespace

std::string DefaultOutputFolder() { return GetMyDocumentsPath() + kDefaultOutputSubPath; }

RunEnd ImportSongs(Env& env, const std::string& folder, SongTable& table, RichTextConverter& richText,
                   ImportObserver* observer, const ImportOptions& options)
{
    if (folder.empty()) return RunEnd::Finished;
    MakeOutputFolder(env, folder);
    // What a killed run left behind would otherwise stay for ever.
    RemoveAbandonedTemporaryFiles(env, folder);
    table.SetCodePage(options.codePage);

    // Resolved once per run; the lyrics first, so a table that is not a song
    // table at all is reported by its missing lyrics.
    const int words = table.FieldIndex(kWordsColumn);
    std::array<int, kColumnSlots.size()> positions{};
    for (size_t i = 0; i < kColumnSlots.size(); ++i) {
        if (kColumnSlots[i].column == nullptr) {
            positions[i] = kUnbound;
        } else if (i == kCcliSlot) {
            // Many libraries have no song numbers; they convert as they did.
            positions[i] = table.FindField(kColumnSlots[i].column).value_or(kUnbound);
        } else {
            positions[i] = table.FieldIndex(kColumnSlots[i].column);
        }
    }

    // One pass from the first record to the last: another program's change
    // waits until it is over, so the songs are those of one state of the table.
    const SongTable::ReadPass pass(table);
    const int codePage = options.codePage;
    RunFileNames names(options.letters, codePage);
    ReplacedSongFiles writer;
    RecordTexts texts;
    std::set<const KeptChanges::Change*> applied;
    size_t record = 0;
    for (table.First(); !table.Eof(); table.Next(), ++record) {
        // Between two songs, never within one: every file stays whole.
        if (options.stopRequested && options.stopRequested()) return RunEnd::Stopped;
        const KeptChanges::Change* kept = KeptChangeOf(table, options.kept, applied);
        if (kept && kept->deleted) {
            if (observer) observer->SongLeftOut(record, table.AsUnicodeText(positions[kTitleSlot]));
            continue;
        }
        ReadRecord(table, positions, words, codePage, OverridesOf(kept), richText, texts);
        CcliNumber ccli;
        std::string songNumber;  // as held, UTF-8
        if (positions[kCcliSlot] != kUnbound) {
            songNumber = table.AsUnicodeText(positions[kCcliSlot]);
            ccli = ReadCcliNumber(songNumber);
        }
        texts.columns[kCcliSlot] = options.ccliNumbers ? ccli.number : std::string();
        TSimpleSNG song;
        song.CodePage = codePage;
        if (texts.utf8) song.Encoding = TSimpleSNG::TextEncoding::Utf8;
        for (size_t i = 0; i < kColumnSlots.size(); ++i)
            if (positions[i] != kUnbound) (song.*kColumnSlots[i].setter)(texts.columns[i]);
        // A line per empty paragraph would cost far more than the song.
        slide_form::FoldEmptyLines(texts.lyrics);
        song.SetLinesText(texts.lyrics);
        song.SetEditor(kEditorStamp);
        song.Tidy();
        const std::string path = song.SaveToFolder(env, folder, &names, &writer);
        if (observer == nullptr) continue;
        const std::string title =
            texts.utf8 ? song.GetHeaderValue("#Title") : AnsiToUtf8(song.GetHeaderValue("#Title"), codePage);
        // Every conversion of ReadRecord ends with the lyrics.
        if (richText.LastCutAtNul()) observer->LyricsCutAtNul(record, title);
        if (path.empty()) {
            observer->SongSkipped(record, title);
            continue;
        }
        WrittenSong written;
        written.record = record;
        written.path = path;
        written.title = title;
        written.gotNumber = names.LastGotNumber();
        written.nameLostLetters = names.LastLostLetters();
        written.utf8 = texts.utf8;
        written.lostCharacters = texts.lost;
        written.ccliNumber = ccli.number;
        if (ccli.unusable) written.unusableCcli = songNumber;
        written.changedInGrid = kept != nullptr;
        written.replacedCopy = writer.LastCopy();
        observer->SongWritten(written);
    }
    if (observer == nullptr || options.kept == nullptr) return RunEnd::Finished;
    for (const auto& [identity, change] : options.kept->All())
        if (!applied.count(&change)) observer->KeptChangeNotApplied(change.title, change.deleted);
    return RunEnd::Finished;
}
