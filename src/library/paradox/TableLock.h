// Exclusion between processes that read and change one table: readers share
// the table file's lock for each pass over it (opening, a conversion from
// first record to last, a listing, a fetch of rows for the grid) and hold
// none between passes; a change holds it alone from its first read to its
// last flush. The locks are the operating system's record locks on the table
// file itself (Env::TryLock), so a crash leaves none behind.
//
// What they do not do: keep out a program that never asks for them, such as
// EasyWorship itself, whose engine announces itself with lock files instead
// (TableUpdate.h refuses a change while those are there).
#pragma once

#include "os/Env.h"

#include <chrono>
#include <memory>
#include <string>

namespace paradox {

// How long a reader or a writer waits for the others before it gives up.
inline constexpr std::chrono::milliseconds kLockPatience{3000};

// Why no change is made to a table on a drive that keeps no locks (ENoLocks).
inline constexpr const char* kNoLocksRefusal =
    "this drive cannot lock files, so a change here could clash with another program reading or changing the "
    "library at the same time. Copy the library to a local disk and change it there";

// Takes the table's lock in `mode`, waiting up to `patience` while another
// process holds a conflicting one, then refuses with EDatabaseError
// "<path>: another program is changing this table; try again" (or, for a
// change, "...is reading or changing..."). A file that cannot be locked at
// all throws what Env::TryLock throws (ENoLocks on a drive without locks).
std::unique_ptr<FileLock> LockTable(Env& env, const std::string& tablePath, LockMode mode,
                                    std::chrono::milliseconds patience = kLockPatience);

}  // namespace paradox
