// Crash safety of a change: a process that dies after the N-th write or
// flush, followed by a power cut that loses every write not yet flushed (or,
// in the gentler case, keeps them all), shows for every N that recovery gives
// back exactly the files from before the change or exactly those after it,
// flushed so that they survive the next power cut too. Also: a journal that
// was not completely written is recognised and never applied.
#include "ParadoxFixtures.h"
#include "os/Env.h"

#include "../../SymbolicLinks.h"
#include "../../TempFolder.h"
#include "../../os/MemoryEnv.h"
#include "app/ImportRun.h"
#include "compat/SysUtils.h"
#include "library/SongLibrary.h"
#include "library/paradox/JournalFormat.h"
#include "library/paradox/LibraryBackup.h"
#include "library/paradox/RollbackJournal.h"
#include "library/paradox/TableUpdate.h"
#include "os/TemporaryFiles.h"
#include "text/rtf/RichText.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace paradox {
namespace {

// A file of the library in memory, spelled with the system's separator as
// the product spells the files it finds beside the table.
std::string InLibrary(const std::string& name, const std::string& folder = "/library")
{
    return JoinPath(folder, name);
}

const std::string kTablePath = InLibrary("Songs.DB");

// After the process died: the power goes too, or the system keeps running
// and writes out everything the process had written.
enum class AfterCrash { kPowerCut, kSystemSurvives };

std::string NameOf(AfterCrash after) { return after == AfterCrash::kPowerCut ? "PowerCut" : "SystemSurvives"; }

// How often the files a crash left came back old and came back changed. The
// steps must reach past the change's last write: a crash then leaves the
// old files after a power cut (the change is durable only at its very last
// step, the flush of the journal's removal) and both when the system survives.
struct Outcomes {
    size_t old = 0, changed = 0;

    void Count(const MemoryEnv::Files& now, const MemoryEnv::Files& before, const MemoryEnv::Files& after)
    {
        EXPECT_TRUE(now == before || now == after);
        old += now == before;
        changed += now == after;
    }
    void ExpectBoth(AfterCrash after) const
    {
        EXPECT_GT(old, 0u);
        if (after == AfterCrash::kSystemSurvives) {
            EXPECT_GT(changed, 0u);
        }
    }
};

struct Change {
    const char* name;
    std::function<void(const std::string& path, Env&)> apply;
};

MemoryEnv::Files LibraryBeforeTheChange(const std::string& folder = "/library")
{
    TableSpec shape = testing::SongSpec(2);
    shape.blockSizeKiB = 1;
    std::vector<RecordValues> records;
    for (int i = 0; i < 30; ++i)
        records.push_back({"Song " + std::to_string(10 + i), "A", i % 3 ? std::string(2500, 'w') : "tiny words"});
    const TableFiles files = BuildParadoxTable(shape, records);
    return {{InLibrary("Songs.DB", folder), files.table},
            {InLibrary("Songs.MB", folder), files.memo},
            {InLibrary("Songs.PX", folder), files.index}};
}

// A library with every column a run reads, in "/library".
MemoryEnv::Files LibraryWithEveryColumn()
{
    TableSpec shape;
    shape.fields = {{"Title", FieldType::Alpha, 40},
                    {"Author", FieldType::Alpha, 30},
                    {"Copyright", FieldType::Alpha, 30},
                    {"Words", FieldType::Memo, 30}};
    std::vector<RecordValues> records;
    for (int i = 0; i < 30; ++i)
        records.push_back(
            {"Song " + std::to_string(10 + i), "A", "(c) B", i % 3 ? std::string(2500, 'w') : "tiny words"});
    const TableFiles files = BuildParadoxTable(shape, records);
    return {{kTablePath, files.table}, {InLibrary("Songs.MB"), files.memo}};
}

// The library's files after `change` completed.
MemoryEnv::Files Changed(const MemoryEnv::Files& before, const std::function<void(Env&)>& change)
{
    MemoryEnv env(before);
    change(env);
    return env.Visible();
}

// The journal of the change from `before` to `after` (files by path), sealed.
std::string SealedJournalOf(const MemoryEnv::Files& before, const MemoryEnv::Files& after)
{
    Journal journal;
    const std::pair<FileRole, const char*> roles[] = {{FileRole::kTable, "Songs.DB"},
                                                      {FileRole::kMemo, "Songs.MB"},
                                                      {FileRole::kIndex, "Songs.PX"}};
    for (const auto& [role, name] : roles)
        if (before.at(InLibrary(name)) != after.at(InLibrary(name)))
            journal.push_back(DescribeChange(role, before.at(InLibrary(name)), after.at(InLibrary(name))));
    return testing::Sealed(EncodeJournal(journal));
}

void AfterDeath(MemoryEnv& env, AfterCrash after)
{
    if (after == AfterCrash::kPowerCut)
        env.PowerCut();
    else
        env.WriteEverythingOut();
}

// Recovery that may itself die at any step, then run again, as the next
// opens of the table would. Once it finishes, the power goes, so that only
// what it flushed counts.
void RecoverWithCrashes(MemoryEnv& env, AfterCrash after)
{
    for (size_t steps = 0;; ++steps) {
        env.FailAfter(steps);
        try {
            (void)RecoverTable(kTablePath, env);
        } catch (const SimulatedCrash&) {
        }
        if (!env.Crashed()) {
            env.PowerCut();
            return;
        }
        AfterDeath(env, after);
        ASSERT_LT(steps, 1000u);
    }
}

class CrashAtEveryStep : public ::testing::TestWithParam<std::tuple<Change, AfterCrash>> {};

TEST_P(CrashAtEveryStep, RecoveryGivesTheOldOrTheNewFilesDurably)
{
    const auto& [change, after] = GetParam();
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    MemoryEnv done(before);
    change.apply(kTablePath, done);
    done.PowerCut();  // what the change returned from is on the disk
    const MemoryEnv::Files changed = done.Visible();
    ASSERT_NE(before, changed);

    Outcomes outcomes;
    for (size_t steps = 0;; ++steps) {
        SCOPED_TRACE("stopped after step " + std::to_string(steps));
        MemoryEnv env(before);
        env.FailAfter(steps);
        try {
            change.apply(kTablePath, env);
        } catch (const SimulatedCrash&) {
        }
        if (!env.Crashed()) {
            env.PowerCut();
            EXPECT_EQ(env.Visible(), changed);
            break;
        }
        AfterDeath(env, after);
        RecoverWithCrashes(env, after);
        outcomes.Count(env.Visible(), before, changed);
        ASSERT_LT(steps, 1000u);
    }
    outcomes.ExpectBoth(after);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CrashAtEveryStep,
    ::testing::Combine(
        ::testing::Values(Change{"DeleteFreeingAMemoBlock",
                                 [](const std::string& p, Env& e) { DeleteTableRecord(p, 1, e); }},
                          Change{"KeyEditSplittingABlock",
                                 [](const std::string& p, Env& e) { UpdateAlphaField(p, 25, 0, "Aaa", e); }},
                          Change{"PlainEdit", [](const std::string& p, Env& e) { UpdateAlphaField(p, 3, 1, "B", e); }}),
        ::testing::Values(AfterCrash::kPowerCut, AfterCrash::kSystemSurvives)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)); });

// The files directly in `folder`, by name.
MemoryEnv::Files FilesIn(const MemoryEnv::Files& files, const std::string& folder)
{
    MemoryEnv::Files names;
    for (const auto& [path, bytes] : files)
        if (FolderOfPath(path) == folder) names[FileNameOfPath(path)] = bytes;
    return names;
}

// Whether one folder of backup copies on `env` holds exactly `library`'s files.
bool HasBackupOf(MemoryEnv& env, const MemoryEnv::Files& library)
{
    const MemoryEnv::Files& files = env.Visible();
    std::set<std::string> folders;
    for (const auto& entry : files)
        if (FolderOfPath(FolderOfPath(entry.first)) == BackupsFolder(env)) folders.insert(FolderOfPath(entry.first));
    return std::any_of(folders.begin(), folders.end(),
                       [&](const std::string& folder) { return FilesIn(files, folder) == library; });
}

struct GridChange {
    const char* name;
    std::function<void(SongTable&)> apply;
};

class GridEditCrashAtEveryStep : public ::testing::TestWithParam<std::tuple<GridChange, AfterCrash>> {};

// A grid's edit as the window makes it, through the table component, with
// everything on a machine in memory: the backup copy in the documents folder
// too. Wherever the process dies, the next open gives the old library or the
// new one, and the new one only with a whole copy of the old beside it.
TEST_P(GridEditCrashAtEveryStep, LeavesTheOldOrTheNewLibraryAndTheNewOnlyWithACopyOfTheOld)
{
    const auto& [change, after] = GetParam();
    // A library folder of its own each time: the copy is made before the
    // first change of each table in a process, and this process is one.
    static size_t libraries = 0;
    // The change on a fresh machine, stopped after `steps` (none: not stopped).
    const auto changeStopped = [&](std::optional<size_t> steps, std::string& folder) {
        folder = JoinPath("/church", std::to_string(libraries++));
        auto env = std::make_unique<MemoryEnv>(LibraryBeforeTheChange(folder));
        env->WholeMachine();
        SongLibrary songs("Table1", *env);
        songs.Open(InLibrary("Songs.DB", folder));
        if (steps) env->FailAfter(*steps);
        try {
            change.apply(songs);
        } catch (const Exception&) {
            EXPECT_TRUE(env->Crashed()) << "the change failed without a crash";
        }
        return env;
    };

    std::string folder;
    const MemoryEnv::Files before = FilesIn(LibraryBeforeTheChange(), "/library");
    auto done = changeStopped(std::nullopt, folder);
    done->PowerCut();
    const MemoryEnv::Files changed = FilesIn(done->Visible(), folder);
    ASSERT_NE(changed, before);
    EXPECT_TRUE(HasBackupOf(*done, before));

    Outcomes outcomes;
    for (size_t steps = 0;; ++steps) {
        SCOPED_TRACE("stopped after step " + std::to_string(steps));
        auto env = changeStopped(steps, folder);
        if (!env->Crashed()) {
            env->PowerCut();
            EXPECT_EQ(FilesIn(env->Visible(), folder), changed);
            break;
        }
        AfterDeath(*env, after);
        SongLibrary("Table1", *env).Open(InLibrary("Songs.DB", folder));  // the next open recovers
        env->PowerCut();
        const MemoryEnv::Files now = FilesIn(env->Visible(), folder);
        outcomes.Count(now, before, changed);
        if (now == changed) {
            EXPECT_TRUE(HasBackupOf(*env, before)) << "the library changed without a copy of it";
        }
        ASSERT_LT(steps, 1000u);
    }
    outcomes.ExpectBoth(after);
}

INSTANTIATE_TEST_SUITE_P(
    GridEdits, GridEditCrashAtEveryStep,
    ::testing::Combine(::testing::Values(GridChange{"EditATitle",
                                                    [](SongTable& t) {
                                                        t.PostFieldText(3, t.FieldIndex("Title"), u"B");
                                                    }},
                                         GridChange{"DeleteASong", [](SongTable& t) { t.DeleteRecord(1); }}),
                       ::testing::Values(AfterCrash::kPowerCut, AfterCrash::kSystemSurvives)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_" + NameOf(std::get<1>(info.param)); });

class BackupCutAtEveryStep : public ::testing::TestWithParam<AfterCrash> {};

// The copy of a library before its first change, cut at every step of the
// change: a folder under a backup's name, if any, holds the whole library,
// and so does the folder the change reports; whatever the cut left under a
// temporary name goes with the next backup, by a process of its own, while
// the temporary copy of a process still running stays.
TEST_P(BackupCutAtEveryStep, LeavesAWholeCopyOrNoneUnderABackupsName)
{
    const AfterCrash after = GetParam();
    static size_t libraries = 0;
    const MemoryEnv::Files library = FilesIn(LibraryBeforeTheChange(), "/library");
    for (size_t steps = 0;; ++steps) {
        SCOPED_TRACE("stopped after step " + std::to_string(steps));
        // A library of its own each time: the copy comes before a table's first change in a process.
        const std::string folder = JoinPath("/backed up", std::to_string(libraries++));
        MemoryEnv env(LibraryBeforeTheChange(folder));
        env.WholeMachine();
        env.FailAfter(steps);
        ChangeReport report;
        try {
            DeleteTableRecord(InLibrary("Songs.DB", folder), 1, env, std::nullopt, &report);
        } catch (const SimulatedCrash&) {
        }
        const bool finished = !env.Crashed();
        if (!finished) AfterDeath(env, after);
        if (!report.newBackupFolder.empty()) {
            EXPECT_EQ(FilesIn(env.Visible(), report.newBackupFolder), library);
        }

        const std::string backups = BackupsFolder(env);
        const auto copies = [&] {
            std::vector<std::string> whole, temporary;
            if (!env.FolderExists(backups)) return std::pair(whole, temporary);
            for (const std::string& name : env.ListFolder(backups))
                (TemporaryFileProcess(name) ? temporary : whole).push_back(name);
            std::sort(temporary.begin(), temporary.end());
            return std::pair(whole, temporary);
        };
        const auto [whole, temporary] = copies();
        for (const std::string& name : whole)
            EXPECT_EQ(FilesIn(env.Visible(), JoinPath(backups, name)), library) << "half a copy in " << name;
        EXPECT_LE(whole.size(), 1u);
        if (finished) {
            EXPECT_EQ(whole.size(), 1u);
            EXPECT_TRUE(temporary.empty());
            break;
        }

        // The next backup, of another library on this machine.
        std::string live;
        if (env.FolderExists(backups)) {
            live = TemporaryFileName(env.ProcessId(), 1000);
            ASSERT_TRUE(env.CreateFolder(JoinPath(backups, live)));
        }
        const std::string other = BackUpBeforeFirstChange(InLibrary("Other.DB", folder), {{"Other.DB", "x"}}, env);
        EXPECT_EQ(FilesIn(env.Visible(), other), (MemoryEnv::Files{{"Other.DB", "x"}}));
        EXPECT_EQ(copies().second, live.empty() ? std::vector<std::string>{} : std::vector<std::string>{live});
        ASSERT_LT(steps, 1000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cuts, BackupCutAtEveryStep,
                         ::testing::Values(AfterCrash::kPowerCut, AfterCrash::kSystemSurvives),
                         [](const auto& info) { return NameOf(info.param); });

class RunCutAtEveryFile : public ::testing::TestWithParam<AfterCrash> {};

// A conversion into a folder that holds an earlier run's song, cut at every
// step of every file it writes: what the cut run leaves is only whole songs
// (new or the earlier one) and temporary files, and the earlier song stays in
// its file or in its copy; the next run removes those
// and writes every song, as one run that was never cut.
TEST_P(RunCutAtEveryFile, LeavesOnlyWholeSongsAndTheNextRunWritesEveryOne)
{
    const AfterCrash after = GetParam();
    const std::string output = JoinPath(MemoryEnv::kDocuments, "Songs");
    const std::string earlierSong = "#Title=Song 12\r\n---\r\nan earlier run's words\r\n";
    MemoryEnv::Files machine = LibraryWithEveryColumn();
    machine[JoinPath(output, "Song 12.sng")] = earlierSong;
    const auto convert = [&](MemoryEnv& env) {
        SongLibrary songs("Table1", env);
        songs.Open(kTablePath);
        RichTextConverter richText;
        ImportSongs(env, output, songs, richText);
    };

    MemoryEnv whole(machine);
    whole.WholeMachine();
    convert(whole);
    const MemoryEnv::Files expected = FilesIn(whole.Visible(), output);
    ASSERT_EQ(expected.size(), 30u);
    ASSERT_NE(expected.at("Song 12.sng"), earlierSong);

    size_t steps = 0;
    for (;; ++steps) {
        SCOPED_TRACE("stopped after step " + std::to_string(steps));
        MemoryEnv env(machine);
        env.WholeMachine();
        env.FailAfter(steps);
        try {
            convert(env);
        } catch (const Exception&) {
            ASSERT_TRUE(env.Crashed()) << "the run failed without a crash";
        }
        if (!env.Crashed()) {
            EXPECT_EQ(FilesIn(env.Visible(), output), expected);
            break;
        }
        AfterDeath(env, after);
        for (const auto& [name, bytes] : FilesIn(env.Visible(), output)) {
            if (TemporaryFileProcess(name)) continue;
            const bool whole = expected.count(name) && bytes == expected.at(name);
            EXPECT_TRUE(whole || (name == "Song 12.sng" && bytes == earlierSong)) << name << " is not a whole song";
        }
        // The earlier song is never lost: it is in its file or in a copy.
        const auto kept = [&] {
            const auto song = env.Visible().find(JoinPath(output, "Song 12.sng"));
            if (song != env.Visible().end() && song->second == earlierSong) return true;
            for (const auto& [path, bytes] : env.Visible())
                if (FileNameOfPath(path) == "Song 12.sng" && FolderOfPath(FolderOfPath(path)) == BackupsFolder(env) &&
                    bytes == earlierSong)
                    return true;
            return false;
        };
        EXPECT_TRUE(kept()) << "the earlier song is lost";
        convert(env);
        EXPECT_EQ(FilesIn(env.Visible(), output), expected);
        ASSERT_LT(steps, 1000u);
    }
    // Each song is written, then renamed: the cuts fell in every file.
    EXPECT_GE(steps, 2 * expected.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, RunCutAtEveryFile, ::testing::Values(AfterCrash::kPowerCut, AfterCrash::kSystemSurvives),
                         [](const auto& info) { return NameOf(info.param); });

TEST(JournalFormat, OnlyACompleteJournalIsAccepted)
{
    const Journal journal = {
        DescribeChange(FileRole::kTable, std::string(9000, 'o'),
                       std::string(4000, 'o') + std::string(300, 'n') + std::string(5000, 'o')),
        DescribeChange(FileRole::kMemo, std::string(4096, 'm'), std::string(4096, 'm') + "grown"),
    };
    const std::string bytes = EncodeJournal(journal);
    const auto parsed = ParseJournal(bytes);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 2u);
    EXPECT_EQ((*parsed)[0].role, FileRole::kTable);
    EXPECT_EQ((*parsed)[0].sizeBefore, 9000u);
    EXPECT_EQ((*parsed)[0].sizeAfter, 9300u);
    EXPECT_EQ((*parsed)[1].regions.back().offset, 4096u);  // the grown tail: nothing before, the new bytes after
    EXPECT_EQ((*parsed)[1].regions.back().before, "");
    EXPECT_EQ((*parsed)[1].regions.back().after, "grown");

    // Every torn write (any prefix) and every damaged byte is seen. Cut short
    // before it was sealed, a journal is known never to have been acted on;
    // once sealed, no damage passes for that.
    std::string sealed = bytes;
    const std::string seal = JournalSeal(bytes.size());
    sealed.replace(kJournalSealOffset, seal.size(), seal);
    ASSERT_TRUE(ParseJournal(sealed));
    for (size_t length = 0; length < bytes.size(); ++length) {
        EXPECT_FALSE(ParseJournal(bytes.substr(0, length))) << length;
        EXPECT_TRUE(WasNeverSealed(bytes.substr(0, length))) << length;
        EXPECT_FALSE(ParseJournal(sealed.substr(0, length))) << length;
        if (length >= kJournalSealOffset + seal.size()) {
            EXPECT_FALSE(WasNeverSealed(sealed.substr(0, length))) << length;
        }
    }
    for (size_t at = 0; at < sealed.size(); ++at) {
        std::string damaged = sealed;
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        const bool inSeal = at >= kJournalSealOffset && at < kJournalSealOffset + seal.size();
        EXPECT_EQ(ParseJournal(damaged).has_value(), inSeal) << at;  // the checksum leaves the seal out
        EXPECT_FALSE(WasNeverSealed(damaged)) << at;
    }
    EXPECT_FALSE(WasNeverSealed("TSLJRNL1"));  // an older program's journal is not taken for ours
    EXPECT_FALSE(WasNeverSealed(std::string(bytes.size(), '\0')));
}

// A journal of the earlier layout, which had no seal, as the program before
// wrote it: left over from before an update, it is still applied; damaged, it
// can no more be told from a torn one, so it is never taken for one.
TEST(JournalFormat, TheEarlierLayoutIsReadButNeverTakenForTorn)
{
    const std::string earlier("\x54\x53\x4c\x4a\x52\x4e\x4c\x32\x01\x00\x00\x00\x00\x0a\x00\x00\x00\x00\x00\x00\x00"
                              "\x0a\x00\x00\x00\x00\x00\x00\x00\x01\x00\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00"
                              "\x03\x00\x00\x00\x61\x62\x63\x03\x00\x00\x00\x78\x79\x7a\xbc\x40\x82\x99\xe4\xe3"
                              "\x13\x47",
                              63);
    const auto parsed = ParseJournal(earlier);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), 1u);
    EXPECT_EQ((*parsed)[0].regions.at(0).offset, 7u);
    EXPECT_EQ((*parsed)[0].regions.at(0).before, "abc");
    EXPECT_EQ((*parsed)[0].regions.at(0).after, "xyz");
    for (const size_t length : {size_t{9}, size_t{30}, earlier.size() - 1}) {
        EXPECT_FALSE(ParseJournal(earlier.substr(0, length)));
        EXPECT_FALSE(WasNeverSealed(earlier.substr(0, length))) << length;
    }
}

TEST(JournalFormat, RefusesWhatNoChangeOfOursWrites)
{
    const auto table = [](uint64_t before, uint64_t after, std::vector<JournalRegion> regions) {
        return JournalFile{FileRole::kTable, before, after, std::move(regions)};
    };
    struct Case {
        const char* what;
        Journal journal;
    };
    const Case refused[] = {
        {"a region past the old size", {table(10, 10, {{8, "abc", "xyz"}})}},
        {"a region past the new size", {table(20, 10, {{8, "abc", "xyz"}})}},
        {"an empty region", {table(10, 10, {{3, "", ""}})}},
        {"a role twice", {table(10, 10, {}), table(10, 10, {})}},
        {"an unknown role", {{static_cast<FileRole>(3), 10, 10, {}}}},
        {"a size no Paradox file reaches", {table(uint64_t{1} << 40, 10, {})}},
        // Recovery would cut the file to nothing, or grow it by 4 GiB, through bytes it never compared.
        {"a file emptied without a region", {table(0, 10, {})}},
        {"a file grown to 4 GiB without a region", {table(uint64_t{1} << 32, 10, {{7, "abc", "xyz"}})}},
        {"a tail region that stops short of the old size", {table(20, 10, {{10, "abcde", ""}})}},
        {"a tail region that stops short of the new size", {table(10, 20, {{10, "", "abcde"}})}},
    };
    for (const Case& c : refused) EXPECT_FALSE(ParseJournal(EncodeJournal(c.journal))) << c.what;
    EXPECT_TRUE(ParseJournal(EncodeJournal({table(10, 10, {{7, "abc", "xyz"}})})));
    EXPECT_TRUE(ParseJournal(EncodeJournal({table(10, 13, {{7, "abc", "xyzabc"}})})));
    EXPECT_TRUE(ParseJournal(EncodeJournal({table(13, 10, {{2, "a", "b"}, {10, "abc", ""}})})));
}

// A library on disk with a journal of an unfinished change: the journal
// describes editing the first title, and the change stopped after the
// table's first region was written.
class HotJournal : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2),
                          {{"One", "A", std::string(3000, 'w')}, {"Two", "B", ""}});
        original = ReadFileBytes(folder / "Songs.DB");
        std::string edited = original;
        edited.replace(2048 + 6, 3, "Uno");
        edited[0x25] = static_cast<char>(edited[0x25] + 1);  // the change count moves on too
        const JournalFile change = DescribeChange(FileRole::kTable, original, edited);
        ASSERT_EQ(change.regions.size(), 2u);
        WriteFileBytes(folder / "Songs.DB-journal", EncodeJournal({change}));
        std::string halfway = original;
        halfway.replace(change.regions[0].offset, change.regions[0].after.size(), change.regions[0].after);
        WriteFileBytes(folder / "Songs.DB", halfway);
    }
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
        return files;
    }
    TempFolder folder;
    std::string original;
};

TEST_F(HotJournal, IsRolledBackOnOpen)
{
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(ReadFileBytes(folder / "Songs.DB"), original);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{"Songs.DB", "Songs.MB", "Songs.PX"}));
    EXPECT_EQ(table.RecordCount(), 2u);
}

// The user copied a fresh library over the files of an interrupted change:
// the journal's bytes must not go into the new files.
TEST_F(HotJournal, ThatBelongsToOtherFilesIsSetAsideUnapplied)
{
    WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(2),
                      {{"Amazing Grace", "Newton", std::string(2500, 'g')}, {"Be Thou My Vision", "", "w"}});
    const auto fresh = Files();
    const Recovery recovery = RecoverTable(folder / "Songs.DB", DefaultEnv());
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kSetAside);
    EXPECT_NE(recovery.notice.find("does not belong to these files"), std::string::npos) << recovery.notice;
    EXPECT_NE(recovery.notice.find("moved to \"Songs.DB-journal.foreign\""), std::string::npos) << recovery.notice;

    auto expected = fresh;
    expected["Songs.DB-journal.foreign"] = expected["Songs.DB-journal"];
    expected.erase("Songs.DB-journal");
    EXPECT_EQ(Files(), expected);
    SongLibrary table("Table1", DefaultEnv());
    table.Open(folder / "Songs.DB");
    EXPECT_EQ(table.RecordText(0, 0), "Amazing Grace");
}

// A library folder from someone else, whose files are links out of it: a
// recovery writes nothing through them and creates nothing anywhere.
TEST_F(HotJournal, NeverWritesThroughSymbolicLinks)
{
    TempFolder outside;
    const std::string victim = outside / "profile";
    WriteFileBytes(victim, ReadFileBytes(folder / "Songs.DB"));  // looks like the half-changed table
    std::filesystem::remove(folder / "Songs.DB");
    if (!MakeSymbolicLink(victim, folder / "Songs.DB")) GTEST_SKIP() << kNoSymbolicLinks;
    const std::string before = ReadFileBytes(victim);

    const Recovery recovery = RecoverTable(folder / "Songs.DB", DefaultEnv());
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kSetAside);
    EXPECT_EQ(ReadFileBytes(victim), before);
    EXPECT_EQ(outside.Names(), std::vector<std::string>{"profile"});

    // A journal that is itself a link is moved as a link; what it names stays.
    std::filesystem::remove(folder / "Songs.DB-journal.foreign");
    ASSERT_TRUE(MakeSymbolicLink(victim, folder / "Songs.DB-journal"));
    EXPECT_EQ(RecoverTable(folder / "Songs.DB", DefaultEnv()).outcome, Recovery::Outcome::kSetAside);
    EXPECT_EQ(ReadFileBytes(victim), before);
    EXPECT_TRUE(IsSymbolicLink(folder / "Songs.DB-journal.foreign"));
}

// A change that failed before it touched anything (the memo file could not be
// written) leaves a library that opens, and a journal, if any stays, that a
// read-only medium reads past without writing.
TEST(FailedChange, BeforeTouchingAnythingLeavesAReadableLibrary)
{
    TableSpec shape = testing::SongSpec(2);
    const TableFiles built = BuildParadoxTable(shape, {{"One", "A", std::string(3000, 'w')}, {"Two", "B", "x"}});
    const MemoryEnv::Files before = {{InLibrary("Songs.DB"), built.table},
                                     {InLibrary("Songs.MB"), built.memo},
                                     {InLibrary("Songs.PX"), built.index}};
    // The memo file cannot be written, or the disk is full at the journal.
    for (const std::string& refused : {InLibrary("Songs.MB"), InLibrary("Songs.DB-journal")}) {
        SCOPED_TRACE(refused);
        MemoryEnv env(before);
        env.RefuseWrites(refused);
        EXPECT_THROW(DeleteTableRecord(kTablePath, 0, env), ESystemError);
        EXPECT_EQ(env.Visible(), before);
    }

    // The journal of such a change, found by a run on a read-only medium.
    MemoryEnv readOnly(before);
    std::string edited = built.table;
    edited[2048 + 6] = 'X';
    readOnly.CreateNewFile(InLibrary("Songs.DB-journal"),
                           EncodeJournal({DescribeChange(FileRole::kTable, built.table, edited)}));
    readOnly.RefuseWrites("");
    const Recovery recovery = RecoverTable(kTablePath, readOnly);
    EXPECT_EQ(recovery.outcome, Recovery::Outcome::kDiscarded);
    EXPECT_EQ(readOnly.Visible().at(InLibrary("Songs.DB")), built.table);
}

// A change whose files are not all the library's own (a symbolic link to a
// copy elsewhere, which the change would not write through) is refused before
// it writes anything: no backup copy, no journal, the record still there.
TEST(FailedChange, FilesThatAreNotTheLibrarysOwnAreRefusedBeforeAnyWrite)
{
    // A library of its own: the backup comes before a library's first change in a process.
    const std::string folder = "/linked library";
    const MemoryEnv::Files before = LibraryBeforeTheChange(folder);
    for (const testing::LinkedFiles& c : testing::kLinkedLibraryFiles) {
        SCOPED_TRACE(c.named);
        // The backups folder in memory too: no other test's copies come and go there.
        MemoryEnv env(before);
        env.WholeMachine();
        for (const std::string& name : c.links) env.MakeSymbolicLink(InLibrary(name, folder));
        try {
            DeleteTableRecord(InLibrary("Songs.DB", folder), 1, env);
            ADD_FAILURE() << "the change was made";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + c.named + "\" is not a plain file of its own"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(env.Visible(), before);
        EXPECT_FALSE(env.FolderExists(BackupsFolder(env)));
    }
}

// A file that stops being the library's own between the checks and the
// writes (another program put a link in its place): the files written before
// it get their old bytes back, and the journal goes.
TEST(FailedChange, AWriteThatFailsPartWayPutsBackWhatWasWrittenWhateverTheOthersAre)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    const LibraryFiles files{kTablePath, InLibrary("Songs.MB"), InLibrary("Songs.PX")};
    std::vector<FileChange> changes;
    for (const FileRole role : {FileRole::kTable, FileRole::kMemo, FileRole::kIndex}) {
        const std::string path = *files.PathOf(role);
        ASSERT_NE(before.at(path), after.at(path)) << path;
        changes.push_back({role, before.at(path), after.at(path)});
    }
    MemoryEnv env(before);
    env.MakeSymbolicLink(InLibrary("Songs.PX"));
    EXPECT_THROW(CommitChanges(files, changes, env), ESystemError);
    EXPECT_EQ(env.Visible(), before);
}

// A change killed after its journal was sealed and (some of) its writes were
// flushed, then a damaged bit in the journal: the journal cannot be read, so
// nothing can be undone, but it is never deleted. It is set aside, the user
// is told whether table and index still agree and where the copies from
// before are, and changes wait while they disagree. Reading goes on.
TEST(DamagedJournal, IsSetAsideAndChangesWaitWhileTableAndIndexDisagree)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    std::string damaged = SealedJournalOf(before, after);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x08);
    const std::string journalPath = InLibrary("Songs.DB-journal");

    struct Case {
        const char* what;
        bool tableWritten;
        const char* verdict;
    };
    const Case cases[] = {
        {"killed after the table was written", true,
         "Now the table holds 29 records, but its index (\"Songs.PX\") counts 30: the library may be half changed"},
        {"killed before any file was written", false,
         "The table and its index still agree on the number of records (30)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MemoryEnv::Files found = before;
        if (c.tableWritten) found[kTablePath] = after.at(kTablePath);
        found[journalPath] = damaged;
        MemoryEnv env(found);

        const Recovery recovery = RecoverTable(kTablePath, env);
        EXPECT_EQ(recovery.outcome, Recovery::Outcome::kUnreadable);
        for (const std::string& told : {std::string("it is damaged and cannot be read"),
                                        std::string("it was moved to \"Songs.DB-journal.foreign\""),
                                        std::string(c.verdict), "\"" + BackupsFolder(env) + "\""})
            EXPECT_NE(recovery.notice.find(told), std::string::npos) << told << "\n" << recovery.notice;
        MemoryEnv::Files aside = found;
        aside.erase(journalPath);
        aside[journalPath + ".foreign"] = damaged;
        EXPECT_EQ(env.Visible(), aside);

        EXPECT_EQ(RecoverTable(kTablePath, env).outcome, Recovery::Outcome::kNone);
        if (!c.tableWritten) continue;
        try {
            DeleteTableRecord(kTablePath, 0, env);
            ADD_FAILURE() << "a change was made";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("counts 30: it may have been left half changed"), std::string::npos)
                << e.what();
        }
        EXPECT_EQ(env.Visible(), aside);
    }
}

// A damaged journal found by the read before an edit, or only by the edit
// itself (another process died in a change meanwhile): either way the user
// hears of it after the edit, together with where the copy from before the
// first change went, and neither word replaces the other.
TEST(DamagedJournal, AnEditTellsOfItAndOfTheBackupBoth)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    std::string damaged = SealedJournalOf(before, after);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x08);

    struct Case {
        const char* what;
        bool foundByTheOpen;
    };
    const Case cases[] = {{"found by the open, not yet told", true}, {"found by the edit", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A library of its own: the copy is made before a table's first change in a process.
        const std::string folder = JoinPath("/notices", c.foundByTheOpen ? "open" : "edit");
        const std::string table = InLibrary("Songs.DB", folder);
        MemoryEnv env(LibraryBeforeTheChange(folder));
        env.WholeMachine();
        SongLibrary songs("Table1", env);
        if (c.foundByTheOpen) env.CreateNewFile(JournalPathFor(table), damaged);
        songs.Open(table);
        if (!c.foundByTheOpen) env.CreateNewFile(JournalPathFor(table), damaged);

        const size_t row = songs.PostFieldText(3, songs.FieldIndex("Title"), u"B");
        EXPECT_EQ(songs.RecordText(row, songs.FieldIndex("Title")), "B");
        const TableNotice notice = songs.TakeNotice();
        EXPECT_EQ(notice.kind, TableNotice::Kind::Warning);
        for (const std::string& told :
             {std::string("it is damaged and cannot be read"), std::string("The table and its index still agree"),
              std::string("A copy of the library from before your first change is in")})
            EXPECT_NE(notice.text.find(told), std::string::npos) << told << "\n" << notice.text;
        EXPECT_TRUE(env.Visible().count(JournalPathFor(table) + ".foreign"));
    }
}

// A delete killed halfway that left the table unreadable, and a journal
// damaged after: the journal is set aside and the open fails. The user hears
// of the journal with the open's error, and again at every open that fails
// while it lies beside the table; once the table reads again, the open tells
// nothing more.
TEST(DamagedJournal, IsToldWithTheErrorOfEveryOpenThatFails)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    std::string damaged = SealedJournalOf(before, after);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x08);
    MemoryEnv::Files found = before;
    found[kTablePath] = after.at(kTablePath).substr(0, 100);  // cut in its header
    found[InLibrary("Songs.DB-journal")] = damaged;
    MemoryEnv env(found);
    env.WholeMachine();  // a documents folder, which the notice names

    const std::vector<std::string> firstTime = {"it is damaged and cannot be read",
                                                "moved to \"Songs.DB-journal.foreign\"", "The table cannot be checked",
                                                BackupsFolder(env)};
    const std::vector<std::string> later = {"lies beside the table (\"Songs.DB-journal.foreign\")",
                                            "may have been left half changed", BackupsFolder(env)};
    for (const auto& told : {firstTime, later, later}) {
        SongLibrary songs("Table1", env);
        EXPECT_THROW(songs.Open(kTablePath), EDatabaseError);
        EXPECT_FALSE(songs.Active());
        const TableNotice notice = songs.TakeNotice();
        EXPECT_EQ(notice.kind, TableNotice::Kind::Warning);
        for (const std::string& words : told)
            EXPECT_NE(notice.text.find(words), std::string::npos) << words << "\n" << notice.text;
        EXPECT_EQ(songs.TakeNotice().text, "");
    }

    env.WriteAt(kTablePath, 0, before.at(kTablePath));  // the user put back the copy from before
    SongLibrary songs("Table1", env);
    songs.Open(kTablePath);
    EXPECT_EQ(songs.TakeNotice().text, "");
}

// An index this program cannot read as far as its record count (damaged, or
// of a shape it does not know) does not hold changes back: a change builds
// the index anew from the table.
TEST(DamagedJournal, AnIndexThatCannotBeCountedIsRebuiltNotRefused)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    MemoryEnv::Files damaged = before;
    testing::PutU16(damaged[InLibrary("Songs.PX")], 2048 + 4, 0xFFFF);  // the root block's last record
    MemoryEnv env(damaged);
    DeleteTableRecord(kTablePath, 1, env);
    EXPECT_EQ(env.Visible(), after);
}

// Every value of the table at kTablePath as a fresh open reads it.
std::vector<std::string> EveryValue(Env& env)
{
    SongLibrary songs("Table1", env);
    songs.Open(kTablePath);
    std::vector<std::string> values;
    for (size_t row = 0; row < songs.RecordCount(); ++row)
        for (size_t field = 0; field < songs.Fields().size(); ++field)
            values.push_back(songs.RecordText(row, static_cast<int>(field)));
    return values;
}

// A library on a CD or a write-protected stick, copied from a disk where a
// change was killed at any step: it reads as a writable disk's recovery would
// leave it, writes nothing, tells of the journal once, and takes no change.
// Copied to a writable disk, the change is undone for good.
TEST(ReadOnlyMedium, ReadsTheLibraryAsItWasBeforeAnUnfinishedChange)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const std::function<void(Env&)> changes[] = {
        [](Env& e) { DeleteTableRecord(kTablePath, 1, e); },
        [](Env& e) { UpdateAlphaField(kTablePath, 25, 0, "Aaa", e); },
    };
    MemoryEnv original(before);
    const std::vector<std::string> valuesBefore = EveryValue(original);
    size_t readAsBefore = 0;
    for (const auto& change : changes) {
        for (size_t steps = 0;; ++steps) {
            SCOPED_TRACE("stopped after step " + std::to_string(steps));
            MemoryEnv killed(before);
            killed.FailAfter(steps);
            try {
                change(killed);
            } catch (const SimulatedCrash&) {
            }
            if (!killed.Crashed()) break;
            killed.WriteEverythingOut();
            const MemoryEnv::Files found = killed.Visible();
            MemoryEnv writable(found);
            const std::vector<std::string> recovered = EveryValue(writable);

            MemoryEnv readOnly(found);
            readOnly.RefuseWrites("");
            SongLibrary songs("Table1", readOnly);
            songs.Open(kTablePath);
            EXPECT_EQ(EveryValue(readOnly), recovered);
            EXPECT_EQ(readOnly.Visible(), found);
            const std::string notice = songs.TakeNotice().text;
            if (notice.empty()) continue;  // nothing was left to undo
            ++readAsBefore;
            for (const char* told : {"(\"Songs.DB-journal\")", "cannot be written here (Permission denied)",
                                     "The songs are read as they were before that change",
                                     "Open the library from a writable disk to undo the change for good"})
                EXPECT_NE(notice.find(told), std::string::npos) << told << "\n" << notice;
            EXPECT_EQ(recovered, valuesBefore);
            (void)songs.RecordText(0, 0);  // another pass, which finds the journal again
            EXPECT_EQ(songs.TakeNotice().text, "");
            try {
                songs.PostFieldText(3, 1, u"B");
                ADD_FAILURE() << "a change was made";
            } catch (const EDatabaseError& e) {
                EXPECT_NE(std::string(e.what()).find("still lies beside it"), std::string::npos) << e.what();
            }
            EXPECT_EQ(readOnly.Visible(), found);
            EXPECT_EQ(writable.Visible(), before);
        }
    }
    EXPECT_GT(readAsBefore, 0u);
}

// A damaged journal cannot be laid over anything, nor moved aside on a medium
// that cannot be written: the user learns what to do to have it dealt with.
TEST(ReadOnlyMedium, TellsWhatToDoWithADamagedJournal)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    const MemoryEnv::Files after = Changed(before, [](Env& env) { DeleteTableRecord(kTablePath, 1, env); });
    std::string damaged = SealedJournalOf(before, after);
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x08);
    MemoryEnv::Files found = before;
    found[InLibrary("Songs.DB-journal")] = damaged;
    MemoryEnv env(found);
    env.RefuseWrites("");

    SongLibrary songs("Table1", env);
    songs.Open(kTablePath);
    const std::string notice = songs.TakeNotice().text;
    for (const char* told : {"it is damaged and cannot be read", "could not be moved aside (Permission denied)",
                             "Copy the library's folder, with the journal, to a writable disk and open it there",
                             "The table and its index still agree"})
        EXPECT_NE(notice.find(told), std::string::npos) << told << "\n" << notice;
    EXPECT_EQ(env.Visible(), found);
}

// A journal far larger than any change of the library could write (a huge
// sparse file, say) is not read whole: it is set aside with a word why.
TEST(DamagedJournal, LargerThanAnyChangeCouldNeedIsSetAsideUnread)
{
    const MemoryEnv::Files before = LibraryBeforeTheChange();
    uint64_t library = 0;
    for (const auto& file : before) library += file.second.size();
    const std::string journalPath = InLibrary("Songs.DB-journal");
    for (const uint64_t size : {2 * library + (1u << 20), 2 * library + (1u << 20) + 1}) {
        SCOPED_TRACE(size);
        MemoryEnv::Files found = before;
        found[journalPath] = testing::Sealed(EncodeJournal({}));
        found[journalPath].resize(size, '\0');
        MemoryEnv env(found);
        const Recovery recovery = RecoverTable(kTablePath, env);
        const bool tooLarge = size > 2 * library + (1u << 20);
        EXPECT_EQ(recovery.notice.find("has " + std::to_string(size) +
                                       " bytes, more than any change of these files "
                                       "could need") != std::string::npos,
                  tooLarge)
            << recovery.notice;
        EXPECT_EQ(recovery.outcome, tooLarge ? Recovery::Outcome::kSetAside : Recovery::Outcome::kUnreadable);
        EXPECT_EQ(env.Visible().at(journalPath + ".foreign").size(), size);
    }
}

}  // namespace
}  // namespace paradox
