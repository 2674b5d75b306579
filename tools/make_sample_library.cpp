// Makes the bundled sample library (samples/Songs.DB and Songs.MB) from its
// text form, samples/library.txt.
//   make_sample_library samples/library.txt samples/Songs.DB
#include "support/EasyWorshipSongs.h"
#include "text/CodePage.h"

#include <fstream>
#include <iostream>

namespace {

constexpr int kSampleCodePage = 1252;

struct Entry {
    sample::Song song;
    // How the collected lines become the words: "rtf" (the default), "plain" or "empty". Any other
    // value stops the run.
    std::string format = "rtf";
    std::vector<std::string> lines;
};

std::string Ansi(const std::string& utf8) { return Utf8ToAnsi(utf8, kSampleCodePage); }

// Matches "key: " only at the very start of the line, because rfind from position 0 is a prefix
// test. "Author:x" without the space is no field, so it becomes a words line.
bool TakeField(const std::string& line, const std::string& key, std::string& value)
{
    if (line.rfind(key + ": ", 0) != 0) return false;
    value = line.substr(key.size() + 2);
    return true;
}

std::vector<Entry> ReadLibrary(std::istream& in)
{
    std::vector<Entry> entries;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("== ", 0) == 0) {
            entries.emplace_back();
            entries.back().song.title = Ansi(line.substr(3));
            continue;
        }
        // Lines before the first "== " title and lines starting with # are skipped.
        if (entries.empty() || (line.rfind("#", 0) == 0)) continue;
        Entry& e = entries.back();
        std::string value;
        if (TakeField(line, "Author", value))
            e.song.author = Ansi(value);
        else if (TakeField(line, "Copyright", value))
            e.song.copyright = Ansi(value);
        else if (TakeField(line, "Words", value))
            e.format = value;
        else
            e.lines.push_back(Ansi(line));
    }
    for (Entry& e : entries) {
        while (!e.lines.empty() && e.lines.back().empty()) e.lines.pop_back();
        if (e.format == "rtf") {
            e.song.words = sample::EasyWorshipRichText(e.lines);
        } else if (e.format == "plain") {
            // Plain words get a CRLF after each line, the last one included.
            for (const std::string& l : e.lines) e.song.words += l + "\r\n";
        } else if (e.format != "empty") {
            throw std::runtime_error("unknown Words format: " + e.format);
        }
    }
    return entries;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: make_sample_library LIBRARY_TXT SONGS_DB\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        std::vector<sample::Song> songs;
        for (Entry& e : ReadLibrary(in)) songs.push_back(std::move(e.song));
        sample::WriteEasyWorshipTable(argv[2], songs);
        std::cout << songs.size() << " songs written to " << argv[2] << '\n';
    } catch (const std::exception& e) {
        std::cerr << "make_sample_library: " << e.what() << '\n';
        // An unreadable input or an unknown format exits with 1, while a wrong argument count
        // exits with 2.
        return 1;
    }
    return 0;
}
