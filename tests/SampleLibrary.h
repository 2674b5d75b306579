// A copy of the bundled sample library, for tests that change it or must
// know that nothing else does: the song table with its memo file and primary
// index.
#pragma once

#include "TempFolder.h"

#include <filesystem>
#include <string>

// Copies the library from `samples` (the repository's samples folder, as the
// test program knows it) into `folder`, made when missing. Returns the path
// of the copy's song table.
inline std::string CopySampleLibrary(const std::string& samples, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    for (const char* name : {"Songs.DB", "Songs.MB", "Songs.PX"})
        std::filesystem::copy_file(FsPath(samples + "/" + name), folder / name);
    return Utf8Text(folder / "Songs.DB");
}
