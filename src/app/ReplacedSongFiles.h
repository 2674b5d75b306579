// A run's song writer that loses nothing it replaces. A church may have
// edited its songs in the reading program since the last conversion; running
// the conversion again must not wipe those edits without a word. So a song
// file whose bytes differ from the song's is first copied, flushed to the
// disk, into one folder of the run:
//
//   <documents>/Tessaline/Backups/<YYYY-MM-DD HH.MM.SS> replaced song files/
//
// beside the library's backups and named by the same rule (" (2)", " (3)",
// ... when the name is taken), made only when the first such file appears.
// A file that holds the song's bytes already is left as it is: not written
// again, so a second run is quick and a read-only file of the same bytes
// does not stop it.
#pragma once

#include "song/CreateSngUnit.h"

#include <string>

class ReplacedSongFiles : public SongFileWriter {
public:
    // Replaces the file at `path` with `bytes` as said above. When the file
    // there differs and no copy of it can be made (no documents folder, a
    // folder that cannot be made, a full disk, a file that cannot be read),
    // the file is left as it is and EInOutError says so and why.
    void Write(Env& env, const std::string& path, const std::string& bytes) override;

    // The copy of the file the last Write replaced; empty when it made none.
    const std::string& LastCopy() const { return lastCopy_; }
    // Whether the last Write found the bytes there already and wrote nothing.
    bool LastUnchanged() const { return lastUnchanged_; }

private:
    std::string MakeFolder(Env& env, const std::string& path);

    std::string folder_;  // the run's folder of copies, once made
    std::string lastCopy_;
    bool lastUnchanged_ = false;
};
