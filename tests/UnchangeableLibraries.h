// Libraries shaped as churches have them, which cannot be changed safely:
// EasyWorship 2009 data folders with validity checks, secondary indexes or
// the search table beside the song table, and an EasyWorship 6 library. The
// window keeps their grid changes for the song files; these tests show that
// their files stay byte for byte as they were.
#pragma once

#include "library/paradox/LibraryBackup.h"
#include "library/sqlite/EasyWorship6Library.h"
#include "os/Env.h"
#include "support/EasyWorshipSongs.h"
#include "support/paradox/TableWriter.h"

#include "TempFolder.h"

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

enum class Unchangeable { ValidityChecks, SecondaryIndexes, SearchTable, EasyWorship6 };

struct UnchangeableLibrary {
    const char* name;
    Unchangeable kind;
};

inline const UnchangeableLibrary kUnchangeableLibraries[] = {
    {"ValidityChecks", Unchangeable::ValidityChecks},
    {"SecondaryIndexes", Unchangeable::SecondaryIndexes},
    {"SearchTable", Unchangeable::SearchTable},
    {"EasyWorship6", Unchangeable::EasyWorship6},
};

// The songs of every such library, in table order; the EasyWorship 2009
// table is keyed on title and author, so this is also their key order.
// Each has lyrics; the third title holds a letter beyond ASCII.
inline const std::vector<std::string> kUnchangeableTitles = {"Amazing Grace", "Be Thou My Vision", "Gro\u00DFer Gott",
                                                             "O Sacred Head"};

// Makes the library of `kind` in `folder` (made when missing) and returns the
// path of its song table ("Songs.DB", or "Songs.db" for EasyWorship 6).
inline std::string MakeUnchangeableLibrary(Unchangeable kind, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto beside = [&](const char* name, const std::string& bytes) {
        WriteFileBytes(Utf8Text(folder / name), bytes);
    };
    if (kind == Unchangeable::EasyWorship6) {
        std::vector<ew6::Song> songs;
        int64_t rowid = 1;
        for (const std::string& title : kUnchangeableTitles)
            songs.push_back({rowid++, title, "Author " + title.substr(0, 1), "Public domain",
                             ew6::Ew6RichText({{"Verse 1", {"The words of " + title.substr(0, 5)}}})});
        ew6::WriteLibrary(Utf8Text(folder), songs);
        return Utf8Text(folder / "Songs.db");
    }
    std::vector<sample::Song> songs;
    for (const std::string& title : kUnchangeableTitles) {
        const std::string ansi = title == "Gro\u00DFer Gott" ? std::string("Gro\xDF"
                                                                           "er Gott")
                                                             : title;
        songs.push_back({ansi, "Author " + ansi.substr(0, 1), "Public domain",
                         sample::EasyWorshipRichText({"The words of " + ansi.substr(0, 5)})});
    }
    const std::string table = Utf8Text(folder / "Songs.DB");
    sample::WriteEasyWorshipTable(table, songs);
    // EasyWorship 2009's own files beside the table, as its data folders hold
    // them; their content is not read, only their presence counts.
    switch (kind) {
    case Unchangeable::ValidityChecks: beside("Songs.VAL", std::string("\x09\x00\x02\x00", 4)); break;
    case Unchangeable::SecondaryIndexes:
        for (const char* name : {"Songs.XG0", "Songs.YG0", "Songs.XG1", "Songs.YG1"})
            beside(name, std::string(2048, '\0'));
        break;
    case Unchangeable::SearchTable: {
        paradox::TableSpec keys;
        keys.keyFieldCount = 1;
        keys.fields = {{"Word", paradox::FieldType::Alpha, 30}, {"Song", paradox::FieldType::Alpha, 10}};
        paradox::WriteParadoxTable(Utf8Text(folder / "SongKeys.DB"), keys, {{"amazing", "1"}, {"grace", "1"}});
        break;
    }
    case Unchangeable::EasyWorship6: break;
    }
    return table;
}

// Every file below `folder` with its bytes, by path relative to it: what a
// test compares before and after to show that nothing was written.
inline std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[Utf8Text(entry.path().lexically_relative(folder))] = ReadFileBytes(Utf8Text(entry.path()));
    return files;
}

// A folder for such a library in `scratch` whose name no other test's library
// has: backups are named after the library's folder, and tests running at the
// same time under Windows share one backups folder.
inline std::filesystem::path UniqueLibraryFolder(const TempFolder& scratch)
{
    return scratch.Path() / ("library of " + Utf8Text(scratch.Path().filename()));
}

// The copies a change made of the library in `libraryFolder` before it
// changed it (LibraryBackup.h names them "<date> <time> <library folder>"),
// with everything inside them: a test that keeps changes shows there is none.
inline std::set<std::string> BackupsOf(const std::filesystem::path& libraryFolder)
{
    std::set<std::string> names;
    const std::string folder = paradox::BackupsFolder(DefaultEnv());
    std::error_code missing;
    if (folder.empty() || !std::filesystem::exists(FsPath(folder), missing)) return names;
    if (libraryFolder.filename().empty()) throw std::invalid_argument("BackupsOf needs the library's folder");
    const std::string mark = " " + Utf8Text(libraryFolder.filename());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FsPath(folder))) {
        const std::string name = Utf8Text(entry.path().lexically_relative(FsPath(folder)));
        if (name.find(mark) != std::string::npos) names.insert(name);
    }
    return names;
}
