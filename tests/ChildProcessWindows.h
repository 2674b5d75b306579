// ChildProcess on Windows: the program started with CreateProcessW, without a
// shell, its arguments quoted so that it reads back exactly the strings given
// (as CommandLineToArgvW and the C runtime split a command line). Included by
// ChildProcess.h, which declares ChildOutcome.
//
// Windows has no limit on the size of the files one process writes, so the
// POSIX constructor's file size limit has no counterpart here.
#pragma once

#include <windows.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace child_process {

// How often a start that Wine lost is made (see ChildProcess).
inline constexpr int kStartAttempts = 3;

// What waits in `pipe` now, without waiting for more.
inline std::string Waiting(HANDLE pipe)
{
    std::string text;
    DWORD available = 0;
    while (::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
        std::string chunk(available, '\0');
        DWORD read = 0;
        if (!::ReadFile(pipe, chunk.data(), available, &read, nullptr) || read == 0) break;
        text.append(chunk, 0, read);
    }
    return text;
}

inline std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return {};
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(n), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
    return wide;
}

// One argument as the command-line parser reads it back unchanged: quoted when
// empty or holding blanks or quotes; a quote escaped by a backslash; backslashes
// doubled only where a quote follows them.
inline std::wstring QuotedArgument(const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
    std::wstring quoted = L"\"";
    for (auto c = argument.begin();; ++c) {
        size_t backslashes = 0;
        for (; c != argument.end() && *c == L'\\'; ++c) ++backslashes;
        if (c == argument.end()) {
            quoted.append(backslashes * 2, L'\\');  // before the closing quote
            break;
        }
        if (*c == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted.push_back(*c);
    }
    quoted.push_back(L'"');
    return quoted;
}

inline std::wstring CommandLine(const std::vector<std::string>& argv)
{
    std::wstring line;
    for (const std::string& a : argv) {
        if (!line.empty()) line.push_back(L' ');
        line += QuotedArgument(Wide(a));
    }
    return line;
}

// Reads a pipe to its end.
inline void ReadAll(HANDLE pipe, std::string& text)
{
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text.append(buffer, n);
}

// The console's text mode writes "\n" as CR LF; the outcome holds lines as the
// program wrote them.
inline std::string WithoutCarriageReturns(const std::string& text)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) lines.push_back(text[i]);
    return lines;
}

// Pipes are made inheritable only while one program starts, so that no other
// start in this process hands them on and keeps them open.
inline std::mutex& StartLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace child_process

class ChildProcess {
public:
    // Starts `argv` (argv[0] a path), its standard input empty.
    explicit ChildProcess(const std::vector<std::string>& argv)
    {
        using namespace child_process;
        const std::lock_guard<std::mutex> starting(StartLock());
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE outWrite = nullptr, errWrite = nullptr;
        if (!::CreatePipe(&out_, &outWrite, &inherited, 0) || !::CreatePipe(&err_, &errWrite, &inherited, 0)) {
            ADD_FAILURE() << "cannot make pipes for " << argv[0];
            return;
        }
        // Only the program's ends are handed on.
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
        HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                       OPEN_EXISTING, 0, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = nothing;
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        std::wstring commandLine = CommandLine(argv);
        PROCESS_INFORMATION started{};
        // Under Wine, on a busy machine, a child now and then ends while Wine
        // itself starts it: CreateProcess then fails with ERROR_INTERNAL_ERROR
        // (Wine's answer for a new process that ended before it was set up).
        // None of the program's code has run by then, so the start is made
        // again, and said with whatever the child wrote, rather than failing
        // the test.
        bool ok = false;
        DWORD error = 0;
        for (int attempt = 1; attempt <= kStartAttempts && !ok; ++attempt) {
            ok = ::CreateProcessW(Wide(argv[0]).c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                  nullptr, &startup, &started);
            error = ok ? 0 : ::GetLastError();
            if (ok || error != ERROR_INTERNAL_ERROR) break;
            std::fprintf(stderr, "%s did not start (error %d, attempt %d of %d); it wrote: \"%s\"\n", argv[0].c_str(),
                         static_cast<int>(error), attempt, kStartAttempts, Waiting(err_).c_str());
        }
        ::CloseHandle(outWrite);
        ::CloseHandle(errWrite);
        if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
        if (!ok) {
            ADD_FAILURE() << "cannot start " << argv[0] << " (error " << error << ")";
            return;
        }
        ::CloseHandle(started.hThread);
        process_ = started.hProcess;
    }
    ~ChildProcess()
    {
        if (process_ != nullptr && !finished_) {
            ::TerminateProcess(process_, 137);
            ::WaitForSingleObject(process_, INFINITE);
        }
        if (process_ != nullptr) ::CloseHandle(process_);
        if (out_ != nullptr) ::CloseHandle(out_);
        if (err_ != nullptr) ::CloseHandle(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the program to end. One that has not ended after a minute
    // hangs: it is ended and the test fails (no speed is measured here).
    ChildOutcome Wait()
    {
        ChildOutcome outcome;
        if (process_ == nullptr || finished_) return outcome;
        // Both pipes are read while waiting, so that a full one never stops the program.
        std::thread errReader(child_process::ReadAll, err_, std::ref(outcome.err));
        std::thread outReader(child_process::ReadAll, out_, std::ref(outcome.out));
        if (::WaitForSingleObject(process_, 60 * 1000) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_, 137);
            ::WaitForSingleObject(process_, INFINITE);
            ADD_FAILURE() << "a program started by the test hung and was ended";
        }
        outReader.join();
        errReader.join();
        DWORD status = 0;
        ::GetExitCodeProcess(process_, &status);
        finished_ = true;
        outcome.status = static_cast<int>(status);
        outcome.out = child_process::WithoutCarriageReturns(outcome.out);
        outcome.err = child_process::WithoutCarriageReturns(outcome.err);
        return outcome;
    }

    // Starts `argv` and waits for it.
    static ChildOutcome Run(const std::vector<std::string>& argv) { return ChildProcess(argv).Wait(); }

private:
    HANDLE process_ = nullptr, out_ = nullptr, err_ = nullptr;
    bool finished_ = false;
};
