// An Env that never answers for anything below `hung`: a network mount that
// went away. The finding's tests and its benchmark wait on it; the look at
// the hung place never ends, so it must live as long as the program.
#pragma once

#include "EnvWrapper.h"

#include <condition_variable>
#include <mutex>
#include <string>

class HungMount final : public EnvWrapper {
public:
    HungMount(Env& target, std::string hung) : EnvWrapper(target), hung_(std::move(hung)) {}
    std::vector<std::string> ListFolder(const std::string& folder) override
    {
        Hang(folder);
        return EnvWrapper::ListFolder(folder);
    }
    bool FolderExists(const std::string& path) override
    {
        Hang(path);
        return EnvWrapper::FolderExists(path);
    }

private:
    void Hang(const std::string& path)
    {
        if (path.rfind(hung_, 0) != 0) return;
        std::unique_lock<std::mutex> lock(mutex_);
        never_.wait(lock, [] { return false; });
    }

    const std::string hung_;
    std::mutex mutex_;
    std::condition_variable never_;
};
