/*
 * Finds song libraries by turning the search places into a list of distinct places and looking at
 * each on a detached thread of its own with a Walk. Each thread puts its finds into a shared
 * Outcome, and the caller waits for them until one common deadline. A place whose thread has not
 * finished by then is reported as a library entry marked not answering, with the place's folder as
 * its path. The candidates from all places are then paired as Program Files and VirtualStore
 * twins, kept once per table path, and sorted by NewerFirst.
 */
#include "library/LibraryFinder.h"

#include "library/EasyWorshipFolders.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/ParadoxTable.h"
#include "library/paradox/RollbackJournal.h"
#include "library/sqlite/SqliteSongLibrary.h"
#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace {

// A library as one place found it, with what pairs a Program Files copy with
// its VirtualStore twin: the drive and the Program Files folder's name.
struct Candidate {
    FoundLibrary library;
    // Built as "<drive>|<lowercased Program Files name>". For example, "/mnt/c|program files
    // (x86)" comes both from the drive's own Program Files (x86) and from any user's VirtualStore
    // on that drive, so the two copies pair.
    std::string twinKey;  // empty: no twin possible (a profile's library)
    // A pair needs one candidate on each side, so two Program Files copies with the same key never
    // mark each other.
    bool inVirtualStore = false;
};

// The names of Program Files on a Windows drive and in a VirtualStore: the
// native folder and, on 64-bit Windows, the one of 32-bit programs.
constexpr std::string_view kProgramFilesNames[] = {"Program Files", "Program Files (x86)"};

// The kind chooses which Walk method looks below `folder`.
struct Place {
    enum class Kind { ProgramFiles, PublicDocuments, VirtualStore, Drive } kind;
    std::string folder;
};

// Only ASCII letters are lowered, so that twin keys match whatever the case of the folder names;
// other bytes pass unchanged.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// When the library last changed: the newest of its table's and its
// companions' times, since a lyric edit may touch only the lyrics' file.
std::optional<int64_t> NewestChange(Env& env, const std::string& table,
                                    std::initializer_list<std::string_view> companions)
{
    // When the table's own time is unknown, the first companion found supplies it through
    // value_or. For example, a table at 100 and a SongWords.db at 150 give 150.
    std::optional<int64_t> newest = env.LastChange(table);
    for (std::string_view name : companions) {
        try {
            if (const auto path = FindSibling(env, table, name))
                if (const auto time = env.LastChange(*path)) newest = std::max(newest.value_or(*time), *time);
        } catch (const std::exception&) {
            // A companion named twice in different case: the table's own time stands.
        }
    }
    return newest;
}

// Counts a library's songs from its files, as --list would, but without the
// journal recovery and the lock that opening it for a run takes.
FoundLibrary Inspect(Env& env, const std::string& table, const std::string& profile)
{
    FoundLibrary found;
    found.path = table;
    found.profile = profile;
    // The kind comes from the file's signature, never its name, as SongLibrary's opening also
    // does.
    const bool sqlite = sqlite::HasSqliteSignature(env, table);
    found.kind = sqlite ? LibraryKind::EasyWorship6 : LibraryKind::EasyWorship2009;
    try {
        if (sqlite) {
            found.songs = sqlite::SqliteSongLibrary(env, table).RecordCount();
        } else {
            // Only the journal's presence is noted; nothing is rolled back here.
            found.unfinishedChange = env.Exists(paradox::JournalPathFor(table));
            paradox::ParadoxTable reader(paradox::OpenFileSource(env, table), [] { return nullptr; });
            found.songs = reader.RecordCount();
        }
    } catch (const std::exception& error) {
        // An unreadable library is still listed, with no song count and the reason in `error`.
        found.error = error.what();
    }
    // The time is taken even when reading failed, so a broken library still sorts by its age.
    found.lastChange = sqlite ? NewestChange(env, table, {"SongWords.db", "Songs.db-wal", "SongWords.db-wal"})
                              : NewestChange(env, table, {"Songs.MB"});
    return found;
}

// Collects a single place's candidates in found_. Look moves them out, so each Walk serves one
// Look.
class Walk {
public:
    explicit Walk(Env& env) : env_(env) {}

    std::vector<Candidate> Look(const Place& place)
    {
        switch (place.kind) {
        // For example, a system folder "C:\Program Files (x86)" gets the key "|program files
        // (x86)". A system VirtualStore gets the same key, since it passes an empty drive.
        case Place::Kind::ProgramFiles: Classic(place.folder, "|" + Lower(FileNameOfPath(place.folder)), false); break;
        case Place::Kind::PublicDocuments: Profiles(place.folder); break;
        case Place::Kind::VirtualStore: VirtualStore(place.folder, ""); break;
        case Place::Kind::Drive: Drive(place.folder); break;
        }
        return std::move(found_);
    }

private:
    void Classic(const std::string& programFiles, const std::string& twinKey, bool inVirtualStore)
    {
        if (const auto data = FolderBelow(env_, programFiles, kClassicDataFolder))
            if (const auto table = SongTableIn(env_, *data))
                found_.push_back({Inspect(env_, *table, ""), twinKey, inVirtualStore});
    }

    // Children returns every case spelling, so on a case-sensitive disk both "EasyWorship" and
    // "Easyworship" are walked.
    void Profiles(const std::string& publicDocuments)
    {
        for (const std::string& softouch : Children(env_, publicDocuments, "Softouch"))
            for (const std::string& easyWorship : Children(env_, softouch, "EasyWorship"))
                for (const std::string& profile : Subfolders(env_, easyWorship)) Profile(profile);
    }

    void Profile(const std::string& profile)
    {
        for (const std::string& data : LibraryFoldersOfProfile(env_, profile))
            if (const auto table = SongTableIn(env_, data))
                found_.push_back({Inspect(env_, *table, FileNameOfPath(profile)), "", false});
    }

    // `drive` is empty for a system VirtualStore place and the drive root for one found on a
    // drive; it is part of the twin key.
    void VirtualStore(const std::string& store, const std::string& drive)
    {
        for (std::string_view name : kProgramFilesNames)
            for (const std::string& programFiles : Children(env_, store, name))
                Classic(programFiles, drive + "|" + Lower(std::string(name)), true);
    }

    void Drive(const std::string& root)
    {
        for (std::string_view name : kProgramFilesNames)
            for (const std::string& programFiles : Children(env_, root, name))
                Classic(programFiles, root + "|" + Lower(std::string(name)), false);
        // Both the shared Public documents and each other user's VirtualStore are looked for below
        // every spelling of "Users".
        for (const std::string& users : Children(env_, root, "Users")) {
            for (const std::string& user : Subfolders(env_, users)) {
                // The Public folder holds the shared documents, so `continue` skips its
                // VirtualStore lookup.
                if (SameIgnoringAsciiCase(FileNameOfPath(user), "Public")) {
                    for (const std::string& documents : Children(env_, user, "Documents")) Profiles(documents);
                    continue;
                }
                if (const auto store = FolderBelow(env_, user, kVirtualStoreBelowUser)) VirtualStore(*store, root);
            }
        }
    }

    Env& env_;
    std::vector<Candidate> found_;
};

// What the threads share with the caller; it outlives a caller who stopped
// waiting.
struct Outcome {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::optional<std::vector<Candidate>>> byPlace;
    size_t left = 0;
};

// The same folder given twice, even under two kinds, is looked at once, under the first kind in
// the order below; empty folders are dropped.
std::vector<Place> PlacesOf(const SearchPlaces& places)
{
    std::vector<Place> all;
    std::set<std::string> seen;
    const auto add = [&](Place::Kind kind, const std::vector<std::string>& folders) {
        for (const std::string& folder : folders)
            if (!folder.empty() && seen.insert(folder).second) all.push_back({kind, folder});
    };
    add(Place::Kind::ProgramFiles, places.programFiles);
    add(Place::Kind::PublicDocuments, places.publicDocuments);
    add(Place::Kind::VirtualStore, places.virtualStores);
    add(Place::Kind::Drive, places.windowsDrives);
    return all;
}

std::vector<Candidate> LookSafely(Env& env, const Place& place)
{
    try {
        // No exception may leave a thread's function, since that would call std::terminate.
        return Walk(env).Look(place);
    } catch (const std::exception&) {
        return {};  // a place that cannot be looked at holds nothing to show
    }
}

// Marks each Program Files library that has a VirtualStore twin, and the twin.
void MarkTwins(std::vector<Candidate>& candidates)
{
    // Both members of a pair are marked as the outer loop reaches each one. Candidates without a
    // partner keep LibraryCopy::Only.
    for (Candidate& a : candidates) {
        if (a.twinKey.empty()) continue;
        for (const Candidate& b : candidates) {
            if (&a == &b || b.twinKey != a.twinKey || b.inVirtualStore == a.inVirtualStore) continue;
            a.library.copy = a.inVirtualStore ? LibraryCopy::VirtualStore : LibraryCopy::FromInstallation;
        }
    }
}

bool NewerFirst(const FoundLibrary& a, const FoundLibrary& b)
{
    // Places that did not answer go last; between two such entries the next rules decide.
    if (a.notAnswering != b.notAnswering) return b.notAnswering;
    // Known times come before unknown ones; then the newest time comes first, and ties fall back
    // to the path so the order does not vary between runs.
    if (a.lastChange.has_value() != b.lastChange.has_value()) return a.lastChange.has_value();
    if (a.lastChange != b.lastChange) return *a.lastChange > *b.lastChange;
    return a.path < b.path;
}

}  // namespace

SearchPlaces SearchPlacesOfThisComputer(Env& env)
{
    SearchPlaces places;
    try {
        // Folders() may throw, and then the places gathered so far are returned.
        const SystemFolders system = env.Folders();
        places.programFiles = system.programFiles;
        if (!system.publicDocuments.empty()) places.publicDocuments.push_back(system.publicDocuments);
        if (!system.virtualStore.empty()) places.virtualStores.push_back(system.virtualStore);
        // Program Files means Windows itself; elsewhere Windows' drives are
        // those of Wine and those mounted.
        if (places.programFiles.empty()) places.windowsDrives = WindowsDrivesOnThisComputer(env, system);
    } catch (const std::exception&) {
        // What was gathered stands.
    }
    return places;
}

std::vector<FoundLibrary> FindLibraries(Env& env, const SearchPlaces& searchPlaces, std::chrono::milliseconds limit)
{
    std::vector<Candidate> candidates;
    std::vector<FoundLibrary> silent;
    try {
        const std::vector<Place> places = PlacesOf(searchPlaces);
        // Shared with the detached threads, which may outlive this call.
        auto outcome = std::make_shared<Outcome>();
        outcome->byPlace.resize(places.size());
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (size_t i = 0; i < places.size(); ++i) {
            {
                std::lock_guard<std::mutex> lock(outcome->mutex);
                // Each count is raised before its thread starts, so the wait cannot see zero while
                // a thread is still to come.
                ++outcome->left;
            }
            // The place is copied into the thread, because `places` dies when this function
            // returns. `env` is taken by reference, which is why it must live as long as the
            // program.
            std::thread([outcome, i, place = places[i], &env] {
                std::vector<Candidate> found = LookSafely(env, place);
                std::lock_guard<std::mutex> lock(outcome->mutex);
                outcome->byPlace[i] = std::move(found);
                --outcome->left;
                outcome->changed.notify_all();
            }).detach();
        }
        std::unique_lock<std::mutex> lock(outcome->mutex);
        // The deadline is one for all places, not one each. The lock stays held while the slots
        // are read, so a thread finishing now waits and cannot change them.
        outcome->changed.wait_until(lock, deadline, [&] { return outcome->left == 0; });
        for (size_t i = 0; i < places.size(); ++i) {
            // An empty slot means the thread had not finished. For example, with three places and
            // one hung mount, two places give candidates and one silent entry.
            if (outcome->byPlace[i]) {
                candidates.insert(candidates.end(), outcome->byPlace[i]->begin(), outcome->byPlace[i]->end());
            } else {
                FoundLibrary place;
                place.path = places[i].folder;
                place.notAnswering = true;
                silent.push_back(place);
            }
        }
    } catch (const std::exception&) {
        // No thread could be started: what the others found stands.
    }
    // Twins are marked before duplicates are dropped, so that every copy is seen in pairing.
    MarkTwins(candidates);
    std::vector<FoundLibrary> found;
    std::set<std::string> seen;
    // The first candidate of a path is kept, in place order. Silent entries are added after this
    // without that check.
    for (Candidate& candidate : candidates)
        if (seen.insert(candidate.library.path).second) found.push_back(std::move(candidate.library));
    found.insert(found.end(), silent.begin(), silent.end());
    std::sort(found.begin(), found.end(), NewerFirst);
    return found;
}

const char* LibraryKindName(LibraryKind kind)
{
    return kind == LibraryKind::EasyWorship6 ? "EasyWorship 6/7" : "EasyWorship 2009 or earlier";
}

std::string LibraryRemark(const FoundLibrary& library)
{
    // The remarks are joined in this order with "; ". For example, a library that did not answer
    // and has an error gives "not answering; <error>".
    std::vector<std::string> remarks;
    if (library.notAnswering) remarks.push_back("not answering");
    if (library.copy == LibraryCopy::VirtualStore)
        remarks.push_back("the copy Windows redirected EasyWorship's writes to");
    if (library.copy == LibraryCopy::FromInstallation) remarks.push_back("possibly the copy from installation");
    if (library.unfinishedChange) remarks.push_back("unfinished change: open it to repair");
    if (!library.error.empty()) remarks.push_back(library.error);
    std::string text;
    for (const std::string& remark : remarks) text += (text.empty() ? "" : "; ") + remark;
    return text;
}

std::string WhereLibrariesAreKept()
{
    return "EasyWorship 2009 keeps its songs in <public documents>\\Softouch\\EasyWorship\\<profile>\\Databases\\Data, "
           "EasyWorship 6 and 7 in <public documents>\\Softouch\\Easyworship\\<profile>\\v6.1\\Databases\\Data, "
           "EasyWorship 2007 and earlier in <Program Files>\\Softouch\\EasyWorship\\Data or the user's VirtualStore "
           "copy of it; on Linux, inside Wine prefixes and on mounted Windows drives. \"tessaline-convert --find\" "
           "lists the libraries found there";
}
