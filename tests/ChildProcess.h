// Another program run beside the test, as a user's second program would run:
// started without waiting for it, its output caught through pipes (never
// files, which a limit on file sizes would cut), its exit status collected
// when the test asks. Tests that start processes together
// use it to make them overlap; tests that need one run use Run.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What a finished program left: its exit status (128 + the signal when a
// signal ended it) and everything it wrote.
struct ChildOutcome {
    int status = -1;
    std::string out, err;
};

#ifdef _WIN32
#include "ChildProcessWindows.h"
#else

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>

extern char** environ;

class ChildProcess {
public:
    // Starts `argv` (argv[0] a path) in `locale` (LC_ALL and LANG; the C
    // locale unless a test needs another). `fileSizeLimit`: no file the program writes may
    // grow past this many bytes, and a write that would fails with EFBIG, as
    // on a full disk (the process limit binds root too).
    explicit ChildProcess(const std::vector<std::string>& argv, std::optional<rlim_t> fileSizeLimit = std::nullopt,
                          const std::string& locale = "C")
    {
        // Everything the child needs is made before the fork: after it only
        // system calls are safe.
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<std::string> environment = {"LC_ALL=" + locale, "LANG=" + locale};
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("LC_ALL=", 0) != 0 && entry.rfind("LANG=", 0) != 0) environment.push_back(entry);
        }
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        int out[2], err[2];
        if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "cannot make pipes for " << argv[0];
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::dup2(out[1], 1) < 0 || ::dup2(err[1], 2) < 0) ::_exit(126);
            if (fileSizeLimit) {
                const rlimit limit{*fileSizeLimit, *fileSizeLimit};
                // Ignored, the signal of an oversized write turns into the error EFBIG.
                ::signal(SIGXFSZ, SIG_IGN);
                if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
            }
            ::execve(args[0], args.data(), envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        ::close(err[1]);
        out_ = out[0];
        err_ = err[0];
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << argv[0];
    }
    ~ChildProcess()
    {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) ::close(out_);
        if (err_ >= 0) ::close(err_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Sends the program Ctrl+C (SIGINT), as a terminal does.
    void Interrupt()
    {
        if (pid_ > 0 && !finished_) ::kill(pid_, SIGINT);
    }

    // Waits for the program to end. One that has not ended after a minute
    // hangs: it is killed and the test fails (no speed is measured here).
    ChildOutcome Wait()
    {
        ChildOutcome outcome;
        if (pid_ <= 0 || finished_) return outcome;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        // Read while waiting, so that a full pipe never stops the program;
        // both pipes end when the program and whatever it started have ended.
        pollfd pipes[] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        std::string* texts[] = {&outcome.out, &outcome.err};
        while (pipes[0].fd >= 0 || pipes[1].fd >= 0) {
            if (std::chrono::steady_clock::now() > giveUp) {
                ::kill(pid_, SIGKILL);
                ADD_FAILURE() << "a program started by the test hung and was killed";
                break;
            }
            if (::poll(pipes, 2, 100) <= 0) continue;
            for (int i = 0; i < 2; ++i) {
                if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = ::read(pipes[i].fd, buffer, sizeof buffer);
                if (n > 0)
                    texts[i]->append(buffer, static_cast<size_t>(n));
                else if (n == 0 || errno != EINTR)
                    pipes[i].fd = -1;  // the end: poll skips negative descriptors
            }
        }
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        finished_ = true;
        outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        return outcome;
    }

    // Starts `argv` and waits for it.
    static ChildOutcome Run(const std::vector<std::string>& argv, std::optional<rlim_t> fileSizeLimit = std::nullopt)
    {
        return ChildProcess(argv, fileSizeLimit).Wait();
    }
    // Starts `argv` in `locale` and waits for it.
    static ChildOutcome RunInLocale(const std::vector<std::string>& argv, const std::string& locale)
    {
        return ChildProcess(argv, std::nullopt, locale).Wait();
    }

private:
    int out_ = -1, err_ = -1;
    pid_t pid_ = -1;
    bool finished_ = false;
};

#endif  // _WIN32
