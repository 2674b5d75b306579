// The song files' temporary files that a killed run leaves behind are
// removed by the next run in that folder, and nothing else is.
#include "os/TemporaryFiles.h"

#include "../SymbolicLinks.h"
#include "../TempFolder.h"
#include "EnvWrapper.h"

#include <set>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

TEST(TemporaryFiles, OnlyTheExactPatternNamesAProcess)
{
    EXPECT_EQ(TemporaryFileName(4711, 0), ".tessaline-4711-0.tmp");
    EXPECT_EQ(TemporaryFileProcess(TemporaryFileName(4711, 12)), 4711);
    for (const char* other : {".tessaline-4711-0.tmp.bak", "tessaline-4711-0.tmp", ".tessaline-4711.tmp",
                              ".tessaline--1-0.tmp", ".tessaline-0-0.tmp", ".tessaline-04711-0.tmp",
                              ".tessaline-4711-0x.tmp", ".tessaline-4711-.tmp", ".tessaline-a-0.tmp", ".tmp", ""})
        EXPECT_FALSE(TemporaryFileProcess(other)) << other;
}

// The system, but with the processes the test says are running.
class Processes final : public EnvWrapper {
public:
    std::set<int64_t> running;
    bool IsProcessRunning(int64_t processId) override { return running.count(processId) > 0; }
};

TEST(TemporaryFiles, ARunRemovesOnlyWhatDeadRunsLeft)
{
    TempFolder folder;
    Processes env;
    env.running = {100, 200};
    for (const std::string name : {".tessaline-100-0.tmp", ".tessaline-300-0.tmp", ".tessaline-300-1.tmp",
                                   ".tessaline-300-0.tmp.bak", "Amazing Grace.sng"})
        WriteFileBytes(folder / name, "x");
    std::filesystem::create_directory(folder / ".tessaline-400-0.tmp");  // a folder is not ours
    const bool linked = MakeSymbolicLink(folder / "Amazing Grace.sng", folder / ".tessaline-500-0.tmp");

    EXPECT_EQ(RemoveAbandonedTemporaryFiles(env, folder.Path().string()), 2u);
    std::vector<std::string> kept = {".tessaline-100-0.tmp", ".tessaline-300-0.tmp.bak", ".tessaline-400-0.tmp",
                                     ".tessaline-500-0.tmp", "Amazing Grace.sng"};
    if (!linked) kept.erase(kept.begin() + 3);
    EXPECT_EQ(folder.Names(), kept);
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(env, folder / "missing"), 0u);
    if (!linked) GTEST_SKIP() << kNoSymbolicLinks;
}

TEST(TemporaryFiles, TheSystemTellsLiveProcessesFromGoneOnes)
{
    Env& env = DefaultEnv();
    EXPECT_TRUE(env.IsProcessRunning(env.ProcessId()));
#ifdef _WIN32
    // This test program again, running no test.
    wchar_t self[MAX_PATH];
    ASSERT_GT(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(
        ::CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const int64_t child = started.dwProcessId;
    EXPECT_TRUE(env.IsProcessRunning(child) || ::WaitForSingleObject(started.hProcess, 0) == WAIT_OBJECT_0);
    ::WaitForSingleObject(started.hProcess, INFINITE);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);  // ended and let go: its id names no process now
#else
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // reaped: its id names no process now
#endif
    EXPECT_FALSE(env.IsProcessRunning(child));
}

}  // namespace
