// The song writer: one song in memory, brought into slide form and written as
// a Lumacant ".sng" file.
//
// A song's text is ANSI bytes of its code page (TSimpleSNG::CodePage), or
// UTF-8 when its Encoding says so (a song the code page cannot hold), and
// goes to the file byte for byte. Folder and path texts are native paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Env;

class RunFileNames;

// What puts a song's bytes into its file. A run hands in its own, which
// keeps a copy of a file it replaces; without one the file is replaced
// (Env::ReplaceFileContents).
class SongFileWriter {
public:
    virtual ~SongFileWriter() = default;
    virtual void Write(Env& env, const std::string& path, const std::string& bytes) = 0;
};

// One song while it is converted: created, filled, tidied, saved, dropped.
class TSimpleSNG {
public:
    // The encoding of Header and Lines, and so of the file.
    enum class TextEncoding {
        Ansi,  // CodePage, no byte-order mark: what every Lumacant reads
        Utf8,  // UTF-8 after a byte-order mark, for text the code page cannot hold
    };

    std::vector<std::string> Header;  // "key=value" lines, in insertion order
    std::vector<std::string> Lines;   // the song text, one entry per line
    TextEncoding Encoding = TextEncoding::Ansi;
    // The ANSI code page of an Ansi song's text: the run's (ImportOptions).
    int CodePage = 1252;

    // Keeps at most one line per key (keys match without regard to case):
    // a non-empty value replaces the key's line in place or is appended; an
    // empty value removes the key's line. A value stays on its line: each
    // line end in it (CR LF, lone CR, lone LF and the others
    // text/ControlCharacters.h names) becomes one space, so the title a file
    // is named after has those spaces too; the control characters that rule
    // drops are dropped, and the value ends at its first NUL; a value left
    // empty then removes the line. Set Encoding first: it says how the
    // value's bytes are read.
    void SetHeaderValue(const std::string& key, const std::string& value);

    // The value of the first line whose key matches; empty when none does.
    std::string GetHeaderValue(const std::string& key) const;

    void SetTitle(const std::string& value);         // "#Title"
    void SetOTitle(const std::string& value);        // "#OTitle"
    void SetAuthor(const std::string& value);        // "#Author"
    void SetMelody(const std::string& value);        // "#Melody"
    void SetTranslation(const std::string& value);   // "#Translation"
    void SetNatCopyright(const std::string& value);  // "#NatCopyright"
    void SetCopyright(const std::string& value);     // "#(c)"
    void SetKeywords(const std::string& value);      // "#Keywords"
    void SetKey(const std::string& value);           // "#Key", see ConvertKeyNotation
    void SetBible(const std::string& value);         // "#Bible"
    void SetSongBook(const std::string& value);      // "#SongBook"
    void SetCCLI(const std::string& value);          // "#CCLI"
    void SetQuickFind(const std::string& value);     // "#QuickFind"
    void SetEditor(const std::string& value);        // "#Editor"

    // Replaces Lines with the lines of `text`, cut at CR LF, lone CR and lone
    // LF (LF CR is two breaks) and the other line ends of
    // text/ControlCharacters.h; a final break adds no empty line; the
    // control characters that rule drops are dropped; the text ends at its
    // first NUL. Read in Encoding, so set that first.
    void SetLinesText(const std::string& text);

    // "#Title", else the old spelling "#Titel", which is then moved to a
    // "#Title" line at the end of the header.
    std::string GetTitle();

    // Slide form: no blank lines at either end, no trailing whitespace, every
    // run of blank or "---" lines one "---" separator.
    void Tidy();

    // Writes the song into `folder` (created when missing) under a name made
    // from its title, or from its first line when it has none. Returns the
    // path written; empty, and nothing written, when the song has no lines.
    // The name is MakeSongFileName's, "Unbenannt N" when that is empty. With
    // `runNames`, the name follows that run's letters and code page and gets a
    // number when the run gave it already (see RunFileNames); without, it
    // keeps the basic letters of the code page in force, and a song of the
    // same name as one saved before replaces its file.
    std::string SaveToFolder(const std::string& folder, RunFileNames* runNames = nullptr);
    // The same through `env` (the unit's form goes through the system's).
    std::string SaveToFolder(Env& env, const std::string& folder, RunFileNames* runNames = nullptr,
                             SongFileWriter* writer = nullptr);

    // Writes header, "---" and lines, each ending in CR LF, replacing any file
    // at `path`; a UTF-8 song begins with the byte-order mark. Throws EFCreateError when the file cannot be created.
    void SaveToFile(const std::string& path);
    void SaveToFile(Env& env, const std::string& path, SongFileWriter* writer = nullptr);
    // The bytes SaveToFile writes.
    std::string FileBytes() const;
};

// Makes `folder` and every missing folder above it. Returns false when a
// folder could not be made, with the system's reason for the first that could
// not in `whyNot` when given; throws EInOutError "Unable to create directory"
// for an empty text and for a relative text whose first folder (three or more
// characters) is missing, which could never be made.
bool CreateFolderChain(const std::string& folder);
bool CreateFolderChain(Env& env, const std::string& folder, std::string* whyNot = nullptr);

// CreateFolderChain for the folder a run writes into, which must be there
// before any song is tried: where it cannot be made, throws EInOutError
// 'Unable to create directory "<folder>". <the system's reason>'.
void MakeOutputFolder(Env& env, const std::string& folder);

// A musical key in German or English notation ("Fis-Dur", "a-moll", "Bb") in
// the song file's compact form: note letter, "#" or "b", "m" for minor.
std::string ConvertKeyNotation(const std::string& key, int codePage);

// Which letters a song's file name keeps of its title.
enum class FileNameLetters {
    // ASCII letters and the German umlauts and ß of Windows-1252: what every
    // file system and every Lumacant version accepts.
    Basic,
    // Every letter: of the song's code page for a song written in it
    // (Cyrillic, Greek, Polish, French accents...), of every script for a
    // song written in UTF-8 (SongFileNameFromUtf8), for libraries in other
    // scripts ("Keep All Letters", --keep-letters).
    All,
};

// The file name (without ".sng") that the bytes of a title or first line in
// `codePage` give: only space, digits and the letters `letters` names are
// kept, then the first 50 bytes. Empty when nothing is kept. Punctuation,
// control characters and everything a Windows file name cannot hold
// (\ / : * ? " < > |) never are; trailing spaces are harmless, because ".sng"
// follows.
std::string SongFileNameFromText(const std::string& ansi, FileNameLetters letters, int codePage);

// The file name (UTF-8, without ".sng") that a UTF-8 title or first line gives
// when every letter is kept: the text in normalization form C, so that a
// letter typed decomposed names the same file as the precomposed one; of it
// only the letters (Unicode category L), marks (M), decimal digits (Nd), the
// space, and the zero-width non-joiner and joiner where a letter follows
// them; no space at either end; then as many characters as a reader sees
// (UserPerceivedCharacters, text/Unicode.h: a vowel sign, virama or accent
// stays with its letter) as fit in 50 such characters, 120 UTF-16 units and
// 200 bytes, and no joiner or space at the end of what is left. A title of
// spaces alone gives its spaces. Empty when nothing is kept, or when the
// first character alone is beyond a limit (a letter under hundreds of
// marks). As SongFileNameFromText, it keeps no punctuation and nothing a
// Windows file name cannot hold.
std::string SongFileNameFromUtf8(std::string_view utf8);

// The name a song's file gets from its title (or first line) `text`.
struct SongFileName {
    // UTF-8, as it will stand on disk, without ".sng"; empty when the title
    // keeps nothing (the song is then "Unbenannt N").
    std::string name;
    // The name lost letters of the title that "Keep All Letters" would keep
    // ("Bóg się rodzi" as "Bg sie rodzi").
    bool lostLetters = false;
};

// The name of a song whose title (or first line) is `text`, UTF-8 when `utf8`
// says so, else in `codePage`. A UTF-8 song keeping all letters is named by
// SongFileNameFromUtf8; any other by SongFileNameFromText over its code page
// form (a UTF-8 title in the page's look-alikes), each kept byte the page
// leaves undefined a "_". A title with letters of which the name keeps none is
// named as if all letters were kept, so that a song in another script never
// gets a name without one. A name that keeps all letters has no space at
// either end, unless it is nothing but spaces.
SongFileName MakeSongFileName(const std::string& text, bool utf8, FileNameLetters letters, int codePage);

// The names one run gives its song files in one folder, so that no song of
// the run replaces another. Names are compared as Windows' file systems
// compare them, without regard to case: each character upper-cased by
// FileSystemUpperCase (text/Unicode.h), which approximates Windows' table
// and, where the two differ, takes more names for one than Windows does, never
// fewer. The names Windows reserves for devices (CON, PRN, AUX, NUL, COM1 to
// COM9, LPT1 to LPT9) count as given from the start, so a song called "Con"
// does not vanish into a device there; so do they followed by spaces or dots
// ("Con "), which Windows drops before it looks for a device.
class RunFileNames {
public:
    // Names keep the letters `letters` names, of `codePage` for a song in it.
    RunFileNames(FileNameLetters letters, int codePage);

    FileNameLetters Letters() const { return letters_; }
    int CodePage() const { return codePage_; }

    // The name (UTF-8 as it stands on disk, without ".sng") under which a
    // song whose name is `name` is saved, now given: `name` itself when the
    // run has not given it yet, else `name` followed by " (2)", " (3)"... with
    // the least number not given. The title filter drops brackets, so a
    // numbered name never equals a title's name. `lostLetters`: the name lost
    // letters of the title (or first line) it was made from (see
    // SongFileName::lostLetters and LastLostLetters).
    std::string Give(const std::string& name, bool lostLetters = false);

    // Whether the name Give returned last got a number.
    bool LastGotNumber() const { return lastGotNumber_; }
    // Whether the name Give returned last lost letters of its title: without
    // "Keep All Letters", "Bóg się rodzi" in Windows-1252 gives "Bg sie rodzi".
    bool LastLostLetters() const { return lastLostLetters_; }

private:
    FileNameLetters letters_;
    int codePage_;
    std::unordered_set<std::string> given_;               // upper-cased
    std::unordered_map<std::string, size_t> nextNumber_;  // upper-cased name -> number to try
    bool lastGotNumber_ = false;
    bool lastLostLetters_ = false;
};
