// ChildProcess on Windows (included by ChildProcess.h): the program started
// by CreateProcessW without a shell, its arguments quoted as the C runtime
// and CommandLineToArgvW split them again, its output caught through pipes.
// Windows has no limit on a process's file sizes, so there is no such
// parameter here.
#pragma once

#include <windows.h>

#include <thread>

class ChildProcess {
public:
    // Starts `argv` (argv[0] a path, UTF-8).
    explicit ChildProcess(const std::vector<std::string>& argv)
    {
        std::wstring commandLine;
        for (const std::string& arg : argv) {
            if (!commandLine.empty()) commandLine += L' ';
            commandLine += Quoted(Wide(arg));
        }
        HANDLE outWrite = nullptr, errWrite = nullptr;
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&out_, &outWrite, &inherited, 0) || !::CreatePipe(&err_, &errWrite, &inherited, 0)) {
            ADD_FAILURE() << "cannot make pipes for " << argv[0];
            return;
        }
        // Only the child's ends are inherited; the test starts children from
        // one thread, so no other child takes them along.
        ::SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(err_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = outWrite;
        startup.hStdError = errWrite;
        PROCESS_INFORMATION started{};
        const std::wstring program = Wide(argv[0]);
        if (::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &started)) {
            process_ = started.hProcess;
            ::CloseHandle(started.hThread);
        } else {
            ADD_FAILURE() << "cannot start " << argv[0] << " (error " << ::GetLastError() << ")";
        }
        ::CloseHandle(outWrite);
        ::CloseHandle(errWrite);
    }
    ~ChildProcess()
    {
        if (process_ != nullptr && !finished_) {
            ::TerminateProcess(process_, 137);
            ::WaitForSingleObject(process_, INFINITE);
        }
        for (HANDLE h : {process_, out_, err_})
            if (h != nullptr) ::CloseHandle(h);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Waits for the program to end. One that has not ended after a minute
    // hangs: it is killed and the test fails (no speed is measured here).
    ChildOutcome Wait()
    {
        ChildOutcome outcome;
        if (process_ == nullptr || finished_) return outcome;
        // Each pipe is read by a thread of its own, so that a full pipe never
        // stops the program; a pipe ends when the program has ended.
        std::thread outReader(ReadAll, out_, &outcome.out), errReader(ReadAll, err_, &outcome.err);
        if (::WaitForSingleObject(process_, 60'000) != WAIT_OBJECT_0) {
            ::TerminateProcess(process_, 137);
            ::WaitForSingleObject(process_, INFINITE);
            ADD_FAILURE() << "a program started by the test hung and was killed";
        }
        outReader.join();
        errReader.join();
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        finished_ = true;
        outcome.status = static_cast<int>(code);
        return outcome;
    }

    // Starts `argv` and waits for it.
    static ChildOutcome Run(const std::vector<std::string>& argv) { return ChildProcess(argv).Wait(); }

private:
    static std::wstring Wide(const std::string& utf8)
    {
        if (utf8.empty()) return {};
        const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(count), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), count);
        return wide;
    }

    // One argument as the runtime's parser reads it back: quoted when it
    // holds a blank or a quote (or is empty), backslashes doubled only
    // before a quote.
    static std::wstring Quoted(const std::wstring& arg)
    {
        if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
        std::wstring quoted = L"\"";
        size_t backslashes = 0;
        for (const wchar_t c : arg) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
            backslashes = 0;
            quoted += c;
        }
        quoted.append(backslashes * 2, L'\\');
        return quoted + L'"';
    }

    static void ReadAll(HANDLE pipe, std::string* text)
    {
        char buffer[4096];
        DWORD n = 0;
        while (::ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0) text->append(buffer, n);
    }

    HANDLE process_ = nullptr, out_ = nullptr, err_ = nullptr;
    bool finished_ = false;
};
