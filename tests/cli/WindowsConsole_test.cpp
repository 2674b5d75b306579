// tessaline-convert writing to a Windows console: the summary arrives there
// as the letters it holds, and the console's code page is as it was before
// the run (a console outlives the program, shared with the shell).
#include "../ChildProcess.h"
#include "../TempFolder.h"
#include "support/EasyWorshipSongs.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

TEST(WindowsConsole, TheSummaryReachesTheConsoleInItsLettersAndItsCodePageStays)
{
    TempFolder scratch;
    sample::WriteEasyWorshipTable(scratch / "Songs.DB", {{"Amen", "", "", "so be it"},
                                                         {"Gr\xFC\xDF"
                                                          "e",
                                                          "", "", ""}});
    // Wine gives a program started without a terminal a console that cannot
    // be opened, and makes another only after it is let go.
    ::FreeConsole();
    if (!::AllocConsole()) GTEST_SKIP() << "no console can be made here (error " << ::GetLastError() << ")";
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         &inherited, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << ::GetLastError();
    const UINT page = ::GetConsoleOutputCP();
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(console, &before));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = console;
    startup.hStdError = console;
    std::wstring commandLine = child_process::CommandLine({TESSALINE_CONVERT, scratch / "Songs.DB", scratch / "out"});
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(::CreateProcessW(child_process::Wide(TESSALINE_CONVERT).c_str(), commandLine.data(), nullptr, nullptr,
                                 TRUE, 0, nullptr, nullptr, &startup, &started))
        << ::GetLastError();
    ::WaitForSingleObject(started.hProcess, 60000);
    DWORD status = 1;
    ::GetExitCodeProcess(started.hProcess, &status);
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(::GetConsoleOutputCP(), page);

    // What the console shows from where the run began.
    CONSOLE_SCREEN_BUFFER_INFO after{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(console, &after));
    const DWORD cells =
        static_cast<DWORD>(before.dwSize.X) * (after.dwCursorPosition.Y - before.dwCursorPosition.Y + 1);
    std::wstring shown(cells, L'\0');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(console, shown.data(), cells, {0, before.dwCursorPosition.Y}, &read));
    shown.resize(read);
    EXPECT_NE(shown.find(L"1 song written."), std::wstring::npos) << ::testing::PrintToString(shown);
    EXPECT_NE(shown.find(L"  record 2: Gr\u00FC\u00DFe"), std::wstring::npos) << ::testing::PrintToString(shown);
    ::CloseHandle(console);
    ::FreeConsole();
}
