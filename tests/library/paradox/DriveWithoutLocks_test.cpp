// A library on a drive that keeps no locks (an NFS mount without its lock
// service, some network shares): the library is read without a lock and the
// user is told once why it is not changed there; a change is refused and
// changes nothing; a journal found there is left alone, since recovering it
// unlocked could race a change still running on another computer.
#include "ParadoxFixtures.h"

#include "../../TempFolder.h"
#include "../../os/EnvWrapper.h"
#include "compat/SysUtils.h"
#include "library/paradox/JournalFormat.h"
#include "library/paradox/ParadoxSource.h"
#include "library/paradox/TableUpdate.h"

#include <map>

#include <gtest/gtest.h>

namespace paradox {
namespace {

class EnvWithoutLocks final : public EnvWrapper {
public:
    std::unique_ptr<FileLock> TryLock(const std::string& path, LockMode) override
    {
        throw ENoLocks("lock", path, "No locks available");
    }
};

class DriveWithoutLocks : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteParadoxTable(folder / "Songs.DB", testing::SongSpec(1),
                          {{"Amazing Grace", "Newton", std::string(3000, 'g')}, {"Be Thou My Vision", "", "w"}});
    }
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : folder.Names()) files[name] = ReadFileBytes(folder / name);
        return files;
    }
    TempFolder folder;
    EnvWithoutLocks env;
};

TEST_F(DriveWithoutLocks, ReadsWithoutALockAndRefusesChanges)
{
    const auto before = Files();
    ParadoxSource source(folder / "Songs.DB", env);
    ASSERT_EQ(source.RecordCount(), 2u);
    EXPECT_EQ(source.Text(1, 0), "Be Thou My Vision");
    const TableNotice notice = source.TakeNotice();
    EXPECT_EQ(notice.kind, TableNotice::Kind::Information);
    EXPECT_NE(notice.text.find("this drive cannot lock files (No locks available)"), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find("copy the library to a local disk first"), std::string::npos) << notice.text;
    EXPECT_NE(source.ReadOnlyReason().find("this drive cannot lock files"), std::string::npos);

    // Told once, not at every pass of reads.
    EXPECT_EQ(source.BeginRead(), nullptr);
    EXPECT_EQ(source.RecordCount(), 2u);
    EXPECT_EQ(source.TakeNotice().text, "");

    for (const auto& change : std::vector<std::function<void()>>{
             [&] { DeleteTableRecord(folder / "Songs.DB", 0, env); },
             [&] { UpdateAlphaField(folder / "Songs.DB", 0, 1, "Someone", env); },
         }) {
        try {
            change();
            ADD_FAILURE() << "a change was made";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("the table cannot be changed here: this drive cannot lock files"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(Files(), before);
    }
}

TEST_F(DriveWithoutLocks, LeavesAJournalAloneAndSaysSo)
{
    std::string edited = ReadFileBytes(folder / "Songs.DB");
    const std::string original = edited;
    edited.replace(2048 + 6, 3, "Ama");
    WriteFileBytes(folder / "Songs.DB-journal",
                   testing::Sealed(EncodeJournal({DescribeChange(FileRole::kTable, original, edited)})));
    WriteFileBytes(folder / "Songs.DB", edited);  // the change stopped after its write
    const auto before = Files();

    ParadoxSource source(folder / "Songs.DB", env);
    EXPECT_EQ(source.RecordCount(), 2u);
    const TableNotice notice = source.TakeNotice();
    EXPECT_EQ(notice.kind, TableNotice::Kind::Warning);
    for (const char* told : {"the journal of an unfinished change (\"Songs.DB-journal\")", "so it was left alone",
                             "this drive cannot lock files (No locks available)"})
        EXPECT_NE(notice.text.find(told), std::string::npos) << told << "\n" << notice.text;
    EXPECT_EQ(Files(), before);

    source.BeginRead();
    EXPECT_EQ(source.TakeNotice().text, "");
    EXPECT_EQ(Files(), before);
}

}  // namespace
}  // namespace paradox
