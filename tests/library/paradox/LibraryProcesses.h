// What the safety tests share: an EasyWorship library on disk, the programs
// that read it (tessaline-convert) and change it (change_table) as processes
// of their own, the library's bytes, snapshots of folders, and pxlib as the
// witness that a table is sound (on Linux; pxlib has no Windows build, and
// there our own reader and index check are the witness).
#pragma once

#include "IndexCheck.h"
#ifndef _WIN32
#include "PxlibTable.h"
#endif

#include "library/paradox/ByteSource.h"
#include "library/paradox/JournalFormat.h"
#include "library/paradox/ParadoxTable.h"
#include "os/Env.h"
#include "support/EasyWorshipSongs.h"

#include "../../ChildProcess.h"
#include "../../TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace paradox::safety {

namespace fs = std::filesystem;

#ifdef _WIN32
// The programs lie beside this test program; the build's own paths are of
// the machine that built them (Linux, under Wine).
inline std::string BesideThisProgram(const std::string& builtPath)
{
    wchar_t self[MAX_PATH];
    const DWORD length = ::GetModuleFileNameW(nullptr, self, MAX_PATH);
    const fs::path program = fs::path(std::wstring(self, length)).parent_path() / fs::path(builtPath).filename();
    const std::u8string text = program.u8string();
    return std::string(text.begin(), text.end());
}
inline const std::string kConvert = BesideThisProgram(TESSALINE_CONVERT);
inline const std::string kChangeTable = BesideThisProgram(CHANGE_TABLE);
#else
inline const std::string kConvert = TESSALINE_CONVERT;
inline const std::string kChangeTable = CHANGE_TABLE;
#endif

// Fields of EasyWorship's song table (EasyWorshipSongsSpec).
inline constexpr size_t kTitleField = 0;
inline constexpr size_t kAuthorField = 1;
inline constexpr size_t kCopyrightField = 4;
inline constexpr size_t kWordsField = 6;

// `count` songs "Song A", "Song B", ... in key order. Every third has lyrics
// long enough for memo blocks of their own, the others sub-allocated ones.
inline std::vector<sample::Song> Songs(int count, const std::string& author = "Isaac Watts")
{
    std::vector<sample::Song> songs;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> lines;
        for (int line = 0; line < (i % 3 == 0 ? 60 : 4); ++line)
            lines.push_back("Line " + std::to_string(line) + " of song " + std::to_string(i));
        songs.push_back({"Song " + std::string(1, static_cast<char>('A' + i)), author,
                         "Public Domain " + std::to_string(i), sample::EasyWorshipRichText(lines)});
    }
    return songs;
}

// The three files of a library: table, memo file, primary index.
struct LibraryBytes {
    std::string table, memo, index;
    bool operator==(const LibraryBytes&) const = default;
};

// Sizes and a checksum of each file: enough to see which file differs.
inline void PrintTo(const LibraryBytes& bytes, std::ostream* out)
{
    const auto describe = [](const std::string& file) {
        return std::to_string(file.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(file));
    };
    *out << "{table " << describe(bytes.table) << "; memo " << describe(bytes.memo) << "; index "
         << describe(bytes.index) << "}";
}

inline std::string TableIn(const fs::path& folder) { return (folder / "Songs.DB").string(); }
inline std::string JournalIn(const fs::path& folder) { return (folder / "Songs.DB-journal").string(); }

// Writes `songs` as a library into `folder`, which is made if needed.
inline void MakeLibrary(const fs::path& folder, const std::vector<sample::Song>& songs)
{
    fs::create_directories(folder);
    sample::WriteEasyWorshipTable(TableIn(folder), songs);
}

inline LibraryBytes ReadLibrary(const fs::path& folder)
{
    return {ReadFileBytes(TableIn(folder)), ReadFileBytes((folder / "Songs.MB").string()),
            ReadFileBytes((folder / "Songs.PX").string())};
}

// Overwrites the library's files in place, as a copy from another machine does.
inline void WriteLibrary(const fs::path& folder, const LibraryBytes& bytes)
{
    WriteFileBytes(TableIn(folder), bytes.table);
    WriteFileBytes((folder / "Songs.MB").string(), bytes.memo);
    WriteFileBytes((folder / "Songs.PX").string(), bytes.index);
}

// The journal a change from `before` to `after` writes before it touches the
// files: the product's own encoding of the regions that differ.
inline std::string JournalOf(const LibraryBytes& before, const LibraryBytes& after)
{
    Journal journal;
    const std::pair<FileRole, std::pair<const std::string*, const std::string*>> files[] = {
        {FileRole::kTable, {&before.table, &after.table}},
        {FileRole::kMemo, {&before.memo, &after.memo}},
        {FileRole::kIndex, {&before.index, &after.index}}};
    for (const auto& [role, bytes] : files)
        if (*bytes.first != *bytes.second) journal.push_back(DescribeChange(role, *bytes.first, *bytes.second));
    return EncodeJournal(journal);
}

// `tessaline-convert --list` of the table in `folder`.
inline ChildOutcome List(const fs::path& folder) { return ChildProcess::Run({kConvert, "--list", TableIn(folder)}); }

// change_table's arguments after the table ("delete 2", "edit 2 4 text").
inline std::vector<std::string> ChangeCommand(const fs::path& folder, const std::vector<std::string>& change)
{
    std::vector<std::string> argv = {kChangeTable, TableIn(folder)};
    argv.insert(argv.end(), change.begin(), change.end());
    return argv;
}

// Whether `err` is the refusal of a program that found the table locked by
// another for longer than it waits (TableLock.h).
inline bool IsLockRefusal(const std::string& err)
{
    return err.find("another program is ") != std::string::npos &&
           err.find(" this table; try again") != std::string::npos;
}

// Every entry below `folder`: a file's bytes, a link's target, or "(folder)".
inline std::map<std::string, std::string> Snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink())
            entries[name] = "(link to " + fs::read_symlink(entry.path()).string() + ")";
        else if (entry.is_directory())
            entries[name] = "(folder)";
        else
            entries[name] = ReadFileBytes(entry.path().string());
    }
    return entries;
}

// `actual` holds exactly the entries of `expected`; the names that differ
// are reported, not the bytes.
inline void ExpectSameEntries(const std::map<std::string, std::string>& actual,
                              const std::map<std::string, std::string>& expected)
{
    for (const auto& [name, content] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end())
            ADD_FAILURE() << "\"" << name << "\" is gone";
        else if (found->second != content)
            ADD_FAILURE() << "\"" << name << "\" changed";
    }
    for (const auto& [name, content] : actual)
        if (expected.count(name) == 0) ADD_FAILURE() << "\"" << name << "\" appeared";
}

// A library of `songs` before and after `change` (change_table's arguments)
// made by the real program, with --list's output of both; made in `folder`,
// which is removed afterwards. pxlib agrees with the changed table.
struct ChangeOfLibrary {
    std::vector<std::string> change;
    LibraryBytes before, after;
    std::string listBefore, listAfter;
};
inline void ExpectPxlibAgrees(const fs::path& folder);
inline ChangeOfLibrary MakeChange(const fs::path& folder, const std::vector<sample::Song>& songs,
                                  const std::vector<std::string>& change)
{
    MakeLibrary(folder, songs);
    ChangeOfLibrary c{change, ReadLibrary(folder), {}, List(folder).out, {}};
    const ChildOutcome made = ChildProcess::Run(ChangeCommand(folder, change));
    EXPECT_EQ(made.status, 0) << made.err;
    c.after = ReadLibrary(folder);
    c.listAfter = List(folder).out;
    EXPECT_NE(c.listAfter, c.listBefore);
    ExpectPxlibAgrees(folder);
    fs::remove_all(folder);
    return c;
}

// Our reader of the table in `folder`, its memo file opened when needed.
inline ParadoxTable OpenTable(const fs::path& folder)
{
    const std::string memoPath = (folder / "Songs.MB").string();
    return ParadoxTable(OpenFileSource(DefaultEnv(), TableIn(folder)),
                        [memoPath] { return OpenFileSource(DefaultEnv(), memoPath); });
}

// The library in `folder` reads, and pxlib, an independent reader, agrees:
// it opens the table and its primary index, finds every record through the
// index, and reads the same titles and authors; our own check of the index
// against the table's blocks passes.
inline void ExpectPxlibAgrees(const fs::path& folder)
{
    std::vector<std::vector<std::string>> ours;
    std::vector<FieldDescriptor> fields;
    try {
        const ParadoxTable table = OpenTable(folder);
        fields = table.Fields();
        for (size_t row = 0; row < table.RecordCount(); ++row)
            ours.push_back({table.Text(row, kTitleField), table.Text(row, kAuthorField)});
    } catch (const std::exception& e) {
        ADD_FAILURE() << "the table does not read: " << e.what();
        return;
    }
    const LibraryBytes files = ReadLibrary(folder);
    testing::ExpectIndexMatchesTable(files.table, files.index);
#ifndef _WIN32
    PxlibTable index((folder / "Songs.PX").string());
    ASSERT_TRUE(index.Opened()) << index.Errors();
    ASSERT_EQ(PX_read_primary_index(index.Doc()), 0) << index.Errors();
    PxlibTable theirs(TableIn(folder));
    ASSERT_TRUE(theirs.Opened()) << theirs.Errors();
    ASSERT_EQ(PX_add_primary_index(theirs.Doc(), index.Doc()), 0) << theirs.Errors();
    ASSERT_EQ(theirs.Records(), static_cast<int>(ours.size()));
    for (int row = 0; row < theirs.Records(); ++row) {
        std::string record = theirs.Record(row);
        const auto& expected = ours[static_cast<size_t>(row)];
        for (size_t f : {kTitleField, kAuthorField})
            EXPECT_EQ(theirs.Alpha(record, fields[f].offset, static_cast<int>(fields[f].width)),
                      expected[f == kTitleField ? 0 : 1])
                << "record " << row;
    }
    EXPECT_EQ(theirs.Errors(), "");
    EXPECT_EQ(index.Errors(), "");
#endif
}

}  // namespace paradox::safety
