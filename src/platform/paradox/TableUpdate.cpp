/*
 * Changes one Paradox table in place. UpdateAlphaField and DeleteTableRecord each pass a small
 * edit to Update, which first runs journal recovery. Survey then refuses any table this code
 * cannot keep consistent: lock files, secondary indexes, validity files, a non-ascii sort order,
 * write protection, or a keyed table without its .PX. After that, the table and memo bytes go into
 * a TableEditor and the edit runs. The before and after contents of the table, the memo and a
 * rebuilt primary index become FileChange entries, whose originals are backed up before the
 * journaled commit writes them.
 */
#include "platform/paradox/TableUpdate.h"

#include "platform/CodePage.h"
#include "platform/Env.h"
#include "platform/Path.h"
#include "platform/SysUtils.h"
#include "platform/paradox/ByteSource.h"
#include "platform/paradox/LibraryBackup.h"
#include "platform/paradox/PrimaryIndex.h"
#include "platform/paradox/RollbackJournal.h"
#include "platform/paradox/TableEditor.h"
#include "platform/paradox/TableError.h"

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
constexpr std::string_view kMemoExtension = ".MB";
constexpr std::string_view kIndexExtension = ".PX";
constexpr std::string_view kValidityExtension = "VAL";
// The sort order byte of plain byte order ("ascii").
constexpr uint8_t kAsciiSortOrder = 0;

bool IsHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Paradox names a table's secondary indexes after it: ".Xnn" and ".Ynn" for
// one field (nn its number in hexadecimal), ".XGn" and ".YGn" for composite
// or case-insensitive ones. Other names, such as "Songs.xml", are not indexes.
bool IsSecondaryIndexExtension(std::string_view extension)
{
    // "X1A" passes on two hex digits, "XG0" on G plus a letter or digit; "X1" fails on its size
    // and "XQ1" on its second character.
    if (extension.size() != 3) return false;
    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(extension[0])));
    if (kind != 'X' && kind != 'Y') return false;
    if (IsHexDigit(extension[1]) && IsHexDigit(extension[2])) return true;
    return (extension[1] == 'G' || extension[1] == 'g') && IsAsciiAlnum(extension[2]);
}

// The table's file and the files beside it that a change must know of.
struct TableFiles {
    std::string path, name;
    // Set only when ChooseNameIgnoringCase gives a name; Update reads and rewrites the memo and
    // index only when they are set.
    std::optional<std::string> memo, index;  // names in the folder
};

// Every refusal goes through ThrowTableError with the table's path and one common prefix.
[[noreturn]] void Refuse(const TableFiles& t, const std::string& what)
{
    ThrowTableError(t.path, "the table cannot be changed here: " + what);
}

TableFiles Survey(const std::string& tablePath, Env& env)
{
    TableFiles t;
    t.path = tablePath;
    t.name = FileNameOfPath(tablePath);
    // With no dot, rfind gives npos and substr keeps the whole name as the stem; for "Songs.DB"
    // the stem is "Songs".
    const auto dot = t.name.rfind('.');
    const std::string_view stem = std::string_view(t.name).substr(0, dot);

    std::vector<std::string> names = env.ListFolder(FolderOfPath(tablePath));
    // Sorting makes the entry that triggers the first refusal, and the names chosen below,
    // independent of the order the folder lists them in.
    std::sort(names.begin(), names.end());  // the same choice on every run
    for (const std::string& entry : names) {
        // A lock file refuses the table whatever its stem, because it belongs to the whole folder.
        for (const char* lock : kLockFiles)
            if (SameIgnoringAsciiCase(entry, lock))
                Refuse(t, "the lock file \"" + entry +
                              "\" in its folder says that EasyWorship (or another program using Paradox tables) "
                              "has it open. Close EasyWorship and try again; if it is closed, the lock files are "
                              "left over from an earlier crash and may be deleted");
        const auto entryDot = entry.rfind('.');
        // Stems match without regard to case, so "SONGS.x01" counts for "Songs.DB"; entries
        // without a dot are skipped.
        if (entryDot == std::string::npos || !SameIgnoringAsciiCase(std::string_view(entry).substr(0, entryDot), stem))
            continue;
        // The extension is taken without its dot, which is why kValidityExtension has none while
        // the memo and index extensions, passed to SiblingFileName, do.
        const std::string_view extension = std::string_view(entry).substr(entryDot + 1);
        if (IsSecondaryIndexExtension(extension))
            Refuse(t, "it has a secondary index (\"" + entry +
                          "\") that this program cannot keep up to date. Make this change in EasyWorship");
        if (SameIgnoringAsciiCase(extension, kValidityExtension))
            Refuse(t, "it has validity checks (\"" + entry +
                          "\") that this program cannot enforce. Make this change in EasyWorship");
    }
    const std::string folder = FolderOfPath(tablePath);
    // An EInOutError raised while choosing a name is reported as a refusal carrying its message.
    try {
        t.memo = ChooseNameIgnoringCase(names, SiblingFileName(tablePath, kMemoExtension), folder);
        t.index = ChooseNameIgnoringCase(names, SiblingFileName(tablePath, kIndexExtension), folder);
    } catch (const EInOutError& e) {
        Refuse(t, e.Message());
    }
    return t;
}

std::string Join(const TableFiles& t, const std::string& name) { return SiblingPath(t.path, name); }

// Reads the files, lets `change` edit them, and commits the result with a
// fresh primary index for a keyed table, after the library's backup.
template <typename Change>
auto Update(const std::string& tablePath, Env& env, ChangeReport* report, Change change)
{
    // Recovery runs before the survey and reads, so they see the files as recovery leaves them.
    RecoverTable(tablePath, env);
    const TableFiles t = Survey(tablePath, env);
    const std::string table = ReadWholeFile(env, t.path);
    // A table without a memo file gives the editor an empty memo.
    const std::string memo = t.memo ? ReadWholeFile(env, Join(t, *t.memo)) : std::string();
    TableEditor editor(t.path, table, memo);
    const TableHeader& h = editor.Header();
    if (h.sortOrder != kAsciiSortOrder)
        Refuse(t, "its sort order is not the plain \"ascii\" order, and records of other sort orders can only "
                  "be placed by Paradox's own engine. Make this change in EasyWorship");
    // The write-protect flag is read straight from the raw header bytes; any nonzero value
    // refuses.
    if (table[header::kWriteProtected] != 0) Refuse(t, "it is marked as write protected");
    // A keyed table must have its index file, because the commit writes a rebuilt one in its
    // place.
    if (h.keyFieldCount > 0 && !t.index)
        Refuse(t, "it is keyed, but its primary index file (.PX) is missing. Open it in EasyWorship once so that "
                  "the index is rebuilt");

    // The edit runs only after every check. If it throws, nothing has been backed up or journaled
    // and the files stay as they were.
    const auto result = change(editor);

    std::vector<FileChange> changes;
    const std::string newTable = editor.Table();
    // The table's change is always first; the memo and index follow only when they exist.
    changes.push_back({t.name, table, newTable});
    if (t.memo) changes.push_back({*t.memo, memo, editor.Memo()});
    if (t.index) {
        const std::string index = ReadWholeFile(env, Join(t, *t.index));
        // The header and index are rebuilt from the edited bytes, so the index matches the table
        // as it will be written. The old index bytes only serve as its "before".
        const TableHeader newHeader = ReadTableHeader(*MemorySource(t.path, newTable));
        changes.push_back({*t.index, index, BuildPrimaryIndex(newHeader, *MemorySource(t.path, newTable))});
    }
    std::vector<LibraryFile> originals;
    for (const FileChange& c : changes) originals.push_back({c.name, c.before});
    // The backup gets the original bytes of every file the commit will change, and it is taken
    // before the commit.
    std::string backupFolder = BackUpBeforeFirstChange(t.path, originals, env);
    if (report) report->newBackupFolder = std::move(backupFolder);
    // The commit uses the same journal path that RecoverTable reads.
    CommitChanges(JournalPathFor(t.path), changes, env);
    return result;
}

}  // namespace

size_t UpdateAlphaField(const std::string& tablePath, size_t row, size_t field, std::string_view ansi,
                        Env& env, ChangeReport* report)
{
    return Update(tablePath, env, report, [&](TableEditor& editor) {
        const auto& fields = editor.Header().fields;
        // Field indexes are zero-based but messages count from one: field 3 of a three-field table
        // is reported as "field 4".
        if (field >= fields.size()) ThrowTableError(tablePath, "field " + std::to_string(field + 1) + " does not exist");
        const FieldDescriptor& f = fields[field];
        if (f.type != FieldType::Alpha)
            ThrowTableError(tablePath, "field '" + f.name + "' is of type " + FieldTypeName(f.type) +
                                           "; only text (alpha) fields can be edited here");
        if (ansi.find('\0') != std::string_view::npos)
            ThrowTableError(tablePath, "field '" + f.name + "': the value holds a NUL character, which the table cannot store");
        // The width is compared in bytes: a 21-byte value for a field of width 20 is refused.
        if (ansi.size() > f.width)
            ThrowTableError(tablePath, "field '" + f.name + "' holds at most " + std::to_string(f.width) +
                                           " characters; the value has " + std::to_string(ansi.size()) +
                                           ". Shorten it and try again");
        return editor.SetAlpha(row, field, ansi);
    });
}

void DeleteTableRecord(const std::string& tablePath, size_t row, Env& env, ChangeReport* report)
{
    Update(tablePath, env, report, [&](TableEditor& editor) {
        editor.Delete(row);
        // The result only fills Update's return type; this function discards it.
        return 0;
    });
}

bool RecoverTable(const std::string& tablePath, Env& env)
{
    return RecoverFromJournal(JournalPathFor(tablePath), env);
}

}  // namespace paradox
