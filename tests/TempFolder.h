// A fresh folder under the system's temporary folder, removed with everything
// in it when the test ends.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

// A UTF-8 path text (as the program keeps paths) as a path and back. On
// Windows std::filesystem would read and give a narrow string in the ANSI
// code page, so there the text goes through char8_t.
inline std::filesystem::path FsPath(const std::string& utf8)
{
#ifdef _WIN32
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

inline std::string Utf8Text(const std::filesystem::path& path)
{
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
#else
    return path.string();
#endif
}

// The system's separator, and a relative path written with "/" in the
// system's spelling ("a/b" is "a\b" on Windows).
#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

inline std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', kNativeSeparator);
    return path;
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        do {
            path_ = std::filesystem::temp_directory_path() / ("tessaline-test-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(const std::string& name) const { return Utf8Text(path_ / FsPath(name)); }

    // The names of the entries directly inside, sorted.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(Utf8Text(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path path_;
};

// Folders a test makes outside its temporary folder, in the system's own
// places (the Program Files or the public documents of a Wine prefix), where
// programs look for them: removed with everything in them when it ends,
// however the test ends.
class RemovedAtEnd {
public:
    RemovedAtEnd() = default;
    ~RemovedAtEnd()
    {
        for (const std::string& folder : folders_) {
            std::error_code ignored;
            std::filesystem::remove_all(FsPath(folder), ignored);
        }
    }
    RemovedAtEnd(const RemovedAtEnd&) = delete;
    RemovedAtEnd& operator=(const RemovedAtEnd&) = delete;

    // Makes `shared` ("a/b", may be empty) inside the folder `root`, and
    // `own` ("c/d") inside that, and returns the path of the last. The
    // outermost folder of `own` that was not there yet goes at the end;
    // `shared` stays, for tests that run meanwhile may keep theirs in it.
    std::string Make(const std::string& root, const std::string& shared, const std::string& own)
    {
        std::string folder = shared.empty() ? root : root + kNativeSeparator + Native(shared);
        bool removed = false;
        for (size_t start = 0; start <= own.size();) {
            const size_t end = std::min(own.find('/', start), own.size());
            folder += kNativeSeparator + own.substr(start, end - start);
            if (!removed && !std::filesystem::exists(FsPath(folder))) {
                folders_.push_back(folder);
                removed = true;
            }
            start = end + 1;
        }
        std::filesystem::create_directories(FsPath(folder));
        return folder;
    }

private:
    std::vector<std::string> folders_;
};

inline std::string ReadFileBytes(const std::string& path)
{
    std::ifstream in(FsPath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(FsPath(path), std::ios::binary) << bytes;
}
