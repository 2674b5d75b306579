// The command line ChildProcess builds on Windows reads back, through the
// system's own parser (the one tessaline-convert uses), as exactly the
// arguments it was given.
#include "ChildProcess.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> SplitBySystem(const std::wstring& commandLine)
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(commandLine.c_str(), &count);
    std::vector<std::wstring> split(arguments, arguments + (arguments != nullptr ? count : 0));
    ::LocalFree(arguments);
    return split;
}

}  // namespace

TEST(ChildProcessCommandLine, EveryArgumentReadsBackUnchanged)
{
    const std::vector<std::string> arguments[] = {
        {"C:\\Program Files\\t.exe", "plain", "two words", ""},
        {"t.exe", "say \"hi\"", "\"", "\\\"", "a\\\\\"b"},
        // Backslashes are doubled only before a quote, the closing one included.
        {"t.exe", "C:\\out\\", "C:\\with blank\\", "\\\\?\\C:\\x\\\\", "\\\\server\\share"},
        {"t.exe", "tab\there", "new\nline",
         "Gro\xC3\x9F"
         "e \xD0\xA1\xD0\xBB\xD0\xB0\xD0\xB2\xD0\xB0"},
    };
    for (const std::vector<std::string>& given : arguments) {
        std::vector<std::wstring> expected;
        for (const std::string& a : given) expected.push_back(child_process::Wide(a));
        EXPECT_EQ(SplitBySystem(child_process::CommandLine(given)), expected) << given[1];
    }
}
