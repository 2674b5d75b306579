#include "platform/sqlite/SqliteSongLibrary.h"

#include "platform/CodePage.h"
#include "platform/Env.h"
#include "platform/SongTable.h"
#include "platform/SysUtils.h"

#include <array>

namespace sqlite {
namespace {

// The first 16 bytes of every SQLite database file.
constexpr std::string_view kSignature{"SQLite format 3\0", 16};

constexpr const char* kWordsFileName = "SongWords.db";

// Positions 0 to 3 follow the order of fields_ set in the constructor; Text switches on them.
enum Column : size_t { kTitle, kAuthor, kCopyright, kWords };

std::string ToAnsi(std::string_view utf8) { return Utf8ToAnsi(utf8); }

}  // namespace

bool HasSqliteSignature(const std::string& path)
{
    std::array<char, kSignature.size()> head{};
    try {
        // A file shorter than 16 bytes, or one that cannot be opened or read, gives false.
        if (DefaultEnv().OpenReadable(path)->ReadAt(0, head.data(), head.size()) != head.size()) return false;
    } catch (const ESystemError&) {
        return false;
    }
    return std::string_view(head.data(), head.size()) == kSignature;
}

SqliteSongLibrary::SqliteSongLibrary(const std::string& path)
{
    const Database songs(path);
    if (!songs.HasTable("song"))
        throw EDatabaseError(path + ": Not an EasyWorship song library (it has no table \"song\")");

    const auto wordsPath = FindSibling(DefaultEnv(), path, kWordsFileName);
    if (!wordsPath)
        throw EDatabaseError(path + ": The lyrics database " + kWordsFileName +
                             " of this EasyWorship library is missing from its folder");
    words_ = std::make_unique<Database>(*wordsPath);
    if (!words_->HasTable("word"))
        throw EDatabaseError(*wordsPath + ": Not an EasyWorship lyrics database (it has no table \"word\")");
    // The first row wins should a song have several: EasyWorship keeps one.
    wordsQuery_ = std::make_unique<Statement>(*words_, "SELECT words FROM word WHERE song_id = ?1 ORDER BY rowid LIMIT 1");

    // Ordering by rowid makes row n the n-th song by rowid on every load.
    Statement all(songs, "SELECT rowid, title, author, copyright FROM song ORDER BY rowid");
    while (all.Step())
        songs_.push_back({all.Int64(0), ToAnsi(all.Bytes(1)), ToAnsi(all.Bytes(2)), ToAnsi(all.Bytes(3))});

    // No declared sizes: SQLite's text has no length limit.
    fields_ = {{kTitleColumn, 0}, {kAuthorColumn, 0}, {kCopyrightColumn, 0}, {kWordsColumn, 0}};
}

SqliteSongLibrary::~SqliteSongLibrary() = default;

std::string SqliteSongLibrary::Text(size_t row, size_t field) const
{
    // A row past the end throws std::out_of_range.
    const Song& song = songs_.at(row);
    switch (field) {
    case kTitle: return song.title;
    case kAuthor: return song.author;
    case kCopyright: return song.copyright;
    // Every field past kCopyright, not just kWords, returns the lyrics.
    default: return Words(song.id);
    }
}

std::string SqliteSongLibrary::Words(int64_t songId) const
{
    Statement& query = *wordsQuery_;
    // The statement is reset before binding, so a read left unfinished by an earlier call cannot
    // get in the way.
    query.Reset();
    query.BindInt64(1, songId);
    // A song with no row in the word table gets empty lyrics.
    std::string words = query.Step() ? ToAnsi(query.Bytes(0)) : std::string();
    query.Reset();  // ends the read, so EasyWorship is never kept from writing
    return words;
}

std::string SqliteSongLibrary::ReadOnlyReason() const
{
    return "Cannot change an EasyWorship 6 or 7 library: EasyWorship keeps search indexes and references "
           "for its songs that this tool does not maintain. Make the change in EasyWorship";
}

}  // namespace sqlite
