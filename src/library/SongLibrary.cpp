/*
 * Opens a song library through a SourceOpener and attaches the source to the SongTable base. The
 * default opener chooses the SQLite or the Paradox reader by the file's content. The path is
 * remembered only once attaching has succeeded.
 */
#include "library/SongLibrary.h"

#include "compat/SysUtils.h"
#include "library/paradox/ParadoxSource.h"
#include "library/sqlite/SqliteSongLibrary.h"

namespace {

std::unique_ptr<TableSource> OpenSource(Env& env, const std::string& path, TableNotice& untold)
{
    // Any file without the SQLite signature goes to the Paradox reader, which judges it by its
    // content.
    if (sqlite::HasSqliteSignature(env, path)) return std::make_unique<sqlite::SqliteSongLibrary>(env, path);
    return std::make_unique<paradox::ParadoxSource>(path, env, &untold);
}

}  // namespace

SongLibrary::SongLibrary(std::string name, Env& env)
    : SongLibrary(std::move(name),
                  [&env](const std::string& path, TableNotice& untold) { return OpenSource(env, path, untold); })
{
}

SongLibrary::SongLibrary(std::string name, SourceOpener open) : SongTable(std::move(name)), open_(std::move(open)) {}

void SongLibrary::Open(const std::string& path)
{
    // As the platform's table: its name cannot change while it is open.
    if (Active()) {
        // Reopening the open path does nothing, as on the platform's table.
        if (path == path_) return;
        throw EDatabaseError(Name() + ": Cannot perform this operation on an open dataset");
    }
    TableNotice untold;
    try {
        Attach(open_(path, untold));
    } catch (...) {
        // What the failed open found is kept for TakeNotice before the error goes on to the
        // caller.
        KeepNotice(untold);
        throw;
    }
    // Set only after Attach succeeded, so a failed open leaves the table closed and TableName
    // empty.
    path_ = path;
}

const std::string& SongLibrary::TableName() const
{
    // A static empty string lets the method return a reference that stays valid while the table is
    // closed.
    static const std::string closed;
    return Active() ? path_ : closed;
}
