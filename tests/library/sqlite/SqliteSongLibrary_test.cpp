// EasyWorship 6/7 libraries through the table component: columns, order,
// text conversion, refused changes, damaged and foreign files, and the
// choice of reader by content rather than by name.
#include "library/SongLibrary.h"
#include "os/Env.h"

#include "../../GoldenFiles.h"
#include "../../PathSeparator.h"
#include "../../TempFolder.h"
#include "EasyWorship6Library.h"
#include "UnicodeLibrary.h"
#include "compat/SysUtils.h"
#include "library/sqlite/SqliteSongLibrary.h"
#include "support/EasyWorshipSongs.h"
#include "text/CodePage.h"
#include "text/rtf/RichText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#ifndef _WIN32
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class SqliteLibrary : public ::testing::Test {
protected:
    // The EDatabaseError text of opening `path`; the component stays closed.
    static std::string OpenError(const std::string& path)
    {
        SongLibrary table("Table1", DefaultEnv());
        try {
            table.Open(path);
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(table.Active());
            return e.what();
        }
        ADD_FAILURE() << "opened " << path;
        return {};
    }
};

TEST_F(SqliteLibrary, ServesTheFourColumnsInRowidOrderAsAnsi)
{
    TempFolder folder;
    ew6::WriteLibrary(folder.Path().string(), ew6::SampleLibrary());
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    ASSERT_TRUE(table.Active());
    ASSERT_EQ(table.RecordCount(), 4u);
    EXPECT_EQ(table.FieldIndex("title"), 0);
    EXPECT_EQ(table.FieldIndex("WORDS"), 3);
    EXPECT_THROW(table.FieldIndex("Administrator"), EDatabaseError);

    // Best fit into 1252: ß and ó kept, ę ń Ł ź to their base letters,
    // Cyrillic to "?".
    const std::vector<std::vector<std::string>> expected = {
        {"Gro\xDF"
         "er Gott, wir loben dich",
         "Ignaz Franz", "Gemeinfrei"},
        {"B\xF3g sie rodzi", "Franciszek Karpinski",
         "Koleda, L\xF3"
         "dz"},
        {"???? ????", "", ""},
        {"Without lyrics", "", ""},
    };
    size_t row = 0;
    for (table.First(); !table.Eof(); table.Next(), ++row) {
        ASSERT_LT(row, expected.size());
        EXPECT_EQ(table.RecNo(), row);
        for (int field = 0; field < 3; ++field)
            EXPECT_EQ(table.AsText(field), expected[row][static_cast<size_t>(field)]);
        if (row == table.RecordCount() - 1) break;
    }
    EXPECT_EQ(row, 3u);

    // The lyrics as stored, UTF-8 turned into ANSI; no `word` row: empty.
    EXPECT_EQ(table.RecordText(3, 3), "");
    EXPECT_NE(table.RecordText(1, 3).find("Pan niebios\xF3w obnazony;"), std::string::npos);
    EXPECT_EQ(RichTextToPlain(table.RecordText(0, 3), 1252),
              "Verse 1\r\nGro\xDF"
              "er Gott, wir loben dich,\r\nHerr, wir preisen deine St\xE4rke.\r\n\r\n"
              "Verse 2\r\nAlles, was dich preisen kann,\r\nCherubim und Seraphinen");
    EXPECT_THROW(table.RecordText(4, 0), EDatabaseError);
}

TEST_F(SqliteLibrary, EditsAndDeletesAreRefusedAndTheFilesStayAsTheyWere)
{
    TempFolder folder;
    ew6::WriteLibrary(folder.Path().string(), ew6::SampleLibrary());
    const std::string songs = ReadFileBytes(folder / "Songs.db"), words = ReadFileBytes(folder / "SongWords.db");
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    const std::string reason =
        "Table1: Cannot change an EasyWorship 6 or 7 library: EasyWorship keeps search indexes and references "
        "for its songs that this tool does not maintain. Make the change in EasyWorship";
    // An edit the code page could not hold either gets the same answer: the
    // library's own, not the code page's, which has nothing to do with it.
    for (const std::u16string& typed : {std::u16string(u"Neu"), std::u16string(u"Si\u0119")}) {
        try {
            table.PostFieldText(0, 0, typed);
            ADD_FAILURE() << "edit accepted";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
    }
    try {
        table.DeleteRecord(1);
        ADD_FAILURE() << "delete accepted";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), reason);
    }
    EXPECT_TRUE(table.Active());
    EXPECT_EQ(table.RecordCount(), 4u);
    EXPECT_EQ(table.RecordText(0, 1), "Ignaz Franz");
    table.Close();
    // Read-only: no journal or WAL file beside the library, bytes unchanged.
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"SongWords.db", "Songs.db"}));
    EXPECT_EQ(ReadFileBytes(folder / "Songs.db"), songs);
    EXPECT_EQ(ReadFileBytes(folder / "SongWords.db"), words);
}

TEST_F(SqliteLibrary, DamagedAndForeignLibrariesGiveClearErrors)
{
    TempFolder folder;
    const std::string base = folder.Path().string();
    struct Case {
        std::string name;
        std::function<void(const std::string& dir)> make;
        std::string message;  // after "<dir>/"
    };
    const auto library = [](const std::string& dir) { ew6::WriteLibrary(dir, ew6::SampleLibrary()); };
    const auto truncate = [](const std::string& file, size_t size) {
        const std::string bytes = ReadFileBytes(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(size));
    };
    const Case cases[] = {
        {"missing words",
         [&](const std::string& dir) {
             library(dir);
             fs::remove(dir + "/SongWords.db");
         },
         "Songs.db: The lyrics database SongWords.db of this EasyWorship library is missing from its folder"},
        {"foreign songs",
         [&](const std::string& dir) {
             ew6::WriteDatabase(dir + "/Songs.db", "CREATE TABLE customer (name TEXT);", "SELECT 1", {});
             ew6::WriteDatabase(dir + "/SongWords.db", ew6::kWordSchema, "SELECT 1", {});
         },
         "Songs.db: Not an EasyWorship song library (it has no table \"song\")"},
        {"foreign words",
         [&](const std::string& dir) {
             library(dir);
             fs::remove(dir + "/SongWords.db");
             ew6::WriteDatabase(dir + "/SongWords.db", "CREATE TABLE other (x);", "SELECT 1", {});
         },
         "SongWords.db: Not an EasyWorship lyrics database (it has no table \"word\")"},
        {"truncated songs",
         [&](const std::string& dir) {
             library(dir);
             truncate(dir + "/Songs.db", 100);
         },
         "Songs.db: Cannot read the database: "},
        {"signature only",
         [&](const std::string& dir) {
             library(dir);
             truncate(dir + "/Songs.db", 16);
         },
         "Songs.db: Cannot read the database: "},
        {"truncated words",
         [&](const std::string& dir) {
             library(dir);
             truncate(dir + "/SongWords.db", 100);
         },
         "SongWords.db: Cannot read the database: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string dir = base + kSeparator + std::to_string(&c - cases);
        fs::create_directory(dir);
        c.make(dir);
        const std::string error = OpenError(dir + kSeparator + "Songs.db");
        EXPECT_EQ(error.rfind(dir + kSeparator + c.message, 0), 0u) << error;
    }
}

TEST_F(SqliteLibrary, LyricsLostAfterOpeningAreAnErrorOfThatValue)
{
    TempFolder folder;
    ew6::WriteLibrary(folder.Path().string(), ew6::SampleLibrary());
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    // Another program damages the lyrics while the grid shows the library.
    std::ofstream(folder / "SongWords.db", std::ios::binary | std::ios::trunc) << "garbage";
    EXPECT_THROW(table.RecordText(0, 3), EDatabaseError);
    EXPECT_EQ(table.RecordText(0, 1), "Ignaz Franz");  // what is in memory still reads
}

// EasyWorship 6/7 declares an index on word.song_id; a library copied by
// other tools may have lost it.
void DropSongIdIndex(const std::string& folder)
{
    ew6::WriteDatabase(folder + "/SongWords.db", "DROP INDEX word_song_id_idx;", "SELECT 1", {});
}

TEST_F(SqliteLibrary, LyricsAreReadInOnePassWithOrWithoutTheSongIdIndex)
{
    constexpr int64_t kSongs = 400;
    std::vector<ew6::Song> songs;
    for (int64_t id = 1; id <= kSongs; ++id) {
        std::optional<std::string> words = "Lyrics of " + std::to_string(id);
        if (id % 7 == 0) words.reset();  // no `word` row
        songs.push_back({id * 2, "Song " + std::to_string(id), "", "", words});
    }
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with the index" : "without the index");
        TempFolder folder;
        const std::string dir = folder.Path().string();
        ew6::WriteLibrary(dir, songs);
        // Rows that do not belong to a song of the library, and a second row
        // for song 2 (the first row wins), after all the others.
        ew6::WriteDatabase(dir + "/SongWords.db",
                           "INSERT INTO word (song_id, words) VALUES (999999, 'stray'),"
                           " (3, 'odd id'), ('4', 'text id'), (2, 'second row');",
                           "SELECT 1", {});
        if (!withIndex) DropSongIdIndex(dir);
        const int64_t wordRows = kSongs - kSongs / 7 + 4;

        sqlite::SqliteSongLibrary library(DefaultEnv(), dir + "/Songs.db");
        ASSERT_EQ(library.RecordCount(), static_cast<size_t>(kSongs));
        for (size_t row = 0; row < library.RecordCount(); ++row) {
            const ew6::Song& song = songs[row];
            EXPECT_EQ(library.Text(row, 3), song.words.value_or("")) << row;
        }
        // Song by song, one lookup each: every row of `word` stepped over
        // once, where a query per song without the index steps over all of
        // them for each song (400 x 347 rows).
        EXPECT_LE(library.LyricsRowsScanned(), static_cast<uint64_t>(wordRows));
        // Random access, as the grid reads, costs no further scans.
        EXPECT_EQ(library.Text(kSongs / 2, 3), songs[kSongs / 2].words.value_or(""));
        EXPECT_LE(library.LyricsRowsScanned(), static_cast<uint64_t>(wordRows));
    }
}

TEST_F(SqliteLibrary, LyricsChangedByAnotherProgramAreReadAsTheyAreNow)
{
    for (const bool withIndex : {true, false}) {
        SCOPED_TRACE(withIndex ? "with the index" : "without the index");
        TempFolder folder;
        const std::string dir = folder.Path().string();
        ew6::WriteLibrary(dir, ew6::SampleLibrary());
        if (!withIndex) DropSongIdIndex(dir);
        sqlite::SqliteSongLibrary library(DefaultEnv(), dir + "/Songs.db");
        EXPECT_EQ(library.Text(3, 3), "");
        EXPECT_NE(library.Text(0, 3).find("Gro"), std::string::npos);

        // EasyWorship gives song 7 its lyrics and moves song 1's to a new row.
        ew6::WriteDatabase(dir + "/SongWords.db",
                           "INSERT INTO word (song_id, words) VALUES (7, 'Now with lyrics');"
                           "DELETE FROM word WHERE song_id = 1;"
                           "INSERT INTO word (song_id, words) VALUES (1, 'Rewritten');",
                           "SELECT 1", {});
        EXPECT_EQ(library.Text(3, 3), "Now with lyrics");
        EXPECT_EQ(library.Text(0, 3), "Rewritten");
    }
}

TEST_F(SqliteLibrary, SpecialFilesInPlaceOfTheDatabasesAreRefusedWithoutWaiting)
{
    // A pipe would hang SQLite's own open (this test's timeout guards it);
    // a folder gave only "disk I/O error".
    struct Case {
        const char* name;
        bool pipe;            // else a folder
        std::string message;  // after "<dir>/"
    };
    const std::string beside = "the file SQLite keeps beside the database ";
    const std::string todo = ". Put the library's own file in its place, or remove what is there, and open the "
                             "library again";
    const Case cases[] = {
        {"SongWords.db", true, "SongWords.db: This is a pipe, socket or device, not a database file" + todo},
        {"SongWords.db", false, "SongWords.db: This is a folder, not a database file" + todo},
        {"SongWords.db-journal", true,
         "SongWords.db-journal: This is a pipe, socket or device, not " + beside + "\"SongWords.db\"" + todo},
        {"Songs.db-journal", false, "Songs.db-journal: This is a folder, not " + beside + "\"Songs.db\"" + todo},
        {"Songs.db-wal", false, "Songs.db-wal: This is a folder, not " + beside + "\"Songs.db\"" + todo},
        {"SongWords.db-shm", true,
         "SongWords.db-shm: This is a pipe, socket or device, not " + beside + "\"SongWords.db\"" + todo},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pipe ? " as a pipe" : " as a folder"));
#ifdef _WIN32
        if (c.pipe) continue;  // Windows has no pipes among files
#endif
        const std::string dir = folder / std::to_string(&c - cases);
        fs::create_directory(dir);
        ew6::WriteLibrary(dir, ew6::SampleLibrary());
        const std::string target = dir + kSeparator + c.name;
        fs::remove(target);
#ifndef _WIN32
        if (c.pipe)
            ASSERT_EQ(mkfifo(target.c_str(), 0644), 0);
        else
#endif
            fs::create_directory(target);
        EXPECT_EQ(OpenError(dir + kSeparator + "Songs.db"), dir + kSeparator + c.message);
    }
#ifndef _WIN32
    // A pipe as Songs.db itself is not taken for SQLite, and the table says so.
    const std::string dir = folder / "pipe";
    fs::create_directory(dir);
    ASSERT_EQ(mkfifo((dir + "/Songs.db").c_str(), 0644), 0);
    EXPECT_EQ(OpenError(dir + "/Songs.db"), dir + "/Songs.db: not a file");
#endif
}

// Copies the library in `from` to `to` as a crash of EasyWorship in the
// middle of `change` to its database `name` leaves it: the rollback journal
// beside that database is hot (its header synced, pages of the database
// already overwritten). The original is rolled back.
void CopyMidChange(const std::string& from, const std::string& to, const std::string& name, const std::string& change)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((from + kSeparator + name).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_create_collation(db, "UTF8_U_CI", SQLITE_UTF8, nullptr, ew6::Collate), SQLITE_OK);
    // A page cache this small spills the change into the database file
    // before the commit, as SQLite does with any change larger than its cache.
    const std::string begin = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN; " + change;
    EXPECT_EQ(sqlite3_exec(db, begin.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (const std::string& file : {std::string("Songs.db"), std::string("SongWords.db"), name + "-journal"})
        WriteFileBytes(to + kSeparator + file, ReadFileBytes(from + kSeparator + file));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Each file's bytes, by name.
std::map<std::string, std::string> FolderContents(const std::string& dir)
{
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(FsPath(dir)))
        contents[Utf8Text(entry.path().filename())] = ReadFileBytes(Utf8Text(entry.path()));
    return contents;
}

TEST_F(SqliteLibrary, AChangeEasyWorshipLeftUnfinishedSaysWhatToDoAndChangesNothing)
{
    TempFolder original, folder;
    std::vector<ew6::Song> songs = ew6::SampleLibrary();
    for (int64_t id = 100; id < 400; ++id)
        songs.push_back({id, "Song " + std::to_string(id), "", "", std::string(300, 'w')});
    ew6::WriteLibrary(original.Path().string(), songs);
    // A rollback journal begins with these bytes once its header is synced,
    // before the database is overwritten: from then on it is hot.
    const std::string journalMagic = "\xD9\xD5\x05\xF9\x20\xA1\x63\xD7";
    const struct {
        std::string database, change;
    } cases[] = {
        {"Songs.db", "UPDATE song SET title = title || ' (new)'"},
        {"SongWords.db", "UPDATE word SET words = words || ' '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.database);
        const std::string dir = folder / std::to_string(&c - cases);
        fs::create_directory(FsPath(dir));
        CopyMidChange(original.Path().string(), dir, c.database, c.change);
        const std::string journal = c.database + "-journal";
        ASSERT_EQ(ReadFileBytes(dir + kSeparator + journal).substr(0, journalMagic.size()), journalMagic);
        const auto before = FolderContents(dir);
        ASSERT_EQ(before.size(), 3u);

        EXPECT_EQ(OpenError(dir + kSeparator + "Songs.db"),
                  dir + kSeparator + c.database +
                      ": Cannot read the database: EasyWorship did not finish a change "
                      "to its library (\"" +
                      journal +
                      "\"); start EasyWorship once so that it repairs its library, "
                      "then convert again");
        // Never rolled back here: the journal and both databases as they were.
        const auto after = FolderContents(dir);
        EXPECT_EQ(after.size(), before.size());
        for (const auto& [name, bytes] : before) EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name;
    }
}

// A folder that its user may not write exists on POSIX systems only; on
// Windows a folder's read-only mark does not stop new files in it.
#ifndef _WIN32

// Opens `path` in a child process as a user who may not write its folder
// (the superuser may write anywhere, so it runs as "nobody"); the error
// text, or "(opened)".
std::string OpenErrorAsReader(const std::string& path)
{
    int out[2];
    if (pipe(out) != 0) return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string result = "(opened)";
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            result = "(cannot become nobody)";
        else {
            try {
                SongLibrary table("Table1", DefaultEnv());
                table.Open(path);
                table.RecordText(0, 3);
            } catch (const Exception& e) {
                result = e.what();
            }
        }
        (void)!write(out[1], result.data(), result.size());
        _exit(0);
    }
    close(out[1]);
    std::string result;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return result;
}

TEST_F(SqliteLibrary, AWalLibraryInAReadOnlyFolderSaysWhatToDo)
{
    TempFolder folder;
    fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                       fs::perms::others_read | fs::perms::others_exec);
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        const std::string dir = folder / (wal ? "wal" : "rollback");
        fs::create_directory(dir);
        ew6::WriteLibrary(dir, ew6::SampleLibrary());
        if (wal)
            for (const char* name : {"/Songs.db", "/SongWords.db"})
                ew6::WriteDatabase(dir + name, "PRAGMA journal_mode=WAL;", "SELECT 1", {});
        // No -wal or -shm left beside: the reader must create its own.
        ASSERT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
        fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        const std::string error = OpenErrorAsReader(dir + "/Songs.db");
        fs::permissions(dir, fs::perms::owner_all);
        if (!wal) {
            EXPECT_EQ(error, "(opened)");
            continue;
        }
        // SQLite's own reason first, as it words it, then what it means.
        const std::string start = dir + "/Songs.db: Cannot read the database: ";
        const std::string end = ". The library is in WAL mode, and SQLite must create the file \"Songs.db-shm\" "
                                "beside it to read it, which its folder does not allow. Give write permission to "
                                "the folder, or copy the library's folder to one you may write to and open the copy";
        EXPECT_EQ(error.rfind(start, 0), 0u) << error;
        EXPECT_TRUE(error.size() > start.size() + end.size() && error.ends_with(end)) << error;
    }
}
#endif

TEST_F(SqliteLibrary, TheContentDecidesTheReaderNotTheName)
{
    TempFolder folder;
    // A Paradox table named as EasyWorship 6 names its SQLite file.
    fs::create_directory(folder / "paradox");
    sample::WriteEasyWorshipTable(folder / "paradox/Songs.db", {{"Alt", "A", "C", "Worte"}});
    SongLibrary paradox("Table1", DefaultEnv());
    paradox.Open(folder / "paradox/Songs.db");
    EXPECT_EQ(paradox.Fields().size(), 45u);
    EXPECT_EQ(paradox.RecordText(0, paradox.FieldIndex("Title")), "Alt");

    // An SQLite library named as EasyWorship 2009 names its Paradox file;
    // the lyrics database is found whatever the case of its name.
    fs::create_directory(folder / "sqlite");
    ew6::WriteLibrary(folder / "sqlite", ew6::SampleLibrary(), "Songs.DB", "SONGWORDS.DB");
    SongLibrary sqlite("Table1", DefaultEnv());
    sqlite.Open(folder / "sqlite/Songs.DB");
    EXPECT_EQ(sqlite.Fields().size(), 5u);  // the four and its song numbers
    EXPECT_EQ(sqlite.RecordCount(), 4u);
    EXPECT_NE(sqlite.RecordText(0, 3).find("sdslidemarker"), std::string::npos);
}

}  // namespace

TEST_F(SqliteLibrary, ServesTheSongNumberWhereTheLibraryHasTheColumn)
{
    TempFolder folder;
    std::vector<ew6::Song> songs = ew6::UnicodeLibrary();
    songs.push_back({9, "Never numbered", "", "", "x", std::nullopt});
    ew6::WriteLibrary(folder.Path().string(), songs);
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    ASSERT_EQ(table.FindField("song number"), 4);
    std::vector<std::string> numbers;
    for (table.First(); !table.Eof(); table.Next()) numbers.push_back(table.AsUnicodeText(4));
    // As held, spaces and marks included: what becomes of them is the run's business.
    EXPECT_EQ(numbers,
              (std::vector<std::string>{"12345", " 0007654321 ", "CCLI 9876", "Den Danske", "", "12345678901", ""}));

    // A library from before EasyWorship kept song numbers has no such column.
    fs::create_directory(folder / "older");
    ew6::WriteDatabase(folder / "older/Songs.db",
                       "CREATE TABLE song (rowid INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL,"
                       " author TEXT, copyright TEXT, vendor_id INTEGER)",
                       "INSERT INTO song (rowid, title, author, copyright) VALUES (?1, ?2, ?3, ?4)",
                       {{"1", "Old", "A", "C"}});
    ew6::WriteDatabase(folder / "older/SongWords.db", ew6::kWordSchema,
                       "INSERT INTO word (song_id, words) VALUES (?1, ?2)", {{"1", "old words"}});
    SongLibrary older("Table1", DefaultEnv());
    older.Open(folder / "older/Songs.db");
    EXPECT_EQ(older.Fields().size(), 4u);
    EXPECT_EQ(older.FindField(kSongNumberColumn), std::nullopt);
    older.First();
    EXPECT_EQ(older.AsUnicodeText(older.FieldIndex(kWordsColumn)), "old words");
}

// A library whose song numbers are kept as numbers (a column declared REAL):
// whole ones read as their digits, as the song number a person typed, and
// fractions exactly, never in SQLite's exponent form.
TEST_F(SqliteLibrary, SongNumbersKeptAsNumbersReadAsTheirDigits)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"1000000", "1000000"}, {"1e20", "100000000000000000000"}, {"22025", "22025"}, {"2.5", "2.5"}, {"0.1", "0.1"},
        {"-3", "-3"},
    };
    TempFolder folder;
    std::string schema = ew6::kSongSchema;
    schema.replace(schema.find("reference_number TEXT"), 21, "reference_number REAL");
    std::vector<std::vector<std::optional<std::string>>> rows;
    for (size_t i = 0; i < cases.size(); ++i) rows.push_back({std::to_string(i + 1), "Song", cases[i].first});
    ew6::WriteDatabase(folder / "Songs.db", schema,
                       "INSERT INTO song (rowid, title, reference_number) VALUES (?1, ?2, ?3)", rows);
    ew6::WriteDatabase(folder / "SongWords.db", ew6::kWordSchema, "INSERT INTO word (song_id, words) VALUES (?1, ?2)",
                       {});
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.db");
    const int number = table.FieldIndex(kSongNumberColumn);
    size_t i = 0;
    for (table.First(); !table.Eof(); table.Next(), ++i)
        EXPECT_EQ(table.AsUnicodeText(number), cases.at(i).second) << cases.at(i).first;
    EXPECT_EQ(i, cases.size());
}
