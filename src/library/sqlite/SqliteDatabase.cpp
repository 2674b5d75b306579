#include "library/sqlite/SqliteDatabase.h"

#include "compat/SysUtils.h"
#include "library/NumberText.h"
#include "library/sqlite/Utf8Collation.h"
#include "os/Env.h"
#include "os/Path.h"

#include <sqlite3.h>

namespace sqlite {
namespace {

// EasyWorship declares its text columns with this collation; SQLite refuses
// every statement that compares or indexes them until it is registered.
constexpr const char* kCollationName = "UTF8_U_CI";

int CompareCollation(void*, int leftSize, const void* left, int rightSize, const void* right)
{
    return CompareUtf8IgnoringCase(std::string_view(static_cast<const char*>(left), static_cast<size_t>(leftSize)),
                                   std::string_view(static_cast<const char*>(right), static_cast<size_t>(rightSize)));
}

// A "file:" URI for `path`: the characters that mean something in a URI
// are escaped, so any file name opens as itself.
std::string FileUri(const std::string& path)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '%' || byte == '?' || byte == '#' || byte < 0x20 || byte >= 0x7F) {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        } else {
            uri += c;
        }
    }
    // mode=ro: a plain read-only connection that still honours EasyWorship's
    // locks, so a library it is writing is read consistently.
    return uri + "?mode=ro";
}

// The files SQLite opens beside a database: its rollback journal, and in WAL
// mode its log and the shared-memory index.
constexpr const char* kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Byte 18 of the database header: 2 when the database is in WAL mode.
constexpr uint64_t kReadVersionOffset = 18;
constexpr char kWalMode = 2;

// SQLite opens its files itself and would wait forever in the open of a
// pipe, or fail with no useful text on a folder: each of its files is
// checked through Env first (non-blocking, links followed). A file that is
// missing or unreadable is left to SQLite, which says so as it always has.
void RefuseSpecialFiles(Env& env, const std::string& path)
{
    const auto check = [&](const std::string& file, const std::string& role) {
        try {
            env.OpenReadable(file);
        } catch (const ESystemError& e) {
            if (!e.NotAFile()) return;
            const std::string kind = env.FolderExists(file) ? "a folder" : "a pipe, socket or device";
            throw EDatabaseError(file + ": This is " + kind + ", not " + role + ". " +
                                 "Put the library's own file in its place, or remove what is there, "
                                 "and open the library again");
        }
    };
    check(path, "a database file");
    for (const char* suffix : kCompanionSuffixes)
        check(path + suffix, "the file SQLite keeps beside the database \"" + FileNameOfPath(path) + "\"");
}

// Whether the database at `path` is in WAL mode and has no shared-memory
// index beside it, which a reader must create.
bool NeedsSharedMemoryIndex(Env& env, const std::string& path)
{
    try {
        char mode = 0;
        if (env.OpenReadable(path)->ReadAt(kReadVersionOffset, &mode, 1) != 1 || mode != kWalMode) return false;
    } catch (const ESystemError&) {
        return false;
    }
    return !env.Exists(path + "-shm");
}

}  // namespace

Database::Database(Env& env, std::string path) : env_(env), path_(std::move(path))
{
    RefuseSpecialFiles(env_, path_);
    const int rc = sqlite3_open_v2(FileUri(path_).c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        const std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError(path_ + ": " + reason);
    }
    if (sqlite3_create_collation_v2(db_, kCollationName, SQLITE_UTF8, nullptr, CompareCollation, nullptr) !=
        SQLITE_OK) {
        const std::string reason = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        db_ = nullptr;
        throw EDatabaseError(path_ + ": " + reason);
    }
}

Database::~Database() { sqlite3_close(db_); }

bool Database::HasTable(std::string_view name) const
{
    Statement query(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.BindText(1, name);
    return query.Step();
}

bool Database::HasColumn(std::string_view table, std::string_view column) const
{
    Statement query(*this, "SELECT 1 FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    query.BindText(1, table);
    query.BindText(2, column);
    return query.Step();
}

uint64_t Database::FullScanSteps() const
{
    uint64_t steps = 0;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db_, nullptr); stmt != nullptr; stmt = sqlite3_next_stmt(db_, stmt))
        steps += static_cast<uint64_t>(sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0));
    return steps;
}

void Database::Fail(std::string_view what) const
{
    // A crash of EasyWorship mid-change leaves a hot journal, which only a
    // writer may roll back; SQLite's own text blames a read-only database.
    if (sqlite3_extended_errcode(db_) == SQLITE_READONLY_ROLLBACK)
        throw EDatabaseError(path_ + ": " + std::string(what) +
                             ": EasyWorship did not finish a change to its library (\"" + FileNameOfPath(path_) +
                             "-journal\"); start EasyWorship once so that it repairs its library, then convert again");
    std::string text = path_ + ": " + std::string(what) + ": " + sqlite3_errmsg(db_);
    const int code = sqlite3_errcode(db_);
    // A library in WAL mode can be read only by one who may create its
    // "-shm" file beside it; SQLite's own text does not say so.
    if ((code == SQLITE_CANTOPEN || code == SQLITE_READONLY) && NeedsSharedMemoryIndex(env_, path_))
        text += ". The library is in WAL mode, and SQLite must create the file \"" + FileNameOfPath(path_) +
                "-shm\" beside it to read it, which its folder does not allow. "
                "Give write permission to the folder, or copy the library's folder to one you may write to "
                "and open the copy";
    throw EDatabaseError(text);
}

Statement::Statement(const Database& db, std::string_view sql) : db_(db)
{
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        db.Fail("Cannot read the database");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::Reset() { sqlite3_reset(stmt_); }

void Statement::BindInt64(int index, int64_t value)
{
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) db_.Fail("Cannot read the database");
}

void Statement::BindText(int index, std::string_view value)
{
    if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        db_.Fail("Cannot read the database");
}

bool Statement::Step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    db_.Fail("Cannot read the database");
}

int64_t Statement::Int64(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string_view Statement::Bytes(int column) const
{
    // Blob first: it hands the bytes over exactly as stored, whatever the
    // column's declared type, and never converts text encodings.
    const void* data = sqlite3_column_blob(stmt_, column);
    const int size = sqlite3_column_bytes(stmt_, column);
    if (data == nullptr || size <= 0) return {};
    return std::string_view(static_cast<const char*>(data), static_cast<size_t>(size));
}

std::string Statement::Text(int column) const
{
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER: return std::to_string(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT: return NumberText(sqlite3_column_double(stmt_, column));
    default: return std::string(Bytes(column));
    }
}

}  // namespace sqlite
