// The copy of a library before this run's first change to it: where it goes,
// that it holds the files as they were, that it is made once, and that a
// change whose copy cannot be made is refused and changes nothing.
#include "ParadoxFixtures.h"

#include "../../PathSeparator.h"
#include "../../SymbolicLinks.h"
#include "../../TempFolder.h"
#include "../../os/EnvWrapper.h"
#include "compat/SysUtils.h"
#include "library/paradox/LibraryBackup.h"
#include "library/paradox/ParadoxSource.h"
#include "library/paradox/TableUpdate.h"
#include "os/Env.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <gtest/gtest.h>

namespace paradox {
namespace {

using Snapshot = std::map<std::string, std::string>;  // file name: bytes

Snapshot FilesIn(const std::string& folder)
{
    Snapshot files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
    return files;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The system's Env with the test's documents folder and clock, and a disk
// that may fill up while the backup's copies are written.
class BackupEnv final : public EnvWrapper {
public:
    std::string documents;
    LocalTime now{2024, 3, 9, 14, 5, 7};
    std::optional<size_t> copiesBeforeDiskFull;

    std::string DocumentsFolder() override { return documents; }
    LocalTime Now() override { return now; }
    void CreateNewFile(const std::string& path, std::string_view bytes) override
    {
        if (copiesBeforeDiskFull && (*copiesBeforeDiskFull)-- == 0)
            throw ESystemError("create", path, "No space left on device");
        EnvWrapper::CreateNewFile(path, bytes);
    }
};

// A keyed song library with table, memo file and index in a folder named
// "Church Library", its memo file in another letter case as Windows may
// leave it; the documents folder does not exist yet.
class LibraryBackupTest : public ::testing::Test {
protected:
    LibraryBackupTest()
    {
        std::filesystem::create_directory(Library());
        WriteParadoxTable(Table(), testing::SongSpec(2),
                          {{"Alpha", "A", std::string(3000, 'w')}, {"Beta", "B", "short"}, {"Gamma", "C", ""}});
        // Written anew under that name: Wine cannot change only the case of a name.
        const std::string memo = ReadFileBytes(Library() + "/Songs.MB");
        std::filesystem::remove(Library() + "/Songs.MB");
        WriteFileBytes(Library() + "/songs.mb", memo);
        env.documents = folder / "Documents";
    }
    std::string Library() const { return folder / "Church Library"; }
    std::string Table() const { return Library() + "/Songs.DB"; }
    std::string Backups() const { return env.documents + kSeparator + "Tessaline" + kSeparator + "Backups"; }

    TempFolder folder;
    BackupEnv env;
};

TEST_F(LibraryBackupTest, TheFirstChangeCopiesTheLibraryAsItWasAndLaterOnesDoNot)
{
    const Snapshot before = FilesIn(Library());
    ASSERT_EQ(NamesIn(Library()), (std::vector<std::string>{"Songs.DB", "Songs.PX", "songs.mb"}));

    ChangeReport first;
    UpdateAlphaField(Table(), 1, 1, "Someone else", env, std::nullopt, &first);
    const std::string copy = Backups() + kSeparator + "2024-03-09 14.05.07 Church Library";
    EXPECT_EQ(first.newBackupFolder, copy);
    EXPECT_EQ(FilesIn(copy), before);
    EXPECT_NE(FilesIn(Library()), before);  // and the change was made

    env.now.second = 8;
    ChangeReport second{"not set", ""};
    DeleteTableRecord(Table(), 0, env, std::nullopt, &second);
    EXPECT_EQ(second.newBackupFolder, "");
    UpdateAlphaField(Table(), 0, 1, "X", env, std::nullopt, &second);
    EXPECT_EQ(second.newBackupFolder, "");
    EXPECT_EQ(NamesIn(Backups()), std::vector<std::string>{"2024-03-09 14.05.07 Church Library"});
    EXPECT_EQ(FilesIn(copy), before);
}

TEST_F(LibraryBackupTest, AFolderOfTheSameNameIsKeptAndTheCopyGetsANumber)
{
    const std::string name = Backups() + kSeparator + "2024-03-09 14.05.07 Church Library";
    std::filesystem::create_directories(name);
    std::filesystem::create_directory(name + " (2)");
    WriteFileBytes(name + "/Songs.DB", "an earlier backup");

    ChangeReport report;
    DeleteTableRecord(Table(), 2, env, std::nullopt, &report);
    EXPECT_EQ(report.newBackupFolder, name + " (3)");
    EXPECT_EQ(NamesIn(name + " (3)"), (std::vector<std::string>{"Songs.DB", "Songs.PX", "songs.mb"}));
    EXPECT_EQ(FilesIn(name), (Snapshot{{"Songs.DB", "an earlier backup"}}));
    EXPECT_TRUE(FilesIn(name + " (2)").empty());
}

// A journal that is a symbolic link naming nothing is a journal that is not
// a plain file: the read and the change both set it aside and say so, the
// change before it copies the library, and then goes ahead.
TEST_F(LibraryBackupTest, AJournalLinkingToNothingIsSetAsideBeforeAnyCopy)
{
    const Snapshot before = FilesIn(Library());
    const std::string journal = Table() + "-journal";
    const std::string aside = journal + ".foreign";
    const std::string told = "it does not belong to these files";
    struct Case {
        const char* what;
        std::function<std::string()> open;  // returns what the user is told
    };
    const Case cases[] = {
        {"read",
         [&] {
             ParadoxSource source(Table(), env);
             EXPECT_EQ(source.RecordCount(), 3u);
             EXPECT_FALSE(std::filesystem::exists(Backups()));
             return source.TakeNotice().text;
         }},
        {"changed",
         [&] {
             ChangeReport report;
             UpdateAlphaField(Table(), 1, 1, "Someone else", env, std::nullopt, &report);
             EXPECT_EQ(FilesIn(report.newBackupFolder), before);
             return report.recoveryNotice;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(aside);
        if (!MakeSymbolicLink(folder / "nowhere", journal)) GTEST_SKIP() << kNoSymbolicLinks;
        const std::string notice = c.open();
        EXPECT_NE(notice.find(told), std::string::npos) << notice;
        EXPECT_NE(notice.find("moved to \"Songs.DB-journal.foreign\""), std::string::npos) << notice;
        EXPECT_TRUE(IsSymbolicLink(aside));
        EXPECT_FALSE(std::filesystem::is_symlink(journal));
    }
}

struct Unmakeable {
    const char* name;
    std::function<void(BackupEnv&, const TempFolder&)> prepare;
    std::string why;  // the end of the error text
};

class BackupCannotBeMade : public LibraryBackupTest, public ::testing::WithParamInterface<Unmakeable> {};

TEST_P(BackupCannotBeMade, RefusesTheChangeAndChangesNothing)
{
    GetParam().prepare(env, folder);
    const Snapshot before = FilesIn(Library());
    try {
        UpdateAlphaField(Table(), 0, 0, "Omega", env);
        FAIL() << "not refused";
    } catch (const EDatabaseError& e) {
        const std::string text = e.what();
        const std::string start =
            Table() + ": the table was not changed, because a copy of the library could not be made before the first "
                      "change: ";
        EXPECT_EQ(text.substr(0, start.size()), start) << text;
        EXPECT_NE(text.find(GetParam().why, start.size()), std::string::npos) << text;
    }
    EXPECT_EQ(FilesIn(Library()), before);  // no journal either
    if (std::filesystem::exists(Backups())) {
        for (const auto& entry : std::filesystem::directory_iterator(Backups()))
            EXPECT_TRUE(FilesIn(entry.path().string()).empty()) << "half a copy in " << entry.path();
    }

    // Nothing counts as backed up: once the copy can be made, it is.
    env.documents = folder / "Elsewhere";
    env.copiesBeforeDiskFull.reset();
    ChangeReport report;
    UpdateAlphaField(Table(), 0, 0, "Omega", env, std::nullopt, &report);
    ASSERT_FALSE(report.newBackupFolder.empty());
    EXPECT_EQ(FilesIn(report.newBackupFolder), before);
}

INSTANTIATE_TEST_SUITE_P(
    Causes, BackupCannotBeMade,
    ::testing::Values(Unmakeable{"NoDocumentsFolder", [](BackupEnv& env, const TempFolder&) { env.documents.clear(); },
                                 "the user's documents folder, where the copy goes, is not known"},
                      Unmakeable{"AFileInTheWay",
                                 [](BackupEnv& env, const TempFolder&) {
                                     std::filesystem::create_directory(env.documents);
                                     WriteFileBytes(env.documents + "/Tessaline", "");
                                 },
                                 std::string("Documents") + kSeparator + "Tessaline\" cannot be created"},
                      Unmakeable{"DiskFullAtTheSecondFile",
                                 [](BackupEnv& env, const TempFolder&) { env.copiesBeforeDiskFull = 1; },
                                 "\". No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BackupFolderName, DateTimeAndLibraryFolderWithoutColons)
{
    const std::string x99(99, 'x');
    const struct {
        LocalTime time;
        std::string tablePath, expected;
    } cases[] = {
        {{2024, 3, 9, 14, 5, 7}, "/srv/Church Library/Songs.DB", "2024-03-09 14.05.07 Church Library"},
        {{1999, 12, 31, 23, 59, 59}, "/Songs.DB", "1999-12-31 23.59.59 Songs"},  // no folder name: the table's
        {{2024, 1, 2, 3, 4, 5}, "/a/" + x99 + "\xC3\xA4" + "/Songs.DB", "2024-01-02 03.04.05 " + x99},  // ä not split
        {{2024, 1, 2, 3, 4, 5}, "/a/" + x99 + "-zz/Songs.DB", "2024-01-02 03.04.05 " + x99 + "-"},
        {{2024, 1, 2, 3, 4, 5}, "/a/" + x99 + " zz/Songs.DB", "2024-01-02 03.04.05 " + x99},  // no space at the end
    };
    for (const auto& c : cases) {
        const std::string name = BackupFolderName(c.time, c.tablePath);
        EXPECT_EQ(name, c.expected);
        EXPECT_EQ(name.find(':'), std::string::npos);
    }
}

}  // namespace
}  // namespace paradox
