/*
 * Opens a song table by path: a file carrying the SQLite signature is served by the SQLite library
 * source, and any other file is read as a Paradox table. The path is kept for as long as the table
 * stays open.
 */
#include "library/Table.h"

#include "compat/SysUtils.h"
#include "library/paradox/ParadoxSource.h"
#include "library/sqlite/SqliteSongLibrary.h"

namespace {

std::unique_ptr<TableSource> OpenSource(Env& env, const std::string& path)
{
    if (sqlite::HasSqliteSignature(env, path)) return std::make_unique<sqlite::SqliteSongLibrary>(env, path);
    return std::make_unique<paradox::ParadoxSource>(path, env);
}

}  // namespace

TTable::TTable(std::string name, Env& env) : SongTable(std::move(name)), env_(env) {}

void TTable::Open(const std::string& path)
{
    // As the platform's table: its name cannot change while it is open.
    if (Active()) {
        // Opening the same path again does nothing, and any other path is refused, so an open
        // table never changes its file.
        if (path == path_) return;
        throw EDatabaseError(Name() + ": Cannot perform this operation on an open dataset");
    }
    Attach(OpenSource(env_, path));
    path_ = path;
}

const std::string& TTable::TableName() const
{
    // When the table is closed, its name is empty, even though path_ still holds the last path.
    static const std::string closed;
    return Active() ? path_ : closed;
}
