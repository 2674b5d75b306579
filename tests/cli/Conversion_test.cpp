// The command line's conversion stopped by Ctrl+C through the system's own
// way of telling it: a signal on Linux, the console's control handler on
// Windows (called as the console calls it, on the test's own thread).
#include "cli/Conversion.h"

#include "../GoldenFiles.h"
#include "../MemoryTableSource.h"
#include "../TempFolder.h"
#include "../os/EnvWrapper.h"
#include "library/SongTable.h"
#include "os/Console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Presses Ctrl+C while the run writes its first song file.
class CtrlCAtFirstSong final : public EnvWrapper {
public:
    void ReplaceFileContents(const std::string& path, std::string_view bytes) override
    {
        EnvWrapper::ReplaceFileContents(path, bytes);
        if (++written_ != 1) return;
#ifdef _WIN32
        EXPECT_TRUE(ConsoleControlHandler(CTRL_C_EVENT));
#else
        std::raise(SIGINT);
#endif
    }

private:
    int written_ = 0;
};

}  // namespace

TEST(Conversion, CtrlCEndsTheRunAfterTheSongBeingWrittenWithStatus130)
{
    TempFolder scratch;
    std::vector<MemoryTableSource::Record> rows;
    for (int i = 0; i < 5; ++i) rows.push_back({"Song " + std::to_string(i + 1), "", "", "la"});
    SongTable table("Table1", std::make_unique<MemoryTableSource>(
                                  MemoryTableSource::Columns({"Title", "Author", "Copyright", "Words"}), rows));
    ConvertOptions options;
    options.outputFolder = scratch / "out";
    options.reportFile = scratch / "report.txt";
    std::ostringstream out, err;
    CtrlCAtFirstSong env;

    CatchInterrupts();
    const int status = ConvertSongs(env, options, table, {1252, CodePageReason::System},
                                    {out, err, false, nullptr, InterruptRequested});
    const bool pressed = InterruptRequested();
    ForgetInterrupt();
#ifndef _WIN32
    std::signal(SIGINT, SIG_DFL);
#endif

    EXPECT_TRUE(pressed);
    EXPECT_EQ(status, kStoppedStatus);
    const std::string summary = "Read in Windows-1252 (Western European), the system's page.\n1 song written.\n";
    EXPECT_EQ(out.str(), summary);
    const std::string stopped = "stopped: 1 of 5 songs written to " + options.outputFolder + "\n";
    EXPECT_EQ(err.str(), "tessaline-convert: " + stopped);
    EXPECT_EQ(ReadFileBytes(scratch / "report.txt"), summary + stopped);
    EXPECT_EQ(SortedFileNames(FsPath(scratch / "out")), std::vector<std::string>{"Song 1.sng"});
}
