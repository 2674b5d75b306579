#include "library/Table.h"

#include "compat/SysUtils.h"
#include "library/paradox/ParadoxSource.h"
#include "library/sqlite/SqliteSongLibrary.h"

namespace {

std::unique_ptr<TableSource> OpenSource(const std::string& path)
{
    if (sqlite::HasSqliteSignature(path)) return std::make_unique<sqlite::SqliteSongLibrary>(path);
    return std::make_unique<paradox::ParadoxSource>(path);
}

}  // namespace

TTable::TTable(std::string name) : SongTable(std::move(name)) {}

void TTable::Open(const std::string& path)
{
    // As the platform's table: its name cannot change while it is open.
    if (Active()) {
        if (path == path_) return;
        throw EDatabaseError(Name() + ": Cannot perform this operation on an open dataset");
    }
    Attach(OpenSource(path));
    path_ = path;
}

const std::string& TTable::TableName() const
{
    static const std::string closed;
    return Active() ? path_ : closed;
}
