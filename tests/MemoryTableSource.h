// Song records in memory as a table source, for the tests of what sits above
// the table (the import run, the grid, the window): their behaviour does not
// depend on the file format, and this source can be made to refuse changes,
// to fail them, to fail reading a record, to lose its files after a change,
// and to keep its records in key order. It counts the read passes begun over
// it, each of which takes the table's lock and checks its files in a real
// table.
#pragma once

#include "compat/SysUtils.h"
#include "library/SongLibrary.h"
#include "library/SongTable.h"
#include "library/TableSource.h"
#include "os/Env.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class MemoryTableSource final : public TableSource {
public:
    using Record = std::vector<std::string>;  // one value per field, ANSI

    // What reading the unreadable record throws.
    static constexpr const char* kDamagedRecord = "Table1: Record 7 of Songs.DB is damaged";
    // What a change throws after which the source lost its files.
    static constexpr const char* kFilesGone = "Songs.DB: cannot open the file: No such file or directory";

    // EasyWorship's song columns and widths: titles and authors 50
    // characters, copyrights 100, the lyrics a memo.
    static std::vector<SongTableField> SongFields()
    {
        return {{kTitleColumn, 50}, {kAuthorColumn, 50}, {kCopyrightColumn, 100}, {kWordsColumn, 0}};
    }
    // Columns of the given names, 50 characters each.
    static std::vector<SongTableField> Columns(const std::vector<std::string>& names)
    {
        std::vector<SongTableField> fields;
        for (const auto& name : names) fields.push_back({name, 50});
        return fields;
    }

    explicit MemoryTableSource(std::vector<SongTableField> fields = SongFields(), std::vector<Record> rows = {})
        : records(std::move(rows)), fields_(std::move(fields))
    {
    }

    std::vector<Record> records;
    // False: every change is refused as by a read-only dataset.
    bool writable = true;
    // Reading any value of this record throws kDamagedRecord.
    size_t unreadableRecord = SIZE_MAX;
    // Not empty: every change fails with this text and changes nothing.
    std::string changeFailure;
    // True: after the next change, made or failed, the source cannot show its
    // records any more, as a table whose files vanished; a change that was
    // made then throws kFilesGone.
    bool loseFilesOnChange = false;
    // Not empty: every change, made or failed, has this to tell (as where the
    // copy of the library from before the first change went).
    std::string changeNotice;
    // When set, the records stay in the order of this field (stable), so an
    // edit of it can move its record, as in a keyed table.
    std::optional<size_t> keyField;
    // How many read passes began: SongTable's ReadPass, and each fetch of a
    // record outside one.
    size_t readPassesBegun = 0;

    // Appends the song columns (SongFields' order) of every record of the
    // table file at `path`.
    void Load(const std::string& path)
    {
        SongLibrary file("Table1", DefaultEnv());
        file.Open(path);
        std::vector<int> positions;
        for (const auto& field : SongFields()) positions.push_back(file.FieldIndex(field.name));
        for (file.First(); !file.Eof(); file.Next()) {
            Record r;
            for (int position : positions) r.push_back(file.AsText(position));
            records.push_back(std::move(r));
        }
    }

    const std::vector<SongTableField>& Fields() const override { return fields_; }
    size_t RecordCount() const override { return records.size(); }
    std::unique_ptr<FileLock> BeginRead() override
    {
        ++readPassesBegun;
        return nullptr;
    }
    std::string Text(size_t row, size_t field) const override
    {
        if (row == unreadableRecord) throw EDatabaseError(kDamagedRecord);
        return records.at(row).at(field);
    }
    std::string ReadOnlyReason() const override { return writable ? std::string() : TableSource::ReadOnlyReason(); }
    bool Readable() const override { return !filesGone_; }
    TableNotice TakeNotice() override { return std::exchange(notice_, {}); }

    size_t PostFieldText(size_t row, size_t field, const std::string& ansi, const std::string&) override
    {
        BeginChange();
        Record record = records.at(row);
        record.at(field) = ansi;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(row));
        size_t to = row;
        if (keyField)
            to = static_cast<size_t>(
                std::upper_bound(records.begin(), records.end(), record,
                                 [k = *keyField](const Record& a, const Record& b) { return a.at(k) < b.at(k); }) -
                records.begin());
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(to), std::move(record));
        EndChange();
        return to;
    }

    void DeleteRecord(size_t row, const std::string&) override
    {
        BeginChange();
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(row));
        EndChange();
    }

private:
    void BeginChange()
    {
        filesGone_ = loseFilesOnChange;
        if (!changeNotice.empty()) notice_ = {TableNotice::Kind::Information, changeNotice};
        if (!changeFailure.empty()) throw EDatabaseError(changeFailure);
    }
    void EndChange() const
    {
        if (filesGone_) throw EDatabaseError(kFilesGone);
    }

    std::vector<SongTableField> fields_;
    bool filesGone_ = false;
    TableNotice notice_;
};

// A song library named "Table1" whose first Open, of any path, serves
// `source`; a later one, after the table closed itself, fails.
inline std::unique_ptr<SongLibrary> LibraryServing(std::unique_ptr<TableSource> source)
{
    auto held = std::make_shared<std::unique_ptr<TableSource>>(std::move(source));
    return std::make_unique<SongLibrary>("Table1", [held](const std::string& path, TableNotice&) {
        if (!*held) throw EDatabaseError(path + ": served already");
        return std::move(*held);
    });
}
