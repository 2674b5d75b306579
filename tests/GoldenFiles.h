// Compares a folder of written song files with the golden files checked by
// hand: the same names, and byte for byte the same contents.
#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The names in UTF-8, sorted. (On Windows a narrow path string is in the ANSI
// code page, which lacks most letters; the names go through UTF-8 instead.)
inline std::vector<std::string> SortedFileNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::u8string name = entry.path().filename().u8string();
        names.emplace_back(name.begin(), name.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string ReadFileBytesAt(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void ExpectSameFiles(const std::filesystem::path& folder, const std::filesystem::path& golden)
{
    const std::vector<std::string> expected = SortedFileNames(golden);
    EXPECT_EQ(SortedFileNames(folder), expected);
    for (const std::string& name : expected) {
        const std::filesystem::path file(std::u8string(name.begin(), name.end()));
        EXPECT_EQ(ReadFileBytesAt(folder / file), ReadFileBytesAt(golden / file)) << name;
    }
}
