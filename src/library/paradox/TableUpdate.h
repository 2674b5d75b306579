// The table's write support: one edit or deletion made on disk as one
// crash-safe change of the table, its memo file and its primary index, after
// every check that it can be done exactly right. Anything else is refused with
// EDatabaseError saying why and what to do, and changes nothing.
//
// Refused for writing (reading them still works):
// - a lock file of Paradox's database engine (PDOXUSRS.LCK, PARADOX.LCK) in
//   the table's folder: EasyWorship may have the table open;
// - a sort order other than plain byte order ("ascii"): the key order of
//   other sort orders is the engine's own and cannot be reproduced here;
// - secondary indexes (.Xnn/.Ynn with a hexadecimal field number, .XGn/.YGn)
//   and validity checks (.VAL) beside the table, and EasyWorship's search
//   table (SongKeys.DB) in its folder: they would go stale;
// - a keyed table without its primary index (.PX), or one whose index would
//   need more than two levels (PrimaryIndex.h);
// - a table the editor cannot prove sound (TableEditor.h), write protected,
//   or marked for a rebuild;
// - a value longer than the field, a NUL in it, a field that is not alpha;
// - a deletion that would free a memo value another record names too;
// - any change before which the library's backup copy cannot be made.
#pragma once

#include "library/paradox/RollbackJournal.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class Env;

namespace paradox {

// Each change holds the table's exclusive lock (TableLock.h) from its first
// read to its last flush, and finishes any interrupted change first.
//
// `seen` is the record's bytes as the caller read them (ParadoxTable::
// RecordBytes): the change then acts on the record that still has exactly
// these bytes, wherever another program has moved it, and refuses when none
// has. Without it, the change acts on row `row` as the table is now.
//
// What a change tells its caller besides its result. Before the first change
// to a library in this process, its files are copied to a backup folder in
// the user's documents folder (LibraryBackup.h); a change whose copy cannot
// be made is refused and changes nothing.
struct ChangeReport {
    // The folder that received the copy of the library from before the
    // change, when this change made it; "" when an earlier change of this
    // process did. Set as soon as the copy exists, so that a caller hears of
    // it even when the change itself then fails. Worth telling the user:
    // "A copy of the library from before your first change is in <folder>".
    std::string newBackupFolder;
    // What the recovery from an unfinished change, made before this change,
    // has to tell (a journal set aside); "" when nothing. Set before the
    // change goes on, so that it is heard even when the change then fails.
    std::string recoveryNotice;
};

// Stores `ansi` in alpha field `field` of the record (empty stores null).
// Returns the record's row afterwards (an edited key moves it). A key that
// another record has: EDatabaseError "Key violation". `report`, when given,
// receives the ChangeReport.
size_t UpdateAlphaField(const std::string& tablePath, size_t row, size_t field, std::string_view ansi, Env& env,
                        std::optional<std::string_view> seen = std::nullopt, ChangeReport* report = nullptr);

// Deletes the record and frees its memo values. A record whose memo value
// another record names too (only a damaged table has that) is refused:
// freeing it would take the other record's value.
void DeleteTableRecord(const std::string& tablePath, size_t row, Env& env,
                       std::optional<std::string_view> seen = std::nullopt, ChangeReport* report = nullptr);

// Empty when a change of the table could be made now, else why not: every
// check above that concerns the whole library (not one record or value),
// made under the exclusive lock, without writing anything and without
// reading the memo file. No right to write
// the table, a read-only medium and a drive without locks are refused here
// by the lock itself.
std::string ChangeRefusal(const std::string& tablePath, Env& env);

// For an open of the table that failed: that journals of unfinished changes
// were set aside beside it (not applied), which may have left the table half
// changed, and where the copies from before are; "" when there are none.
std::string JournalsSetAside(const std::string& tablePath, Env& env);

// Finishes the recovery from a change that was interrupted (a crash, a power
// cut): the table, memo file and index found beside it get back their bytes
// from before it, when the journal beside the table belongs to them
// (RollbackJournal.h says what it does otherwise). Waits for the exclusive
// lock only when there is a journal.
Recovery RecoverTable(const std::string& tablePath, Env& env);

}  // namespace paradox
