/*
 * Builds the window's closed "Table1" table, together with an open callback that calls its Open,
 * over either a given or the default environment.
 */
#include "library/TableComponent.h"

#include "library/Table.h"
#include "os/Env.h"

TableComponent MakeTableComponent(Env& env)
{
    auto table = std::make_unique<TTable>("Table1", env);
    TTable* component = table.get();
    return {std::move(table), [component](const std::string& path) { component->Open(path); }};
}

TableComponent MakeTableComponent() { return MakeTableComponent(DefaultEnv()); }
