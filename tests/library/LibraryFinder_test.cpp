/*
 * Tests FindLibraries on a machine held in memory. Each case writes song tables with AddSongTable,
 * sets modification times, and points a MemoryEnv at Windows-like or Linux-like system folders.
 * ExpectFound then compares the result, in order, with Expected rows, so the ordering, newest
 * change first, is part of what is checked. Further tests cover unreadable tables, a mount that
 * never answers (bounded by a time limit), and counting an SQLite library on a real disk.
 */
#include "library/LibraryFinder.h"

#include "../TempFolder.h"
#include "../os/HungMount.h"
#include "../os/MemoryEnv.h"
#include "os/Path.h"
#include "sqlite/EasyWorship6Library.h"
#include "support/paradox/TableWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace std::chrono_literals;

// A song table of `songs` records with its memo file, as files of a machine.
void AddSongTable(MemoryEnv::Files& files, const std::string& folder, int songs, const std::string& name = "Songs.DB")
{
    paradox::TableSpec shape;
    // The Memo field makes the table need a memo file beside it.
    shape.fields = {{"Title", paradox::FieldType::Alpha, 40}, {"Words", paradox::FieldType::Memo, 30}};
    std::vector<paradox::RecordValues> records;
    for (int i = 0; i < songs; ++i) records.push_back({"Song " + std::to_string(i), "words"});
    const paradox::TableFiles built = paradox::BuildParadoxTable(shape, records);
    files[JoinPath(folder, name)] = built.table;
    // The memo keeps the name Songs.MB even when the table is named otherwise, as in the WSL case
    // with SONGS.DB.
    files[JoinPath(folder, "Songs.MB")] = built.memo;
}

// The defaults (an only copy, finished, answering) let most rows give just path, kind, profile and
// count.
struct Expected {
    std::string path;
    LibraryKind kind;
    std::string profile;
    std::optional<uint64_t> songs;
    LibraryCopy copy = LibraryCopy::Only;
    bool unfinished = false;
    bool notAnswering = false;
};

void ExpectFound(const std::vector<FoundLibrary>& found, const std::vector<Expected>& expected, const char* what)
{
    // ASSERT stops the test before the index loop on a size mismatch, so found[i] stays in range.
    ASSERT_EQ(found.size(), expected.size()) << what;
    for (size_t i = 0; i < found.size(); ++i) {
        const FoundLibrary& f = found[i];
        const Expected& e = expected[i];
        EXPECT_EQ(f.path, e.path) << what << " #" << i;
        EXPECT_EQ(f.notAnswering, e.notAnswering) << what << " #" << i;
        // A place that does not answer was never read, so only its path and flag are compared.
        if (e.notAnswering) continue;
        EXPECT_EQ(f.kind, e.kind) << what << " #" << i;
        EXPECT_EQ(f.profile, e.profile) << what << " #" << i;
        EXPECT_EQ(f.songs, e.songs) << what << " #" << i << ": " << f.error;
        EXPECT_EQ(f.copy, e.copy) << what << " #" << i;
        EXPECT_EQ(f.unfinishedChange, e.unfinished) << what << " #" << i;
        // Error and count rule each other out: the error is empty exactly when the count is known.
        EXPECT_EQ(f.error.empty(), f.songs.has_value()) << what << " #" << i << ": " << f.error;
    }
}

const std::string kPublic = "/win/Users/Public/Documents";
const std::string kProfiles2009 = kPublic + "/Softouch/EasyWorship";
// This differs from kProfiles2009 only in the case of one letter. In the memory machine these are
// separate folders.
const std::string kProfiles6 = kPublic + "/Softouch/Easyworship";
const std::string kProgramFiles = "/win/Program Files";
const std::string kProgramFilesX86 = "/win/Program Files (x86)";
const std::string kVirtualStore = "/win/Users/anna/AppData/Local/VirtualStore";

SystemFolders WindowsFolders()
{
    SystemFolders folders;
    folders.programFiles = {kProgramFiles, kProgramFilesX86};
    folders.publicDocuments = kPublic;
    folders.virtualStore = kVirtualStore;
    return folders;
}

// Only a prefix and a user name are given. The Wine case expects both /home/.wine and this named
// prefix to be searched.
SystemFolders LinuxFolders()
{
    SystemFolders folders;
    folders.winePrefix = "/home/games";
    folders.userName = "anna";
    return folders;
}

TEST(LibraryFinder, FindsEachLayoutNewestFirstWithItsMarks)
{
    struct Case {
        const char* what;
        SystemFolders system;
        // make fills the files and a map from path to modification time. Paths without a time keep
        // the environment's own.
        std::function<void(MemoryEnv::Files&, std::map<std::string, int64_t>&)> make;
        std::vector<Expected> expected;
    };
    const std::string data2009 = kProfiles2009 + "/Default/Databases/Data";
    const std::string data6 = kProfiles6 + "/Default/v6.1/Databases/Data";
    const std::string classic = kProgramFilesX86 + "/Softouch/EasyWorship/Data";
    const std::string storeCopy = kVirtualStore + "/Program Files (x86)/Softouch/EasyWorship/Data";
    const std::string wine = "/home/.wine/drive_c/users/Public/Documents/Softouch/EasyWorship/Gemeinde/Databases/Data";
    const std::string prefix = "/home/games/drive_c/Program Files/Softouch/EasyWorship/data";
    const std::string wsl = "/mnt/c/USERS/public/documents/softouch/easyworship/Default/DATABASES/DATA";
    const Case cases[] = {
        {"a 2009 profile",
         WindowsFolders(),
         [&](auto& files, auto&) { AddSongTable(files, data2009, 3); },
         {{data2009 + "/Songs.DB", LibraryKind::EasyWorship2009, "Default", 3}}},
        {"two profiles, the newer first",
         WindowsFolders(),
         [&](auto& files, auto& times) {
             AddSongTable(files, data2009, 3);
             AddSongTable(files, kProfiles2009 + "/Jugend/Databases/Data", 5);
             times[data2009 + "/Songs.DB"] = 1000;
             times[data2009 + "/Songs.MB"] = 1000;
             times[kProfiles2009 + "/Jugend/Databases/Data/Songs.DB"] = 500;
             // A library counts as changed when its latest file changed. Jugend's table is at 500,
             // but its memo at 3000 beats Default's 1000, so Jugend comes first.
             times[kProfiles2009 + "/Jugend/Databases/Data/Songs.MB"] = 3000;  // the lyrics changed last
         },
         {{kProfiles2009 + "/Jugend/Databases/Data/Songs.DB", LibraryKind::EasyWorship2009, "Jugend", 5},
          {data2009 + "/Songs.DB", LibraryKind::EasyWorship2009, "Default", 3}}},
        {"Program Files with its VirtualStore twin",
         WindowsFolders(),
         [&](auto& files, auto& times) {
             AddSongTable(files, classic, 2);
             AddSongTable(files, storeCopy, 40);
             times[classic + "/Songs.DB"] = 100;
             // The store copy at 900 is newer than the installed table at 100. It is listed first,
             // marked VirtualStore, and the installed one is marked FromInstallation.
             times[storeCopy + "/Songs.DB"] = 900;
         },
         {{storeCopy + "/Songs.DB", LibraryKind::EasyWorship2009, "", 40, LibraryCopy::VirtualStore},
          {classic + "/Songs.DB", LibraryKind::EasyWorship2009, "", 2, LibraryCopy::FromInstallation}}},
        {"a Wine prefix, and the one $WINEPREFIX names",
         LinuxFolders(),
         [&](auto& files, auto& times) {
             AddSongTable(files, wine, 7);
             AddSongTable(files, prefix, 1);
             times[wine + "/Songs.DB"] = 50;
         },
         {{wine + "/Songs.DB", LibraryKind::EasyWorship2009, "Gemeinde", 7},
          {prefix + "/Songs.DB", LibraryKind::EasyWorship2009, "", 1}}},
        {"a Windows drive mounted as WSL does, names in any case",
         LinuxFolders(),
         [&](auto& files, auto&) { AddSongTable(files, wsl, 4, "SONGS.DB"); },
         {{wsl + "/SONGS.DB", LibraryKind::EasyWorship2009, "Default", 4}}},
        {"a library with an unfinished change",
         WindowsFolders(),
         [&](auto& files, auto&) {
             AddSongTable(files, data2009, 3);
             // A "-journal" file beside the table marks an unfinished change. The songs are still
             // counted (3).
             files[data2009 + "/Songs.DB-journal"] = "half a change";
         },
         {{data2009 + "/Songs.DB", LibraryKind::EasyWorship2009, "Default", 3, LibraryCopy::Only, true}}},
    };
    for (const Case& c : cases) {
        MemoryEnv::Files files;
        std::map<std::string, int64_t> times;
        c.make(files, times);
        // The environment is built from the files before the times are set, because SetLastChange
        // acts on it.
        MemoryEnv env(files);
        env.WholeMachine();
        env.SetSystemFolders(c.system);
        for (const auto& [path, time] : times) env.SetLastChange(path, time);
        ExpectFound(FindLibraries(env, SearchPlacesOfThisComputer(env)), c.expected, c.what);
        // Finding only reads: not a byte of any file changed, nothing came or went.
        EXPECT_EQ(env.Visible(), files) << c.what;
    }
}

TEST(LibraryFinder, ALibraryThatCannotBeReadIsListedWithItsError)
{
    MemoryEnv::Files files;
    const std::string data6 = kProfiles6 + "/Default/v6.1/Databases/Data";
    // These are the 16-byte SQLite header followed by too little, and a text that is no Paradox
    // table. Both are listed with an error and no count.
    files[data6 + "/Songs.db"] = std::string("SQLite format 3\0", 16) + "cut short";
    files[kProfiles2009 + "/Default/Databases/Data/Songs.DB"] = "not a table";
    MemoryEnv env(files);
    env.WholeMachine();
    env.SetSystemFolders(WindowsFolders());
    const std::vector<FoundLibrary> found = FindLibraries(env, SearchPlacesOfThisComputer(env));
    ASSERT_EQ(found.size(), 2u);
    for (const FoundLibrary& library : found) {
        EXPECT_FALSE(library.songs) << library.path;
        EXPECT_FALSE(library.error.empty()) << library.path;
        EXPECT_EQ(LibraryRemark(library), library.error);
    }
    // The profile comes from the path even when the file cannot be read.
    EXPECT_EQ(found[0].kind == LibraryKind::EasyWorship6 ? found[0].profile : found[1].profile, "Default");
}

TEST(LibraryFinder, APlaceThatNeverAnswersIsReportedAndTheOthersStillListed)
{
    MemoryEnv::Files files;
    AddSongTable(files, "/mnt/c/Program Files/Softouch/EasyWorship/Data", 2);
    AddSongTable(files, "/mnt/nas/Users/Public/Documents/Softouch/EasyWorship/Default/Databases/Data", 9);
    // Both live as long as the program: the look at the hung place never ends.
    auto* memory = new MemoryEnv(files);
    memory->WholeMachine();
    memory->SetSystemFolders(LinuxFolders());
    // HungMount makes every look under /mnt/nas never return. The static reference keeps it alive
    // for the thread that stays blocked.
    static HungMount& env = *new HungMount(*memory, "/mnt/nas");
    // The 200 ms limit lets the search give up on the hung place. That place is then reported by
    // its mount path as not answering, with no count.
    const std::vector<FoundLibrary> found = FindLibraries(env, SearchPlacesOfThisComputer(env), 200ms);
    ExpectFound(found,
                {{"/mnt/c/Program Files/Softouch/EasyWorship/Data/Songs.DB", LibraryKind::EasyWorship2009, "", 2},
                 {"/mnt/nas", LibraryKind::EasyWorship2009, "", std::nullopt, LibraryCopy::Only, false, true}},
                "a hung mount");
    EXPECT_EQ(LibraryRemark(found[1]), "not answering");
}

// SQLite reads the disk itself, so the count of an EasyWorship 6/7 library
// is checked on a real folder.
TEST(LibraryFinder, CountsTheSongsOfAnEasyWorship6LibraryOnDisk)
{
    // SQLite needs real files, so a TempFolder serves as the machine and DefaultEnv reads it.
    TempFolder machine;
    const std::string publicDocuments = machine / "Public";
    const std::string v7 = publicDocuments + "/Softouch/Easyworship/Default/v7/Databases/Data";
    const std::string v61 = publicDocuments + "/Softouch/Easyworship/Default/v6.1/Databases/Data";
    std::filesystem::create_directories(FsPath(v7));
    std::filesystem::create_directories(FsPath(v61));
    ew6::WriteLibrary(v7, ew6::SampleLibrary());
    ew6::WriteLibrary(v61, {{1, "Amazing Grace", "John Newton", "", std::string("words")}});
    // Only the public documents folder is searched, so exactly the two version folders written
    // here are found.
    SearchPlaces places;
    places.publicDocuments = {publicDocuments};
    const std::vector<FoundLibrary> found = FindLibraries(DefaultEnv(), places);
    ASSERT_EQ(found.size(), 2u);
    for (const FoundLibrary& library : found) {
        EXPECT_EQ(library.kind, LibraryKind::EasyWorship6) << library.path;
        EXPECT_EQ(library.profile, "Default");
        EXPECT_TRUE(library.lastChange) << library.path;
        // The v7 folder holds the sample library; the v6.1 folder holds one song.
        EXPECT_EQ(library.songs, library.path.find("v7") != std::string::npos ? ew6::SampleLibrary().size() : 1u)
            << library.path << ": " << library.error;
    }
}

}  // namespace
