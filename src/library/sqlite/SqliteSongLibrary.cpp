#include "library/sqlite/SqliteSongLibrary.h"

#include "compat/SysUtils.h"
#include "library/SongTable.h"
#include "os/Env.h"
#include "text/CodePage.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>

namespace sqlite {
namespace {

// The first 16 bytes of every SQLite database file.
constexpr std::string_view kSignature{"SQLite format 3\0", 16};

constexpr const char* kWordsFileName = "SongWords.db";

enum Column : size_t { kTitle, kAuthor, kCopyright, kWords, kSongNumber };

// A short value (title, author, copyright, song number) ends at its first
// NUL, as a Paradox field's does: every reader after us would end it there.
// Bytes that are no UTF-8 become U+FFFD, as in the lyrics, so that no song
// file marked UTF-8 holds them; `malformed` learns of the column.
std::string ShortValue(std::string value, Column column, unsigned& malformed)
{
    value.resize(std::min(value.find('\0'), value.size()));
    if (ReplaceMalformedUtf8(value)) malformed |= 1u << column;
    return value;
}

}  // namespace

bool HasSqliteSignature(Env& env, const std::string& path)
{
    std::array<char, kSignature.size()> head{};
    try {
        if (env.OpenReadable(path)->ReadAt(0, head.data(), head.size()) != head.size()) return false;
    } catch (const ESystemError&) {
        return false;
    }
    return std::string_view(head.data(), head.size()) == kSignature;
}

SqliteSongLibrary::SqliteSongLibrary(Env& env, const std::string& path)
{
    const Database songs(env, path);
    if (!songs.HasTable("song"))
        throw EDatabaseError(path + ": Not an EasyWorship song library (it has no table \"song\")");

    const auto wordsPath = FindSibling(env, path, kWordsFileName);
    if (!wordsPath)
        throw EDatabaseError(path + ": The lyrics database " + kWordsFileName +
                             " of this EasyWorship library is missing from its folder");
    words_ = std::make_unique<Database>(env, *wordsPath);
    if (!words_->HasTable("word"))
        throw EDatabaseError(*wordsPath + ": Not an EasyWorship lyrics database (it has no table \"word\")");
    wordsQuery_ = std::make_unique<Statement>(*words_, "SELECT song_id, words FROM word WHERE rowid = ?1");
    // In rowid order, the first row wins should a song have several:
    // EasyWorship keeps one. Only integer ids can equal a song's rowid.
    lyricsPlaces_ =
        std::make_unique<Statement>(*words_,
                                    "SELECT song_id, rowid FROM word WHERE typeof(song_id) = 'integer' ORDER BY rowid");
    dataVersion_ = std::make_unique<Statement>(*words_, "PRAGMA data_version");

    // Libraries made before EasyWorship kept song numbers lack the column;
    // they serve no "Song Number" rather than an empty one.
    const bool songNumbers = songs.HasColumn("song", "reference_number");
    Statement all(songs, songNumbers
                             ? "SELECT rowid, title, author, copyright, reference_number FROM song ORDER BY rowid"
                             : "SELECT rowid, title, author, copyright FROM song ORDER BY rowid");
    while (all.Step()) {
        Song& song = songs_.emplace_back();
        song.id = all.Int64(0);
        song.title = ShortValue(all.Text(1), kTitle, song.malformed);
        song.author = ShortValue(all.Text(2), kAuthor, song.malformed);
        song.copyright = ShortValue(all.Text(3), kCopyright, song.malformed);
        if (songNumbers) song.songNumber = ShortValue(all.Text(4), kSongNumber, song.malformed);
    }

    // No declared sizes: SQLite's text has no length limit.
    fields_ = {{kTitleColumn, 0}, {kAuthorColumn, 0}, {kCopyrightColumn, 0}, {kWordsColumn, 0}};
    if (songNumbers) fields_.push_back({kSongNumberColumn, 0});
}

SqliteSongLibrary::~SqliteSongLibrary() = default;

std::string SqliteSongLibrary::Text(size_t row, size_t field) const
{
    return Utf8ToAnsi(UnicodeText(row, field), CodePage());
}

std::string SqliteSongLibrary::UnicodeText(size_t row, size_t field) const
{
    const Song& song = songs_.at(row);
    switch (field) {
    case kTitle: return song.title;
    case kAuthor: return song.author;
    case kCopyright: return song.copyright;
    case kSongNumber: return song.songNumber;
    default: return Words(row);
    }
}

bool SqliteSongLibrary::LostCharacters(size_t row, size_t field) const
{
    return field != kWords && (songs_.at(row).malformed & (1u << field)) != 0;
}

bool SqliteSongLibrary::LyricsChanged() const
{
    Statement& query = *dataVersion_;
    query.Reset();
    const int64_t version = query.Step() ? query.Int64(0) : 0;
    query.Reset();
    const bool changed = version != lastDataVersion_;
    lastDataVersion_ = version;
    return changed;
}

void SqliteSongLibrary::MapLyrics() const
{
    wordRows_.assign(songs_.size(), std::nullopt);
    Statement& query = *lyricsPlaces_;
    query.Reset();
    while (query.Step()) {
        const int64_t songId = query.Int64(0);
        const auto song =
            std::lower_bound(songs_.begin(), songs_.end(), songId, [](const Song& s, int64_t id) { return s.id < id; });
        if (song == songs_.end() || song->id != songId) continue;
        auto& wordRow = wordRows_[static_cast<size_t>(song - songs_.begin())];
        if (!wordRow) wordRow = query.Int64(1);
    }
    query.Reset();  // ends the read, so EasyWorship is never kept from writing
    mapped_ = true;
}

std::string SqliteSongLibrary::Words(size_t row) const
{
    if (LyricsChanged() || !mapped_) MapLyrics();
    // A row id found before another program's change may since name another
    // song's row: then the map is made again, once.
    for (bool remapped = false;; remapped = true) {
        const std::optional<int64_t> wordRow = wordRows_[row];
        if (!wordRow) return {};
        Statement& query = *wordsQuery_;
        query.Reset();
        query.BindInt64(1, *wordRow);
        const bool found = query.Step() && query.Int64(0) == songs_[row].id;
        std::string words = found ? query.Text(1) : std::string();
        query.Reset();  // ends the read, so EasyWorship is never kept from writing
        if (found || remapped) return words;
        MapLyrics();
    }
}

std::string SqliteSongLibrary::RecordIdentity(size_t row) const
{
    const Song& song = songs_[row];
    // The id tells songs apart; the texts tell a song EasyWorship changed.
    return std::to_string(song.id) + '\x1f' + song.title + '\x1f' + song.author + '\x1f' + song.copyright + '\x1f' +
           song.songNumber;
}

std::string SqliteSongLibrary::ReadOnlyReason() const
{
    return "Cannot change an EasyWorship 6 or 7 library: EasyWorship keeps search indexes and references "
           "for its songs that this tool does not maintain. Make the change in EasyWorship";
}

}  // namespace sqlite
