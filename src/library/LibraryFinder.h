// Finding EasyWorship's song libraries on this computer, so that a user need
// not know where each version of EasyWorship keeps its songs:
//
//   EasyWorship 2009   <public documents>\Softouch\EasyWorship\<profile>\Databases\Data
//   EasyWorship 6, 7   <public documents>\Softouch\Easyworship\<profile>\v6.1\Databases\Data
//                      (or another "v..." folder of that shape)
//   2007 and earlier   <Program Files>\Softouch\EasyWorship\Data, and its copy in
//                      the user's VirtualStore where Windows redirected the writes
//
// On Linux the same folders are looked for inside Wine prefixes and on
// mounted Windows drives, their names matched without regard to case.
//
// Finding only reads. It looks at these places only, never a whole drive,
// and each place with a time limit: a place that does not answer in time
// (a hung network mount) is reported as such, and the others still are. A
// library's songs are counted from its files without recovering a journal
// and without a lock.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Env;

enum class LibraryKind {
    EasyWorship2009,  // EasyWorship 2009 and earlier: a Paradox table
    EasyWorship6,     // EasyWorship 6 and 7: SQLite
};

// How a copy in Program Files relates to its VirtualStore twin.
enum class LibraryCopy {
    Only,              // no twin
    VirtualStore,      // where Windows redirected EasyWorship's writes: the library in use
    FromInstallation,  // possibly the copy from installation, never written since
};

// Where to look: the system's folders and the Windows drives that the
// machine has (a Wine prefix's drive_c, a mounted drive). Native paths.
struct SearchPlaces {
    std::vector<std::string> programFiles;
    std::vector<std::string> publicDocuments;
    std::vector<std::string> virtualStores;
    // Each is the root of a Windows drive: below it Program Files (x86),
    // Users\Public\Documents and every user's VirtualStore are looked for,
    // whatever the case of their names.
    std::vector<std::string> windowsDrives;
};

struct FoundLibrary {
    // The song table ("Songs.DB", "Songs.db"); for a place that did not
    // answer, the place's folder.
    std::string path;
    LibraryKind kind = LibraryKind::EasyWorship2009;
    std::string profile;                // empty for EasyWorship 2007 and earlier
    std::optional<uint64_t> songs;      // the song table's records; none when unreadable
    std::optional<int64_t> lastChange;  // seconds since 1970 UTC, the newest of its files
    LibraryCopy copy = LibraryCopy::Only;
    bool unfinishedChange = false;  // a journal of this program's lies beside it
    bool notAnswering = false;      // the place did not answer within the limit
    std::string error;              // why it cannot be read; empty when it can
};

// The places of this computer: on Windows its system folders, on Linux the
// Wine prefixes ($WINEPREFIX, ~/.wine, ~/.local/share/wineprefixes/*) and the
// mounted drives (/mnt/*, /media/<user>/*, /run/media/<user>/*).
SearchPlaces SearchPlacesOfThisComputer(Env& env);

inline constexpr std::chrono::milliseconds kPlaceTimeLimit{1000};

// The libraries below `places`, newest change first (those whose time is
// unknown after them, places that did not answer last). Each place is looked
// at on a thread of its own for at most `limit`; a thread that does not
// finish is left to finish alone, so `env` must live as long as the
// program (the system's Env does). Never throws.
std::vector<FoundLibrary> FindLibraries(Env& env, const SearchPlaces& places,
                                        std::chrono::milliseconds limit = kPlaceTimeLimit);

// "EasyWorship 2009 or earlier", "EasyWorship 6/7".
const char* LibraryKindName(LibraryKind kind);
// What the user should know of a found library beyond its kind, count and
// path, in words ("copy from installation?", "unfinished change: open it to
// repair", "not answering", the error); empty when nothing.
std::string LibraryRemark(const FoundLibrary& library);
// The places FindLibraries looks, in words, for a message that found nothing.
std::string WhereLibrariesAreKept();
