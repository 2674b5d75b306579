// The song table as the import run and the grid see it: the platform's
// dataset, reduced to what they use, over a TableSource that knows the file
// format (SongLibrary opens one by path). The cursor, the checks of rows and
// columns and the component's error texts live here, once.
//
// Position rules follow the platform's dataset: after First() the current
// record is the first; Next() moves on, and on the last record it sets Eof()
// and stays there, so after a whole pass the current record is the last one.
// A call that raises leaves the position where it was.
#pragma once

#include "library/TableSource.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The columns of EasyWorship's song table that this tool reads.
inline constexpr const char* kTitleColumn = "Title";
inline constexpr const char* kAuthorColumn = "Author";
inline constexpr const char* kCopyrightColumn = "Copyright";
inline constexpr const char* kWordsColumn = "Words";
// The song number a church reports its use of the song by (CCLI); not every
// library has it.
inline constexpr const char* kSongNumberColumn = "Song Number";

class SongTable {
public:
    // `name` is the component's name ("Table1" in the window), which the
    // data-access errors carry in front. Without a source the table is closed.
    explicit SongTable(std::string name, std::unique_ptr<TableSource> source = nullptr);
    virtual ~SongTable();
    SongTable(const SongTable&) = delete;
    SongTable& operator=(const SongTable&) = delete;

    const std::string& Name() const { return name_; }
    // Whether a source is served; a closed table has no columns and no records.
    bool Active() const { return source_ != nullptr; }
    // Lets go of the source; what it has not told yet is kept for TakeNotice.
    void Close();

    // The columns; none when closed.
    const std::vector<SongTableField>& Fields() const;
    // The position of the column `name`, compared without regard to letter
    // case. Throws EDatabaseError "<Name()>: Field '<name>' not found" when
    // there is no such column, as when the table is closed.
    int FieldIndex(std::string_view name) const;
    // The same for a column that a table may lack: none when it does.
    std::optional<int> FindField(std::string_view name) const;

    void First();
    void Next();
    bool Eof() const { return eof_; }
    // The current record's index in table order (0 when the table is empty).
    size_t RecNo() const { return current_; }
    // The current record's value of column `field` as ANSI text; an empty
    // table gives empty text. Throws EDatabaseError "<Name()>: Field index
    // <field> out of range" and for a value that cannot be read.
    std::string AsText(int field) const;
    // The same value as UTF-8: the library's own text where it stores
    // Unicode (StoresUnicode), else AsText's bytes read in the code page.
    std::string AsUnicodeText(int field) const;
    // Whether the files held bytes in that value that name no character,
    // which AsUnicodeText gives as U+FFFD (TableSource::LostCharacters).
    bool LostCharacters(int field) const;
    // Whether the files hold their text in Unicode (EasyWorship 6/7), so that
    // AsText may be a look-alike of it; false when closed.
    bool StoresUnicode() const;

    // The ANSI code page the table's text is read and changed in (its owner
    // chooses it, app/CodePageChoice.h); 1252 until then. It holds for every
    // source the table serves afterwards too.
    int CodePage() const { return codePage_; }
    void SetCodePage(int codePage);
    // The page most of the library's songs declare in their lyrics' rich
    // text (rtf::DeclaredCodePage; a song whose lyrics cannot be read
    // declares nothing), 0 when none does, the table is closed or
    // it stores Unicode (whose text no page changes). Read once per opened
    // library.
    int DeclaredCodePage();

    // A pass of reads over the table (a conversion, a listing): while it
    // lasts, other programs' changes to the files wait, and what the table
    // serves stays as it was at its start, which is the files as they are
    // then. Outside a pass each RecordText is a pass of its own. A pass that
    // cannot begin because the files are gone closes the table.
    class ReadPass {
    public:
        explicit ReadPass(SongTable& table);
        ~ReadPass();
        ReadPass(const ReadPass&) = delete;
        ReadPass& operator=(const ReadPass&) = delete;

    private:
        SongTable& table_;
        std::unique_ptr<FileLock> lock_;
    };
    [[nodiscard]] ReadPass BeginReadPass();
    // Moves on whenever the table's files were read again (another program
    // changed them): rows shown under an older generation need showing anew.
    uint64_t Generation() const;
    // What the user should be told about the files since the last call: a
    // journal of an unfinished change that was not applied, where the copy
    // of the library from before the first change went. Empty when nothing.
    // Includes what an open that failed found (SongLibrary::Open).
    TableNotice TakeNotice();

    // For the grid: random access in table order, without moving the position.
    size_t RecordCount() const;
    // Throws as AsText, and "<Name()>: Record <row> out of range". The table
    // remembers each record it shows this way, so that a change acts on the
    // record the user saw, wherever another program has moved it.
    std::string RecordText(size_t row, int field);
    // The same as UTF-8 (see AsUnicodeText), for a window that shows Unicode.
    std::string RecordUnicodeText(size_t row, int field);
    // The grid shows every row anew (after a reset): forget what was shown.
    void ForgetShownRecords();

    // Empty when the grid may change the table, else why not (without the
    // component's name): the source's reason, or that the table's text is read
    // in a double-byte code page, which is never written. Empty when closed.
    std::string ReadOnlyReason() const;
    // Empty when a change could be made to the library now, else why not:
    // ReadOnlyReason, then every check the source's changes make of the
    // whole library before they write, made without writing (a lock file of
    // EasyWorship's, validity checks or indexes the change would leave stale,
    // no right to write). Empty when closed.
    std::string ChangeRefusal();
    // What identifies record `row` (in range) as it is now, wherever another
    // program moves it: the source's identity (TableSource::RecordIdentity),
    // or the record's texts where the source has none.
    std::string RecordIdentity(size_t row) const;
    // The identity of record `row` as the grid last showed it, else as it is
    // now: what a change the user makes there belongs to.
    std::string SeenIdentity(size_t row) const;
    // Throws EDatabaseError "<Name()>: <reason>" when ReadOnlyReason gives
    // one; the grid asks before it announces a change.
    void CheckWritable() const;
    // Changes through the source (TableSource.h says what each promises).
    // The column and row are checked first, then whether the source takes
    // changes at all (CheckWritable). `value` (the grid's text) is stored in
    // CodePage(); a value holding a character the page has no exact form for
    // is refused before anything is written, with EDatabaseError naming the
    // character and the page. Afterwards the position stays on the same row
    // number, moved back when that row is gone, whether the change succeeded
    // or not; a source that cannot show its files again closes the table,
    // and the change's own error, if any, is what is thrown.
    size_t PostFieldText(size_t row, int field, std::u16string_view value);
    void DeleteRecord(size_t row);

protected:
    // Serves `source` from its first record (a closed table without one).
    void Attach(std::unique_ptr<TableSource> source);
    // Keeps what no source can tell any more, since there is none, for the
    // next TakeNotice.
    void KeepNotice(const TableNotice& notice);

private:
    void CheckField(int field) const;
    void CheckRow(size_t row) const;
    // After a change, successful or not: keeps the position in range, or
    // closes the table when the source lost its files.
    void FollowChange();
    // After the source read its files again: keeps the position in range.
    void FollowReload();
    std::string ShownIdentity(size_t row) const;
    // Reads one value for the grid and remembers the record it showed.
    template <typename Read>
    std::string ShowRecord(size_t row, int field, Read read);

    std::string name_;
    std::unique_ptr<TableSource> source_;
    size_t current_ = 0;
    bool eof_ = true;
    int passes_ = 0;
    int codePage_ = 1252;
    std::optional<int> declaredCodePage_;            // known once read, until another source comes
    std::unordered_map<size_t, std::string> shown_;  // row -> its identity when the grid showed it
    TableNotice untold_;                             // kept by KeepNotice
};
