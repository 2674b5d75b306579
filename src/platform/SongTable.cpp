/*
 * Keeps a cursor (current_, eof_) over a TableSource and guards every access with field and row
 * checks that throw EDatabaseError prefixed with the table's name. Edits and deletes run the
 * checks, then CheckWritable, then delegate to the source. Afterwards FollowChange clamps the
 * cursor to the new record count, or closes the table when the source can no longer be read.
 */
#include "platform/SongTable.h"

#include "platform/CodePage.h"
#include "platform/SysUtils.h"

#include <algorithm>

size_t TableSource::PostFieldText(size_t, size_t, const std::string&) { throw EDatabaseError(kReadOnlyDataset); }

void TableSource::DeleteRecord(size_t) { throw EDatabaseError(kReadOnlyDataset); }

SongTable::SongTable(std::string name, std::unique_ptr<TableSource> source) : name_(std::move(name))
{
    Attach(std::move(source));
}

SongTable::~SongTable() = default;

void SongTable::Attach(std::unique_ptr<TableSource> source)
{
    source_ = std::move(source);
    // Every attach, including a null source from Close, rewinds the cursor, so eof_ is true at
    // once for an empty or closed table.
    First();
}

void SongTable::Close() { Attach(nullptr); }

const std::vector<SongTableField>& SongTable::Fields() const
{
    // The static empty list gives a closed table a reference that outlives the call.
    static const std::vector<SongTableField> none;
    return source_ ? source_->Fields() : none;
}

int SongTable::FieldIndex(std::string_view name) const
{
    const auto& fields = Fields();
    for (size_t i = 0; i < fields.size(); ++i)
        if (AnsiSameText(fields[i].name, name)) return static_cast<int>(i);
    throw EDatabaseError(name_ + ": Field '" + std::string(name) + "' not found");
}

void SongTable::First()
{
    current_ = 0;
    eof_ = RecordCount() == 0;
}

void SongTable::Next()
{
    // The cursor stops on the last row and only eof_ changes, so AsText still reads a valid row.
    if (current_ + 1 < RecordCount())
        ++current_;
    else
        eof_ = true;
}

size_t SongTable::RecordCount() const { return source_ ? source_->RecordCount() : 0; }

void SongTable::CheckField(int field) const
{
    if (field < 0 || static_cast<size_t>(field) >= Fields().size())
        throw EDatabaseError(name_ + ": Field index " + std::to_string(field) + " out of range");
}

void SongTable::CheckRow(size_t row) const
{
    if (row >= RecordCount()) throw EDatabaseError(name_ + ": Record " + std::to_string(row) + " out of range");
}

std::string SongTable::AsText(int field) const
{
    CheckField(field);
    // An empty table reads as empty text, not a row error.
    if (RecordCount() == 0) return {};
    return source_->Text(current_, static_cast<size_t>(field));
}

std::string SongTable::RecordText(size_t row, int field) const
{
    CheckField(field);
    CheckRow(row);
    return source_->Text(row, static_cast<size_t>(field));
}

void SongTable::CheckWritable() const
{
    if (const std::string reason = source_ ? source_->ReadOnlyReason() : std::string(); !reason.empty())
        throw EDatabaseError(name_ + ": " + reason);
}

size_t SongTable::PostFieldText(size_t row, int field, std::u16string_view value)
{
    CheckField(field);
    CheckRow(row);
    CheckWritable();
    // Converting first means a value that cannot become ANSI fails before the source is touched.
    const std::string ansi = Utf16ToAnsi(value);
    size_t moved = row;
    try {
        moved = source_->PostFieldText(row, static_cast<size_t>(field), ansi);
    } catch (...) {
        // A failed change may still have reloaded or lost the source, so the cursor is realigned
        // before rethrowing.
        FollowChange();
        throw;
    }
    FollowChange();
    return moved;
}

void SongTable::DeleteRecord(size_t row)
{
    CheckRow(row);
    CheckWritable();
    try {
        source_->DeleteRecord(row);
    } catch (...) {
        FollowChange();
        throw;
    }
    FollowChange();
}

void SongTable::FollowChange()
{
    if (!source_->Readable()) {
        Close();
        return;
    }
    const size_t count = RecordCount();
    // After deleting the last of 5 rows with current_ at 4, the count is 4 and the cursor moves to
    // 3.
    current_ = std::min(current_, count == 0 ? 0 : count - 1);
    eof_ = count == 0;
}
