// Text for a Windows console goes there in UTF-16, so the console shows
// every letter whatever its code page, and that page is never changed: a
// console is shared with the shell that started the program, and would keep
// a changed page after the program ended.
#include "os/Console.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <windows.h>

TEST(ConsoleWindows, TextReachesTheConsoleInUtf16AndItsCodePageStays)
{
    // The test's console, or one of its own where it has none.
    const auto openConsole = [] {
        return ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    };
    HANDLE console = openConsole();
    bool made = false;
    if (console == INVALID_HANDLE_VALUE) {
        // Wine gives a program started without a terminal a console that
        // cannot be opened, and refuses a second one until it is let go.
        ::FreeConsole();
        if (!::AllocConsole()) GTEST_SKIP() << "no console can be made here (error " << ::GetLastError() << ")";
        made = true;
        console = openConsole();
    }
    ASSERT_NE(console, INVALID_HANDLE_VALUE) << ::GetLastError();
    const UINT pageBefore = ::GetConsoleOutputCP();
    CONSOLE_SCREEN_BUFFER_INFO before{};
    ASSERT_TRUE(::GetConsoleScreenBufferInfo(console, &before));

    {
        const std::unique_ptr<std::streambuf> buffer = ConsoleTextBuffer(console);
        ASSERT_TRUE(buffer);
        std::ostream stream(buffer.get());
        // "ß" is cut between two writes: its first byte waits for the second.
        const std::string text = "Gro\xC3\x9F \xD0\x9F\xD1\x81\xD0\xB0\xD0\xBB\xD0\xBE\xD0\xBC 23";
        stream.write(text.data(), 4);
        stream.write(text.data() + 4, static_cast<std::streamsize>(text.size() - 4));
        stream.flush();
        EXPECT_TRUE(stream.good());
    }
    const std::wstring expected = L"Gro\u00DF \u041F\u0441\u0430\u043B\u043E\u043C 23";
    std::wstring shown(expected.size(), L'\0');
    DWORD read = 0;
    ASSERT_TRUE(::ReadConsoleOutputCharacterW(console, shown.data(), static_cast<DWORD>(shown.size()),
                                              before.dwCursorPosition, &read));
    EXPECT_EQ(shown.substr(0, read), expected);
    EXPECT_EQ(::GetConsoleOutputCP(), pageBefore);

    // A pipe or a file is no console: its bytes stay as they are.
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    ASSERT_TRUE(::CreatePipe(&readEnd, &writeEnd, nullptr, 0));
    EXPECT_EQ(ConsoleTextBuffer(writeEnd), nullptr);
    ::CloseHandle(readEnd);
    ::CloseHandle(writeEnd);
    ::CloseHandle(console);
    if (made) ::FreeConsole();
}
