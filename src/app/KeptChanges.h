// Grid changes kept by the program instead of written to the library, for a
// library that cannot be changed safely (EasyWorship 6/7, a 2009 table with
// validity checks, indexes or a search table beside it, EasyWorship running,
// no right to write...). EasyWorship's files stay as they are; the window's
// runs put the changes into the song files, until the window closes or opens
// another library.
//
// A change belongs to the record the user saw, by its identity
// (SongTable::SeenIdentity), never to a row number: EasyWorship may add or
// delete songs meanwhile. A record whose identity no longer occurs in the
// table was changed or deleted since, and its kept change is not applied.
#pragma once

#include <cstddef>
#include <map>
#include <string>

class KeptChanges {
public:
    // One column's value, changed in the grid. Texts are UTF-8.
    struct Edit {
        std::string was;  // what the library holds
        std::string now;  // what the song files get
    };
    // What the user changed of one record.
    struct Change {
        std::string title;                  // as the grid showed it when the change was made
        std::map<std::string, Edit> edits;  // by table column (kTitleColumn, ...)
        bool deleted = false;
    };

    // Why the library is not written: empty while the grid's changes go to
    // the library itself, else the reason its write path gives.
    const std::string& Reason() const { return reason_; }
    bool Keeping() const { return !reason_.empty(); }

    // A library was opened: its changes go to it when `reason` is empty,
    // else they are kept. Whatever was kept for the library before is gone.
    void Restart(std::string reason);
    // The library turned out not to take changes after all (EasyWorship has
    // opened it since): changes are kept from now on, for `reason`.
    void StartKeeping(std::string reason) { reason_ = std::move(reason); }

    // Keeps `now` for column `column` of the record `identity`; a value back
    // to what the library holds is no edit any more.
    void Edit(const std::string& identity, const std::string& title, const std::string& column, const std::string& was,
              const std::string& now);
    // Keeps the deletion of the record `identity`: runs leave it out.
    void Delete(const std::string& identity, const std::string& title);

    bool Empty() const { return changes_.empty(); }
    // The kept change of record `identity`, or null.
    const Change* Find(const std::string& identity) const;
    bool AnyDeleted() const { return deleted_ > 0; }
    // Every kept change, by identity.
    const std::map<std::string, Change>& All() const { return changes_; }

    // Whether the user has already been told that changes are kept.
    bool Told() const { return told_; }
    void SetTold() { told_ = true; }

    // The changes made since the last run that finished: in no song files yet.
    size_t Unwritten() const { return unwritten_; }
    // A run finished: every change kept so far is in its song files (or its
    // report says why not).
    void RunFinished() { unwritten_ = 0; }

private:
    std::string reason_;
    std::map<std::string, Change> changes_;
    size_t deleted_ = 0;
    size_t unwritten_ = 0;
    bool told_ = false;
};

// The texts both windows show of kept changes.
// The information box at a library's first kept change: that EasyWorship's
// library stays as it is and why (`reason`, the write path's), that the change
// goes into the song files of this window's runs, and that it is forgotten
// when the window closes.
std::string KeptChangesNotice(const std::string& reason);
// The tip of a cell whose value is kept: "Changed for the song files only;
// EasyWorship keeps: <was>".
std::string KeptCellTip(const std::string& was);
// Asked before the window closes or opens another library while `unwritten`
// changes are in no song files: "N changes are not in any song files yet.
// Close anyway?"
std::string UnwrittenChangesQuestion(size_t unwritten);
