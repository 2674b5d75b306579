// What a SongTable serves, whatever kind of file holds the songs: an
// EasyWorship 2009 Paradox table, an EasyWorship 6/7 SQLite library, or a
// test's records in memory. A source answers by row and makes changes; the
// SongTable over it keeps the position, checks rows and columns, and puts
// the component's name in front of its refusals.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// One column, as the grid's field list shows it.
struct SongTableField {
    std::string name;  // ANSI bytes as stored
    size_t size;       // the size the table declares (characters for text, decimals for BCD)
};

class TableSource {
public:
    // Why a source that keeps the default ReadOnlyReason refuses every change.
    static constexpr const char* kReadOnlyDataset = "Cannot modify a read-only dataset";

    virtual ~TableSource() = default;

    virtual const std::vector<SongTableField>& Fields() const = 0;
    virtual size_t RecordCount() const = 0;
    // The value of `field` of record `row` as ANSI text; both are in range.
    // Throws EDatabaseError for a value that cannot be read.
    virtual std::string Text(size_t row, size_t field) const = 0;

    // Empty when the grid may change this source, else the reason it may not
    // (without the component's name). A source that cannot be written keeps
    // this default and the default changes below.
    virtual std::string ReadOnlyReason() const { return kReadOnlyDataset; }

    // Each change is one complete, crash-safe change of the files, or none:
    // what cannot be done safely throws EDatabaseError saying why. Called only
    // when ReadOnlyReason() is empty, with `row` and `field` in range.
    //
    // Stores `ansi` in column `field` of record `row` (empty stores null) and
    // returns the record's row afterwards: in a keyed table an edit of a key
    // column moves it.
    virtual size_t PostFieldText(size_t row, size_t field, const std::string& ansi);
    virtual void DeleteRecord(size_t row);

    // False once the source could not show its files again after a change:
    // it then serves nothing more, and the component closes itself.
    virtual bool Readable() const { return true; }
};
