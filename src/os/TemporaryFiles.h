// The temporary files that a song file is written to before it is renamed
// over its target (Env::ReplaceFileContents): ".tessaline-<process id>-<n>.tmp"
// in the target's folder. A run that is killed leaves them behind; the next
// run in that folder removes those of runs that no longer run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Env;

// The name of the `n`-th temporary file of process `processId`.
std::string TemporaryFileName(int64_t processId, uint64_t n);

// The process id in a name of that pattern, exactly; nothing for any other name.
std::optional<int64_t> TemporaryFileProcess(std::string_view name);

// Removes from `folder` the regular files whose names follow the pattern and
// whose process is not running (never this process's, never another live
// run's, never anything else). Failures are ignored: what cannot be removed
// now is removed by a later run. Returns how many were removed.
size_t RemoveAbandonedTemporaryFiles(Env& env, const std::string& folder);
