/*
 * Implements the kept-changes store and its window texts: Restart clears everything for a newly
 * opened library, Edit and Delete record changes per record identity in one map while counting
 * unwritten changes, and Find looks one up.
 */
#include "app/KeptChanges.h"

#include <utility>

void KeptChanges::Restart(std::string reason)
{
    reason_ = std::move(reason);
    changes_.clear();
    deleted_ = 0;
    unwritten_ = 0;
    told_ = false;
}

void KeptChanges::Edit(const std::string& identity, const std::string& title, const std::string& column,
                       const std::string& was, const std::string& now)
{
    // operator[] makes an empty Change for a new identity; the title is kept from the first change
    // only.
    Change& change = changes_[identity];
    if (change.title.empty()) change.title = title;
    if (now == was)
        change.edits.erase(column);
    else
        change.edits[column] = {was, now};
    // An edit set back to the library's value drops the whole entry unless the record is deleted,
    // yet it still counts as unwritten.
    if (change.edits.empty() && !change.deleted) changes_.erase(identity);
    ++unwritten_;
}

void KeptChanges::Delete(const std::string& identity, const std::string& title)
{
    Change& change = changes_[identity];
    if (change.title.empty()) change.title = title;
    // Counts each record once, so deleting it twice leaves deleted_ at one.
    if (!change.deleted) ++deleted_;
    change.deleted = true;
    ++unwritten_;
}

const KeptChanges::Change* KeptChanges::Find(const std::string& identity) const
{
    const auto it = changes_.find(identity);
    return it == changes_.end() ? nullptr : &it->second;
}

std::string KeptChangesNotice(const std::string& reason)
{
    // A reason ending in "." gets no second period; "locked" becomes "locked.".
    const bool ended = !reason.empty() && reason.back() == '.';
    return "EasyWorship's library stays as it is. It cannot be changed safely here:\n" + reason + (ended ? "" : ".") +
           "\n\nYour change goes into the song files that \"Create SNG Files!\" writes from this window.\n\n"
           "It is forgotten when the window closes or another library is opened.";
}

std::string KeptCellTip(const std::string& was) { return "Changed for the song files only; EasyWorship keeps: " + was; }

std::string UnwrittenChangesQuestion(size_t unwritten)
{
    return std::to_string(unwritten) + (unwritten == 1 ? " change is" : " changes are") +
           " not in any song files yet. Close anyway?";
}
