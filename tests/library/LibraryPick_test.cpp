/*
 * Tests ResolveLibraryPick, which turns whatever the user picked (the table, a companion file, or
 * a data, Databases, profile or version folder) into the song table's path. When it chose among
 * versions, it adds a note. When it cannot, it refuses with an EInOutError whose text says where
 * the songs are. Every case runs on a fresh in-memory machine and checks that resolving wrote
 * nothing.
 */
#include "library/LibraryPick.h"

#include "../os/MemoryEnv.h"
#include "support/paradox/TableWriter.h"

#include <gtest/gtest.h>

namespace {

const std::string kProfile = "/docs/Softouch/EasyWorship/Default";
const std::string kData2009 = kProfile + "/Databases/Data";
const std::string kChurch = "/docs/Softouch/Easyworship/Church";
// The profile holds both a v6.1 and a v7 library, so resolving the profile itself has to pick one.
const std::string kData6 = kChurch + "/v6.1/Databases/Data";
const std::string kData7 = kChurch + "/v7/Databases/Data";

// A Paradox table with the given columns.
std::string TableWith(std::vector<paradox::FieldSpec> fields)
{
    paradox::TableSpec shape;
    shape.fields = std::move(fields);
    return paradox::BuildParadoxTable(shape, {}).table;
}

MemoryEnv::Files Library()
{
    using paradox::FieldType;
    // The two real tables differ only in their columns. The cases accept "Songs 2019.DB", which
    // has Title and Words, and refuse SongKeys.DB, which lacks them.
    return {{kData2009 + "/Songs 2019.DB", TableWith({{"Title", FieldType::Alpha, 40}, {"Words", FieldType::Memo, 20}})},
            {kData2009 + "/SongKeys.DB", TableWith({{"Word", FieldType::Alpha, 40}, {"Song", FieldType::Long, 4}})},{kData2009 + "/Songs.DB", "table"},  {kData2009 + "/Songs.MB", "memo"},
            {kData2009 + "/Songs.PX", "index"},  {kData6 + "/Songs.db", "sqlite"},
            {kData6 + "/SongWords.db", "words"}, {kData7 + "/Songs.db", "sqlite"},
            {kData7 + "/SongWords.db", "words"}, {"/elsewhere/Lieder.DB", "a table of its own"},
            {"/empty/readme.txt", "nothing"}};
}

TEST(LibraryPick, WhateverTheUserPicksMeansTheSongTableOrSaysWhereItIs)
{
    struct Case {
        std::string picked;
        std::string table;  // empty: refused
        std::string message;  // the note, or the refusal's start
    };
    // Each row pairs what was picked with the expected table and note. A missing file and a table
    // outside any profile are taken as they stand.
    const Case cases[] = {
        {kData2009 + "/Songs.DB", kData2009 + "/Songs.DB", ""},
        {kData2009, kData2009 + "/Songs.DB", ""},
        {kProfile + "/Databases", kData2009 + "/Songs.DB", ""},
        {kProfile, kData2009 + "/Songs.DB", ""},
        {kChurch + "/v6.1", kData6 + "/Songs.db", ""},
        {kChurch, kData7 + "/Songs.db",
         "\"" + kChurch + "\" holds the libraries of several EasyWorship versions; opened the newest, \"" + kData7 +
             "/Songs.db\". The others: \"" + kData6 + "/Songs.db\""},
        {kData6 + "/SongWords.db", kData6 + "/Songs.db", ""},
        {kData2009 + "/Songs.MB", kData2009 + "/Songs.DB", ""},
        {kData2009 + "/Songs.PX", "",
         "\"Songs.PX\" is not EasyWorship's song table; its songs are in \"Songs.DB\" in the same folder."},
        {"/elsewhere/Lieder.DB", "/elsewhere/Lieder.DB", ""},  // content decides when it opens
        {kData2009 + "/Songs 2019.DB", kData2009 + "/Songs 2019.DB", ""},
        {kData2009 + "/SongKeys.DB", "",
         "\"SongKeys.DB\" is not EasyWorship's song table; its songs are in \"Songs.DB\" in the same folder."},
        {"/nowhere/Songs.DB", "/nowhere/Songs.DB", ""},        // so does a missing file
        {"/empty", "", "No EasyWorship song library in \"/empty\". EasyWorship 2009 keeps its songs in"},
    };
    for (const Case& c : cases) {
        const MemoryEnv::Files files = Library();
        MemoryEnv env(files);
        env.WholeMachine();
        if (c.table.empty()) {
            try {
                ResolveLibraryPick(env, c.picked);
                ADD_FAILURE() << c.picked << " was taken";
            } catch (const EInOutError& e) {
                // Only the refusal's start is compared, because the text goes on to explain the
                // layouts.
                EXPECT_EQ(std::string(e.what()).substr(0, c.message.size()), c.message) << c.picked;
            }
        } else {
            const LibraryPick pick = ResolveLibraryPick(env, c.picked);
            EXPECT_EQ(pick.table, c.table) << c.picked;
            EXPECT_EQ(pick.note, c.message) << c.picked;
        }
        // Resolving only reads: the machine's files stay exactly as they were built.
        EXPECT_EQ(env.Visible(), files) << c.picked;
    }
}

TEST(LibraryPick, NamesMatchWhateverTheirLetterCase)
{
    const MemoryEnv::Files files = {{"/mnt/c/data/SONGS.DB", "table"}, {"/mnt/c/data/songs.mb", "memo"},
                                    {"/mnt/c/Profile/DATABASES/data/songs.db", "table"}};
    MemoryEnv env(files);
    env.WholeMachine();
    // The memo songs.mb leads to the table beside it, whatever each name's letter case.
    EXPECT_EQ(ResolveLibraryPick(env, "/mnt/c/data/songs.mb").table, "/mnt/c/data/SONGS.DB");
    EXPECT_EQ(ResolveLibraryPick(env, "/mnt/c").table, "/mnt/c/data/SONGS.DB");
    EXPECT_EQ(ResolveLibraryPick(env, "/mnt/c/Profile").table, "/mnt/c/Profile/DATABASES/data/songs.db");
}

}  // namespace
