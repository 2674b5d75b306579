#include "library/paradox/TableUpdate.h"

#include "compat/SysUtils.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/Format.h"
#include "library/paradox/LibraryBackup.h"
#include "library/paradox/PrimaryIndex.h"
#include "library/paradox/RollbackJournal.h"
#include "library/paradox/TableEditor.h"
#include "library/paradox/TableError.h"
#include "library/paradox/TableLock.h"
#include "os/Env.h"
#include "os/Path.h"
#include "text/CodePage.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <vector>

namespace paradox {
namespace {

// The lock files Paradox's database engine keeps in a folder whose tables it
// has open, and leaves behind when it crashes.
constexpr const char* kLockFiles[] = {"PDOXUSRS.LCK", "PARADOX.LCK"};
constexpr std::string_view kValidityExtension = "VAL";
// The table EasyWorship 2009 keeps the songs' words in for its search, beside
// the song table; a retitled or deleted song would leave it stale.
constexpr std::string_view kSearchTableName = "SongKeys.DB";
// The sort order byte of plain byte order ("ascii").
constexpr uint8_t kAsciiSortOrder = 0;

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Paradox names a table's secondary indexes after it: ".Xnn" and ".Ynn" for
// one field (nn its number in hexadecimal), ".XGn" and ".YGn" for composite
// or case-insensitive ones. Other names, such as "Songs.xml", are not indexes.
bool IsSecondaryIndexExtension(std::string_view extension)
{
    if (extension.size() != 3) return false;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[0])));
    if (kind != 'X' && kind != 'Y') return false;
    if (IsHexDigit(extension[1]) && IsHexDigit(extension[2])) return true;
    return (extension[1] == 'G' || extension[1] == 'g') && IsAsciiAlnum(extension[2]);
}

// The table's file and the files beside it that a change must know of.
struct TableFiles {
    std::string path;
    LibraryFiles files;
};

// The library's files beside the table, among the names of its folder, by
// one rule (ChooseNameIgnoringCase): what a change writes and what a
// recovery may write are the same files.
LibraryFiles LibraryFilesAmong(const std::vector<std::string>& names, const std::string& tablePath)
{
    const std::string folder = FolderOfPath(tablePath);
    const auto beside = [&](std::string_view extension) -> std::optional<std::string> {
        const auto name = ChooseNameIgnoringCase(names, SiblingFileName(tablePath, extension), folder);
        return name ? std::optional(SiblingPath(tablePath, *name)) : std::nullopt;
    };
    return {tablePath, beside(kMemoFileExtension), beside(kIndexFileExtension)};
}

[[noreturn]] void Refuse(const TableFiles& t, const std::string& what)
{
    ThrowTableError(t.path, "the table cannot be changed here: " + what);
}

TableFiles Survey(const std::string& tablePath, Env& env)
{
    TableFiles t;
    t.path = tablePath;
    const std::string name = FileNameOfPath(tablePath);
    const std::string_view stem = std::string_view(name).substr(0, name.rfind('.'));

    std::vector<std::string> names = env.ListFolder(FolderOfPath(tablePath));
    std::sort(names.begin(), names.end());  // the same choice on every run
    for (const std::string& entry : names) {
        for (const char* lock : kLockFiles)
            if (SameIgnoringAsciiCase(entry, lock))
                Refuse(t, "the lock file \"" + entry +
                              "\" in its folder says that EasyWorship (or another program using Paradox tables) "
                              "has it open. Close EasyWorship and try again; if it is closed, the lock files are "
                              "left over from an earlier crash and may be deleted");
        if (SameIgnoringAsciiCase(entry, kSearchTableName) && !SameIgnoringAsciiCase(entry, name))
            Refuse(t, "EasyWorship keeps a search table of its songs beside it (\"" + entry +
                          "\") that this program cannot keep up to date. Make this change in EasyWorship");
        const auto entryDot = entry.rfind('.');
        if (entryDot == std::string::npos || !SameIgnoringAsciiCase(std::string_view(entry).substr(0, entryDot), stem))
            continue;
        const std::string_view extension = std::string_view(entry).substr(entryDot + 1);
        if (IsSecondaryIndexExtension(extension))
            Refuse(t, "it has a secondary index (\"" + entry +
                          "\") that this program cannot keep up to date. Make this change in EasyWorship");
        if (SameIgnoringAsciiCase(extension, kValidityExtension))
            Refuse(t, "it has validity checks (\"" + entry +
                          "\") that this program cannot enforce. Make this change in EasyWorship");
    }
    try {
        t.files = LibraryFilesAmong(names, tablePath);
    } catch (const EInOutError& e) {
        Refuse(t, e.Message());
    }
    return t;
}

// Why the table and its index do not agree on the number of records, as a
// change that stopped halfway or a program that changed one without the other
// leaves them; nothing when they agree, or when the index cannot be read that
// far (a change builds it anew from the table anyway).
std::optional<std::string> IndexDisagreement(const std::string& indexPath, uint64_t tableRecords,
                                             std::string_view index)
{
    const auto indexed = IndexedRecordCount(index);
    if (!indexed || *indexed == tableRecords) return std::nullopt;
    return "the table holds " + std::to_string(tableRecords) + " records, but its index (\"" +
           FileNameOfPath(indexPath) + "\") counts " + std::to_string(*indexed);
}

// Where the user finds the library as it was before this program changed it.
std::string WhereTheBackupsAre(Env& env)
{
    const std::string backups = BackupsFolder(env);
    if (backups.empty()) return {};
    return " Copies of the library from before each first change of this program are in \"" + backups + "\".";
}

// What a journal that was not applied leaves the user to judge: whether the
// table and its index still agree, and where the copies from before are.
std::string AfterAJournalSetAside(const LibraryFiles& files, Env& env)
{
    std::string verdict;
    try {
        const TableHeader h = ReadTableHeader(*OpenFileSource(env, files.table));
        const std::string index = files.index ? ReadWholeFile(env, *files.index) : std::string();
        if (!files.index) {
            verdict = " The table has no index to check it against.";
        } else if (!IndexedRecordCount(index)) {
            verdict = " Its index (\"" + FileNameOfPath(*files.index) + "\") cannot be read.";
        } else if (const auto why = IndexDisagreement(*files.index, h.recordCount, index)) {
            verdict = " Now " + *why +
                      ": the library may be half changed, so this program makes no changes to it "
                      "until they agree. Check the songs in EasyWorship.";
        } else {
            verdict = " The table and its index still agree on the number of records (" +
                      std::to_string(h.recordCount) + ").";
        }
    } catch (const Exception& e) {
        verdict = " The table cannot be checked: " + e.Message();
    }
    return verdict + WhereTheBackupsAre(env);
}

// Finishes an interrupted change; the caller holds the exclusive lock.
Recovery RecoverLocked(const std::string& tablePath, Env& env)
{
    if (!env.EntryExists(JournalPathFor(tablePath))) return {};
    const LibraryFiles files = LibraryFilesAmong(env.ListFolder(FolderOfPath(tablePath)), tablePath);
    Recovery recovery = RecoverFromJournal(files, env);
    if (recovery.outcome == Recovery::Outcome::kSetAside || recovery.outcome == Recovery::Outcome::kUnreadable)
        recovery.notice += "." + AfterAJournalSetAside(files, env);
    return recovery;
}

// A change writes only the library's own files: never through a symbolic
// link, never into a device or pipe. Checked before anything is written, so
// that a change refused here leaves no backup and no journal behind.
void RefuseFilesNotOwned(const TableFiles& t, Env& env)
{
    for (const auto& path : {std::optional(t.files.table), t.files.memo, t.files.index})
        if (path && !env.IsPlainFile(*path))
            Refuse(t, "\"" + FileNameOfPath(*path) +
                          "\" is not a plain file of its own (it is a symbolic link or a special file), and this "
                          "program changes only files that lie in the library's folder itself. Copy the library's "
                          "files into a folder of their own and open them there");
}

// The row of the record the caller read as `seen`, wherever it is now.
size_t LocateSeenRecord(const TableFiles& t, const TableEditor& editor, size_t row, std::string_view seen)
{
    if (const auto found = editor.FindRecord(seen, row)) return *found;
    ThrowTableError(t.path, "the song was changed or deleted by another program after it was read, so this "
                            "change was not made. The table is shown again as it is now; check it and try again");
}

// The files a change reads, once the checks of the whole library have passed.
struct LibraryForChange {
    TableFiles t;
    TableHeader header;
    std::string table, index;
};

// Under the table's exclusive lock: every check a change of any record makes
// of the library as a whole, from the files' names, the table's header and
// the index, before the memo file is read.
LibraryForChange CheckWholeLibrary(const std::string& tablePath, Env& env)
{
    LibraryForChange f{Survey(tablePath, env), {}, {}, {}};
    const TableFiles& t = f.t;
    // After the recovery: one that could not write, or could not move a
    // journal aside, leaves it there, and a change would write over it.
    if (env.EntryExists(JournalPathFor(tablePath)))
        Refuse(t, "the journal of an unfinished change (\"" + FileNameOfPath(JournalPathFor(tablePath)) +
                      "\") still lies beside it, and could not be undone or moved aside here. Open the library "
                      "from a writable disk");
    RefuseFilesNotOwned(t, env);
    f.table = ReadWholeFile(env, t.path);
    f.header = ReadTableHeader(*MemorySource(t.path, f.table));
    const TableHeader& h = f.header;
    if (h.sortOrder != kAsciiSortOrder)
        Refuse(t, "its sort order is not the plain \"ascii\" order, and records of other sort orders can only "
                  "be placed by Paradox's own engine. Make this change in EasyWorship");
    if (f.table[header::kWriteProtected] != 0) Refuse(t, "it is marked as write protected");
    if (h.keyFieldCount > 0 && !t.files.index)
        Refuse(t, "it is keyed, but its primary index file (.PX) is missing. Open it in EasyWorship once so that "
                  "the index is rebuilt");
    f.index = t.files.index ? ReadWholeFile(env, *t.files.index) : std::string();
    if (t.files.index)
        if (const auto why = IndexDisagreement(*t.files.index, h.recordCount, f.index))
            Refuse(t, *why +
                          ": it may have been left half changed. Check the songs in EasyWorship, or put back a "
                          "copy of the library from before the change, and try again." +
                          WhereTheBackupsAre(env));
    return f;
}

std::unique_ptr<FileLock> LockForChange(const std::string& tablePath, Env& env)
{
    try {
        return LockTable(env, tablePath, LockMode::kExclusive);
    } catch (const ENoLocks&) {
        ThrowTableError(tablePath, std::string("the table cannot be changed here: ") + kNoLocksRefusal);
    }
}

// Under the table's exclusive lock: reads the files, finds the record, lets
// `change` edit it, and commits the result with a fresh primary index for a
// keyed table.
template <typename Change>
auto Update(const std::string& tablePath, size_t row, std::optional<std::string_view> seen, Env& env,
            ChangeReport* report, Change change)
{
    const std::unique_ptr<FileLock> lock = LockForChange(tablePath, env);
    Recovery recovery = RecoverLocked(tablePath, env);
    if (report) report->recoveryNotice = std::move(recovery.notice);
    const LibraryForChange f = CheckWholeLibrary(tablePath, env);
    const TableFiles& t = f.t;
    const std::string memo = t.files.memo ? ReadWholeFile(env, *t.files.memo) : std::string();
    TableEditor editor(t.path, f.table, memo);
    const auto result = change(editor, seen ? LocateSeenRecord(t, editor, row, *seen) : row);

    std::vector<FileChange> changes;
    const std::string newTable = editor.Table();
    changes.push_back({FileRole::kTable, f.table, newTable});
    if (t.files.memo) changes.push_back({FileRole::kMemo, memo, editor.Memo()});
    if (t.files.index) {
        const TableHeader newHeader = ReadTableHeader(*MemorySource(t.path, newTable));
        changes.push_back({FileRole::kIndex, f.index, BuildPrimaryIndex(newHeader, *MemorySource(t.path, newTable))});
    }
    std::vector<LibraryFile> originals;
    for (const FileChange& c : changes) originals.push_back({FileNameOfPath(*t.files.PathOf(c.role)), c.before});
    std::string backupFolder = BackUpBeforeFirstChange(t.path, originals, env);
    if (report) report->newBackupFolder = std::move(backupFolder);
    CommitChanges(t.files, changes, env);
    return result;
}

}  // namespace

size_t UpdateAlphaField(const std::string& tablePath, size_t row, size_t field, std::string_view ansi, Env& env,
                        std::optional<std::string_view> seen, ChangeReport* report)
{
    return Update(tablePath, row, seen, env, report, [&](TableEditor& editor, size_t at) {
        const auto& fields = editor.Header().fields;
        if (field >= fields.size())
            ThrowTableError(tablePath, "field " + std::to_string(field + 1) + " does not exist");
        const FieldDescriptor& f = fields[field];
        if (f.type != FieldType::Alpha)
            ThrowTableError(tablePath, "field '" + f.name + "' is of type " + FieldTypeName(f.type) +
                                           "; only text (alpha) fields can be edited here");
        if (ansi.find('\0') != std::string_view::npos)
            ThrowTableError(tablePath,
                            "field '" + f.name + "': the value holds a NUL character, which the table cannot store");
        if (ansi.size() > f.width)
            ThrowTableError(tablePath, "field '" + f.name + "' holds at most " + std::to_string(f.width) +
                                           " characters; the value has " + std::to_string(ansi.size()) +
                                           ". Shorten it and try again");
        return editor.SetAlpha(at, field, ansi);
    });
}

void DeleteTableRecord(const std::string& tablePath, size_t row, Env& env, std::optional<std::string_view> seen,
                       ChangeReport* report)
{
    Update(tablePath, row, seen, env, report, [&](TableEditor& editor, size_t at) {
        editor.Delete(at);
        return 0;
    });
}

std::string ChangeRefusal(const std::string& tablePath, Env& env)
{
    try {
        const std::unique_ptr<FileLock> lock = LockForChange(tablePath, env);
        const LibraryForChange f = CheckWholeLibrary(tablePath, env);
        // The table's own soundness; the memo file (the bulk of a library)
        // matters only to the values a change frees, one record's.
        const TableEditor editor(f.t.path, f.table, {});
        // A table grown past the index levels that are written.
        if (f.t.files.index) BuildPrimaryIndex(f.header, *MemorySource(f.t.path, f.table));
    } catch (const Exception& e) {
        return e.Message();
    }
    return {};
}

std::string JournalsSetAside(const std::string& tablePath, Env& env)
{
    const std::vector<std::string> names = JournalsSetAsideFor(tablePath, env);
    if (names.empty()) return {};
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "\"" : ", \"") + name + "\"";
    return tablePath + ": the journal of an unfinished change that could not be applied lies beside the table (" +
           listed +
           "), so the table may have been left half changed by that change. Check the songs in EasyWorship, or put "
           "back a copy of the library from before the change." +
           WhereTheBackupsAre(env);
}

Recovery RecoverTable(const std::string& tablePath, Env& env)
{
    if (!env.EntryExists(JournalPathFor(tablePath))) return {};
    std::unique_ptr<FileLock> lock;
    try {
        lock = LockTable(env, tablePath, LockMode::kExclusive);
    } catch (const ESystemError&) {
        // No write access to the table (a read-only medium, a file marked
        // read-only): the journal can still be found to need no writing.
        lock = LockTable(env, tablePath, LockMode::kShared);
    }
    return RecoverLocked(tablePath, env);
}

}  // namespace paradox
