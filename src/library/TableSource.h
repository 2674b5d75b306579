// What a SongTable serves, whatever kind of file holds the songs: an
// EasyWorship 2009 Paradox table, an EasyWorship 6/7 SQLite library, or a
// test's records in memory. A source answers by row and makes changes; the
// SongTable over it keeps the position, checks rows and columns, and puts
// the component's name in front of its refusals.
#pragma once

#include "os/Env.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Something the user should be told about the files: good news (where the
// copy of the library from before the first change went) or a warning (a
// journal of an unfinished change that was set aside, not applied).
struct TableNotice {
    enum class Kind { Information, Warning };
    Kind kind = Kind::Information;
    std::string text;  // empty when there is nothing to tell
};

// `notice` added to `into`, as one notice of the graver kind of both: no
// word replaces another.
void AddNotice(TableNotice& into, const TableNotice& notice);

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
    // Whether the files hold their text in Unicode (EasyWorship 6/7): then
    // UnicodeText is the library's own text and Text only its best fit in the
    // code page. Otherwise Text's bytes are the library's own text.
    virtual bool StoresUnicode() const { return false; }
    // The value of `field` of record `row` as UTF-8, exact where the files
    // hold Unicode; by default Text's bytes read in CodePage().
    virtual std::string UnicodeText(size_t row, size_t field) const;
    // Whether the files held bytes in that value that name no character, and
    // UnicodeText gives U+FFFD for them: a Unicode source's bytes that are no
    // UTF-8. The lyrics' rich text says so itself (RichTextConverter).
    virtual bool LostCharacters(size_t row, size_t field) const
    {
        (void)row;
        (void)field;
        return false;
    }

    // The ANSI code page Text and the changes are in; its SongTable sets it.
    int CodePage() const { return codePage_; }
    void SetCodePage(int codePage) { codePage_ = codePage; }

    // A pass of reads (a conversion, a listing, a fetch of rows for the
    // grid): until the returned lock goes, other programs' changes wait, and
    // the source shows its files as they are at the start of the pass,
    // reading them again when another program changed them. Null when the
    // source needs nothing held.
    virtual std::unique_ptr<FileLock> BeginRead() { return nullptr; }
    // Moves on whenever the source reads its files again: rows fetched under
    // an older generation may no longer be the rows it serves.
    virtual uint64_t Generation() const { return 0; }
    // What identifies record `row` as read, for a change to act on that very
    // record later (empty when the source has nothing better than the row).
    virtual std::string RecordIdentity(size_t row) const
    {
        (void)row;
        return {};
    }
    // Something the user should be told about the files since the last
    // call (a journal that was not applied, where the copy of the library
    // from before the first change went); empty when nothing.
    virtual TableNotice TakeNotice() { return {}; }

    // Empty when the grid may change this source, else the reason it may not
    // (without the component's name). A source that cannot be written keeps
    // this default and the default changes below.
    virtual std::string ReadOnlyReason() const { return kReadOnlyDataset; }

    // Empty when a change could be made to the files now, else why not:
    // ReadOnlyReason, then whatever else the source's changes would refuse
    // for every record of the library, found without writing anything.
    virtual std::string ChangeRefusal() { return ReadOnlyReason(); }

    // Each change is one complete, crash-safe change of the files, or none:
    // what cannot be done safely throws EDatabaseError saying why. Called only
    // when ReadOnlyReason() is empty, with `row` and `field` in range.
    //
    // `seen` is the record's identity as it was read (RecordIdentity), empty
    // for the row as it is now: the change acts on that very record, or
    // refuses when another program changed it.
    //
    // Stores `ansi` in column `field` of the record (empty stores null) and
    // returns the record's row afterwards: in a keyed table an edit of a key
    // column moves it.
    virtual size_t PostFieldText(size_t row, size_t field, const std::string& ansi, const std::string& seen);
    virtual void DeleteRecord(size_t row, const std::string& seen);

    // False once the source could not show its files again after a change:
    // it then serves nothing more, and the component closes itself.
    virtual bool Readable() const { return true; }

private:
    int codePage_ = 1252;
};
