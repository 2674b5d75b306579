#include "library/LibraryPick.h"

#include "library/EasyWorshipFolders.h"
#include "library/LibraryFinder.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/Format.h"
#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>
#include <array>

namespace {

// The files of a library that users pick in place of its song table.
constexpr std::string_view kLyricsDatabase = "SongWords.db";  // EasyWorship 6 and 7
constexpr std::string_view kMemoFile = "Songs.MB";            // EasyWorship 2009 and earlier

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Whether `path` is a song table of its own, such as a copy the user made
// beside the library ("Songs 2019.DB"): a Paradox table with the lyrics
// column. EasyWorship's other tables there (SongKeys.DB, SongHistory.DB)
// have none.
bool IsSongTableCopy(Env& env, const std::string& path)
{
    try {
        const paradox::TableHeader header = paradox::ReadTableHeader(*paradox::OpenFileSource(env, path));
        return std::any_of(header.fields.begin(), header.fields.end(), [](const paradox::FieldDescriptor& field) {
            return SameIgnoringAsciiCase(field.name, "Words");
        });
    } catch (const std::exception&) {
        return false;
    }
}

// The folders a picked folder may mean, nearest first: itself, its "Data",
// its "Databases\Data", then a profile's or version folder's data folders.
std::vector<std::string> DataFoldersOf(Env& env, const std::string& folder)
{
    std::vector<std::string> folders = {folder};
    if (const auto data = FolderBelow(env, folder, std::array<std::string_view, 1>{"Data"})) folders.push_back(*data);
    for (const std::string& data : LibraryFoldersOfProfile(env, folder)) folders.push_back(data);
    return folders;
}

LibraryPick PickInFolder(Env& env, const std::string& folder)
{
    std::vector<std::string> tables;
    for (const std::string& data : DataFoldersOf(env, folder)) {
        const auto table = SongTableIn(env, data);
        if (table && std::find(tables.begin(), tables.end(), *table) == tables.end()) tables.push_back(*table);
    }
    if (tables.empty())
        throw EInOutError("No EasyWorship song library in " + Quoted(folder) + ". " + WhereLibrariesAreKept() + ".");
    LibraryPick pick{tables.front(), ""};
    if (tables.size() > 1) {
        pick.note = Quoted(folder) + " holds the libraries of several EasyWorship versions; opened the newest, " +
                    Quoted(pick.table) + ". The others:";
        for (size_t i = 1; i < tables.size(); ++i) pick.note += " " + Quoted(tables[i]);
    }
    return pick;
}

}  // namespace

LibraryPick ResolveLibraryPick(Env& env, const std::string& picked)
{
    if (env.FolderExists(picked)) return PickInFolder(env, picked);
    const std::string name = FileNameOfPath(picked);
    if (SameIgnoringAsciiCase(name, kSongTableName) || !env.Exists(picked)) return {picked, ""};
    const std::optional<std::string> table = FindSibling(env, picked, kSongTableName);
    if (!table || *table == picked || env.FolderExists(*table)) return {picked, ""};
    if (SameIgnoringAsciiCase(name, kLyricsDatabase) || SameIgnoringAsciiCase(name, kMemoFile)) return {*table, ""};
    if (IsSongTableCopy(env, picked)) return {picked, ""};
    throw EInOutError(Quoted(name) + " is not EasyWorship's song table; its songs are in " +
                      Quoted(FileNameOfPath(*table)) + " in the same folder.");
}
