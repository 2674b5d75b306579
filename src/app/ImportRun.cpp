#include "app/ImportRun.h"

#include "library/SongTable.h"
#include "os/Env.h"
#include "os/TemporaryFiles.h"
#include "song/CreateSngUnit.h"
#include "text/rtf/RichText.h"
#include "util/DUtil.h"

#include <array>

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
    {&TSimpleSNG::SetCCLI, nullptr},
    {&TSimpleSNG::SetQuickFind, nullptr},
}};

constexpr int kUnbound = -1;

}  // namespace

std::string DefaultOutputFolder() { return GetMyDocumentsPath() + kDefaultOutputSubPath; }

void ImportSongs(Env& env, const std::string& folder, SongTable& table, RichTextConverter& richText,
                 ImportObserver* observer, FileNameLetters letters)
{
    if (folder.empty()) return;
    CreateFolderChain(env, folder);
    // What a killed run left behind would otherwise stay for ever.
    RemoveAbandonedTemporaryFiles(env, folder);

    // Resolved once per run; the lyrics first, so a table that is not a song
    // table at all is reported by its missing lyrics.
    const int words = table.FieldIndex(kWordsColumn);
    std::array<int, kColumnSlots.size()> positions{};
    for (size_t i = 0; i < kColumnSlots.size(); ++i)
        positions[i] = kColumnSlots[i].column ? table.FieldIndex(kColumnSlots[i].column) : kUnbound;

    // One pass from the first record to the last: another program's change
    // waits until it is over, so the songs are those of one state of the table.
    const SongTable::ReadPass pass(table);
    RunFileNames names(letters);
    size_t record = 0;
    for (table.First(); !table.Eof(); table.Next(), ++record) {
        TSimpleSNG song;
        for (size_t i = 0; i < kColumnSlots.size(); ++i)
            if (positions[i] != kUnbound) (song.*kColumnSlots[i].setter)(table.AsText(positions[i]));
        song.SetLinesText(richText.Convert(table.AsText(words)));
        song.SetEditor(kEditorStamp);
        song.Tidy();
        const std::string path = song.SaveToFolder(env, folder, &names);
        if (observer == nullptr) continue;
        if (path.empty())
            observer->SongSkipped(record, song.GetHeaderValue("#Title"));
        else
            observer->SongWritten(record, path, names.LastGotNumber());
    }
}
