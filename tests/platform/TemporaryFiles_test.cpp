// The song files' temporary files that a killed run leaves behind are
// removed by the next run in that folder, and nothing else is.
#include "platform/TemporaryFiles.h"

#include "EnvWrapper.h"
#include "../TempFolder.h"

#include <set>

#include <sys/wait.h>
#include <unistd.h>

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
    std::filesystem::create_symlink(folder / "Amazing Grace.sng", folder / ".tessaline-500-0.tmp");

    EXPECT_EQ(RemoveAbandonedTemporaryFiles(env, folder.Path().string()), 2u);
    EXPECT_EQ(folder.Names(), (std::vector<std::string>{".tessaline-100-0.tmp", ".tessaline-300-0.tmp.bak",
                                                         ".tessaline-400-0.tmp", ".tessaline-500-0.tmp",
                                                         "Amazing Grace.sng"}));
    EXPECT_EQ(RemoveAbandonedTemporaryFiles(env, folder / "missing"), 0u);
}

TEST(TemporaryFiles, TheSystemTellsLiveProcessesFromGoneOnes)
{
    Env& env = DefaultEnv();
    EXPECT_TRUE(env.IsProcessRunning(env.ProcessId()));
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);  // reaped: its id names no process now
    EXPECT_FALSE(env.IsProcessRunning(child));
}

}  // namespace
