#include "library/paradox/TableLock.h"

#include "library/paradox/TableError.h"

#include <thread>

namespace paradox {
namespace {

// Short enough that a change of a few milliseconds is hardly noticed, long
// enough that a waiting reader costs nothing.
constexpr std::chrono::milliseconds kRetryEvery{10};

}  // namespace

std::unique_ptr<FileLock> LockTable(Env& env, const std::string& tablePath, LockMode mode,
                                    std::chrono::milliseconds patience)
{
    const auto giveUp = std::chrono::steady_clock::now() + patience;
    for (;;) {
        if (auto lock = env.TryLock(tablePath, mode)) return lock;
        if (std::chrono::steady_clock::now() >= giveUp) break;
        std::this_thread::sleep_for(kRetryEvery);
    }
    ThrowTableError(tablePath, mode == LockMode::kShared
                                   ? "another program is changing this table; try again"
                                   : "another program is reading or changing this table; try again when it is done");
}

}  // namespace paradox
