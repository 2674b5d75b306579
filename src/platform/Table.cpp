#include "platform/Table.h"

#include "platform/paradox/ByteSource.h"
#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableUpdate.h"
#include "platform/Env.h"
#include "platform/Path.h"
#include "platform/SysUtils.h"
#include "platform/TableSource.h"
#include "platform/sqlite/SqliteSongLibrary.h"

#include <optional>

namespace {

// The memo file's extension; the file is looked for whatever its case.
constexpr std::string_view kMemoExtension = ".MB";

// An EasyWorship 2009 Paradox table. Changes go straight to the files; the
// table is read again after each, so what it serves is always the files as
// they are now.
class ParadoxSource final : public TableSource {
public:
    explicit ParadoxSource(std::string path) : path_(std::move(path)) { ReadAgain(); }

    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return table_ ? table_->RecordCount() : 0; }
    std::string Text(size_t row, size_t field) const override { return table_->Text(row, field); }
    std::string ReadOnlyReason() const override { return {}; }
    bool Readable() const override { return table_.has_value(); }

    size_t PostFieldText(size_t row, size_t field, const std::string& ansi) override
    {
        size_t moved = row;
        try {
            moved = paradox::UpdateAlphaField(path_, row, field, ansi, DefaultEnv());
        } catch (...) {
            ReadAgainAfterFailure();
            throw;
        }
        ReadAgain();
        return moved;
    }

    void DeleteRecord(size_t row) override
    {
        try {
            paradox::DeleteTableRecord(path_, row, DefaultEnv());
        } catch (...) {
            ReadAgainAfterFailure();
            throw;
        }
        ReadAgain();
    }

private:
    // Reads the files as they are now, first rolling back a change that was
    // left unfinished (a failed change may have left its journal). Throws what
    // the reading throws, and then the source is no longer readable.
    void ReadAgain()
    {
        table_.reset();
        paradox::RecoverTable(path_, DefaultEnv());
        const std::string path = path_;
        table_.emplace(paradox::OpenFileSource(DefaultEnv(), path), [path] {
            const auto memoPath = FindSibling(DefaultEnv(), path, SiblingFileName(path, kMemoExtension));
            return memoPath ? paradox::OpenFileSource(DefaultEnv(), *memoPath) : nullptr;
        });
        fields_.clear();
        for (const auto& f : table_->Fields()) fields_.push_back({f.name, f.size});
    }

    void ReadAgainAfterFailure()
    {
        try {
            ReadAgain();
        } catch (const Exception&) {
            // The change's own error is the one to report; the source is lost.
        }
    }

    std::string path_;
    std::optional<paradox::ParadoxTable> table_;
    std::vector<SongTableField> fields_;
};

std::unique_ptr<TableSource> OpenSource(const std::string& path)
{
    if (sqlite::HasSqliteSignature(path)) return std::make_unique<sqlite::SqliteSongLibrary>(path);
    return std::make_unique<ParadoxSource>(path);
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
