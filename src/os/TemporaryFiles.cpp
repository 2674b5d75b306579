/*
 * Names, recognises and sweeps up the per-process temporary files. TemporaryFileName writes the
 * pattern, and TemporaryFileProcess reads it back strictly, so only names that TemporaryFileName
 * could have produced yield a process id. RemoveAbandonedTemporaryFiles lists a folder and deletes
 * only the plain files whose parsed process is no longer running.
 */
#include "os/TemporaryFiles.h"

#include "os/Env.h"
#include "os/Path.h"

#include <charconv>
#include <vector>

namespace {

constexpr std::string_view kPrefix = ".tessaline-";
constexpr std::string_view kSuffix = ".tmp";

// A run of decimal digits without a leading zero, the way the numbers are written.
bool TakeNumber(std::string_view& text, char end, int64_t& value)
{
    const auto stop = text.find(end);
    // Rejects an empty number, a missing terminator and a leading zero such as "07", while a lone
    // "0" passes.
    if (stop == 0 || stop == std::string_view::npos || (text[0] == '0' && stop > 1)) return false;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + stop, value);
    if (error != std::errc() || ptr != text.data() + stop) return false;
    text.remove_prefix(stop + 1);
    return true;
}

}  // namespace

std::string TemporaryFileName(int64_t processId, uint64_t n)
{
    return std::string(kPrefix) + std::to_string(processId) + "-" + std::to_string(n) + std::string(kSuffix);
}

std::optional<int64_t> TemporaryFileProcess(std::string_view name)
{
    if (name.substr(0, kPrefix.size()) != kPrefix || name.size() <= kPrefix.size() + kSuffix.size() ||
        name.substr(name.size() - kSuffix.size()) != kSuffix)
        return std::nullopt;
    // Keeps the suffix's dot as the counter's terminator: ".tessaline-12-3.tmp" leaves "12-3.", so
    // both numbers end on a known character.
    std::string_view rest = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size() + 1);
    int64_t processId = 0, n = 0;
    // "<pid>-<n>." : the suffix's dot ends the counter.
    if (!TakeNumber(rest, '-', processId) || !TakeNumber(rest, '.', n) || !rest.empty() || processId <= 0)
        return std::nullopt;
    return processId;
}

size_t RemoveAbandonedTemporaryFiles(Env& env, const std::string& folder)
{
    size_t removed = 0;
    std::vector<std::string> names;
    try {
        names = env.ListFolder(folder);
    } catch (const ESystemError&) {
        return 0;
    }
    for (const std::string& name : names) {
        const auto processId = TemporaryFileProcess(name);
        // Skips foreign names and files of live processes, this one included.
        if (!processId || env.IsProcessRunning(*processId)) continue;
        const std::string path = JoinPath(folder, name);
        // A directory or other non-plain entry with a matching name is left alone.
        if (!env.IsPlainFile(path)) continue;
        try {
            env.Remove(path);
            ++removed;
        } catch (const ESystemError&) {
        }
    }
    return removed;
}
