// Crash safety for a change that spans several files (table, memo file,
// index): a rollback journal, as SQLite keeps one (its bytes: JournalFormat.h).
//
// Before any file changes, the journal is written beside the table as a new
// file, flushed, sealed and flushed again together with its folder. Only then
// are the files changed and flushed; deleting the journal is the moment the
// change is done. A journal found later ("hot") means the change did not
// finish, and recovery puts the old bytes back — but only into the library's
// own files, and only when they are the very files the journal was written
// for: every byte of every region holds either its old or its new value.
// Anything else (the library was replaced by a copy, the journal is not ours,
// a file is a symbolic link) is set aside untouched, and the journal with it.
// A journal that cannot be read is never deleted unless it was never sealed.
#pragma once

#include "library/paradox/JournalFormat.h"

#include <optional>
#include <string>
#include <vector>

class Env;

namespace paradox {

// The library's files as found beside the table: the only files a journal
// may act on.
struct LibraryFiles {
    std::string table;
    std::optional<std::string> memo;
    std::optional<std::string> index;

    std::optional<std::string> PathOf(FileRole role) const;
};

// One file of a change: the bytes it has and the bytes it is to have.
struct FileChange {
    FileRole role;
    std::string before;
    std::string after;
};

// The journal of a table: "<table path>-journal".
std::string JournalPathFor(const std::string& tablePath);

// Makes all `changes` durable as one step. The caller holds the table's
// exclusive lock, has recovered any hot journal first (a journal that is
// still there refuses the change) and has made sure that each file is a
// plain file of the library's own. When a step fails, the files written so
// far are put back at once where the system allows it, otherwise the journal
// stays for the next open; either way the error is passed on.
void CommitChanges(const LibraryFiles& files, const std::vector<FileChange>& changes, Env& env);

// Its notice is all the user learns of a journal set aside: dropping it
// hides that the files may be half changed.
struct [[nodiscard]] Recovery {
    enum class Outcome {
        kNone,          // no journal
        kDiscarded,     // a journal cut short, or files that already hold their old bytes: nothing to undo
        kRolledBack,    // the old bytes are back
        kSetAside,      // not applied: the journal does not belong to these files
        kUnreadable,    // not applied: a damaged journal, after which the files may be half changed
        kReadAsBefore,  // not applied: the files cannot be written here (a CD, a write-protected stick)
    };
    Outcome outcome = Outcome::kNone;
    // For the user when the journal was not applied; empty otherwise.
    std::string notice;
    // With kReadAsBefore: the journal, whose bytes from before the change,
    // laid over the files (JournalOverlay.h), read the library as it was.
    Journal asBefore;
};

// The names of the journals beside the table that a recovery set aside
// (RecoverFromJournal), sorted; they stay until the user removes them.
std::vector<std::string> JournalsSetAsideFor(const std::string& tablePath, Env& env);

// Completes the recovery from a change that did not finish. The caller holds
// the table's exclusive lock. Needs write access only when there is something
// to roll back; a journal it cannot delete is read past. A journal larger than
// any change of these files could write is not read, but set aside. When a
// file cannot be restored, the journal stays and the files are left as they
// are (kReadAsBefore): each byte is still its old or its new value.
Recovery RecoverFromJournal(const LibraryFiles& files, Env& env);

}  // namespace paradox
