// Windows: another program (a virus scanner, the indexer, Lumacant) may hold
// a song file or the table for a moment without sharing it. Writes wait a
// little for it; a file held for good, or read-only, is still an error with
// the system's reason.
#include "os/Env.h"

#include "../SystemErrorTexts.h"
#include "../TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <windows.h>

namespace {

// Holds `path` open without sharing it, as a scanner does, from a thread of
// its own: until `release` is set, or for good when it is never set.
class HeldFile {
public:
    explicit HeldFile(const std::string& path)
    {
        const std::wstring wide = FsPath(path).wstring();
        handle_ = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    ~HeldFile() { Release(); }
    bool IsHeld() const { return handle_ != INVALID_HANDLE_VALUE; }
    void Release()
    {
        if (IsHeld()) ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }
    // Lets go from another thread after a moment, while the caller writes.
    std::future<void> ReleaseSoon()
    {
        return std::async(std::launch::async, [this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            Release();
        });
    }

private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

class BusyFiles : public ::testing::Test {
protected:
    TempFolder folder;
    Env& env = DefaultEnv();
};

TEST_F(BusyFiles, ASongFileHeldForAMomentIsReplacedWhenItIsFree)
{
    const std::string song = folder / "Song.sng";
    WriteFileBytes(song, "old");
    HeldFile held(song);
    ASSERT_TRUE(held.IsHeld());
    const auto released = held.ReleaseSoon();
    env.ReplaceFileContents(song, "new");
    released.wait();
    EXPECT_EQ(ReadFileBytes(song), "new");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Song.sng"});
}

TEST_F(BusyFiles, TheTableHeldForAMomentIsWrittenRenamedAndRemovedWhenItIsFree)
{
    const std::string table = folder / "Songs.DB";
    WriteFileBytes(table, "0123456789");
    {
        HeldFile held(table);
        const auto released = held.ReleaseSoon();
        env.WriteAt(table, 2, "ab");
        released.wait();
    }
    EXPECT_EQ(ReadFileBytes(table), "01ab456789");
    {
        HeldFile held(table);
        const auto released = held.ReleaseSoon();
        env.Rename(table, folder / "Songs.old");
        released.wait();
    }
    {
        HeldFile held(folder / "Songs.old");
        const auto released = held.ReleaseSoon();
        env.Remove(folder / "Songs.old");
        released.wait();
    }
    EXPECT_TRUE(folder.Names().empty());
}

TEST_F(BusyFiles, AFileHeldForGoodIsAnErrorWithTheSystemsReason)
{
    const std::string song = folder / "Song.sng";
    WriteFileBytes(song, "old");
    HeldFile held(song);
    ASSERT_TRUE(held.IsHeld());
    // Replacing a file that another program holds is refused as a sharing
    // violation or, by the rename's rules (Wine), as denied access.
    const std::string prefix = "Cannot create file \"" + song + "\". ";
    try {
        env.ReplaceFileContents(song, "new");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        const std::string what = e.what();
        EXPECT_TRUE(what == prefix + SystemReason("", kWindowsSharingViolation) ||
                    what == prefix + SystemReason("", kWindowsAccessDenied))
            << what;
    }
    held.Release();
    EXPECT_EQ(ReadFileBytes(song), "old");
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"Song.sng"});  // no temporary left behind
}

// Read-only is "access denied" for good: refused at once, with the system's
// text. (Writing into a read-only file by WriteAt cannot be checked under
// Wine run as root, which then lets every write through.)
TEST_F(BusyFiles, AReadOnlySongFileIsRefusedWithTheSystemsReason)
{
    const std::string song = folder / "Song.sng";
    WriteFileBytes(song, "old");
    ASSERT_TRUE(::SetFileAttributesW(FsPath(song).wstring().c_str(), FILE_ATTRIBUTE_READONLY));
    try {
        env.ReplaceFileContents(song, "new");
        ADD_FAILURE() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + song + "\". " + SystemReason("", kWindowsAccessDenied));
    }
    ::SetFileAttributesW(FsPath(song).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(ReadFileBytes(song), "old");
}

}  // namespace
