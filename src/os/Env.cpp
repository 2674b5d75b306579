/*
 * Implements the error type and file helpers declared beside Env. ReadWholeFile reads a file
 * through an Env and reports any failure as a read. FindSibling lists the folder of a path and
 * lets ChooseNameIgnoringCase pick an entry: the exact name first, else the single entry matching
 * in ASCII case.
 */
#include "os/Env.h"

#include "os/Path.h"

#include <algorithm>

ESystemError::ESystemError(std::string what, std::string path, std::string reason, bool notAFile)
    : EInOutError("Cannot " + what + " \"" + path + "\". " + reason),
      path_(std::move(path)),
      reason_(std::move(reason)),
      notAFile_(notAFile)
{
}

std::string ReadWholeFile(Env& env, const std::string& path)
{
    try {
        const auto file = env.OpenReadable(path);
        // The size is the one taken at open.
        std::string bytes(static_cast<size_t>(file->Size()), '\0');
        // ReadAt returns fewer bytes where the file ends, so a file that shrank after open yields
        // only what arrived.
        bytes.resize(file->ReadAt(0, bytes.data(), bytes.size()));
        return bytes;
    } catch (const ESystemError& e) {
        // Whether the open or the read failed, the caller wanted the file read.
        throw ESystemError("read", e.Path(), e.Reason(), e.NotAFile());
    }
}

std::optional<std::string> ChooseNameIgnoringCase(const std::vector<std::string>& names, std::string_view name,
                                                  const std::string& folder)
{
    // An exact match wins even when other entries differ from it only in case.
    if (std::find(names.begin(), names.end(), name) != names.end()) return std::string(name);
    std::vector<std::string> matches;
    std::copy_if(names.begin(), names.end(), std::back_inserter(matches),
                 [&](const std::string& entry) { return SameIgnoringAsciiCase(entry, name); });
    if (matches.empty()) return std::nullopt;
    if (matches.size() == 1) return matches.front();
    // ListFolder's names come unsorted; sorting keeps the error's list in the same order every
    // time.
    std::sort(matches.begin(), matches.end());
    std::string list;
    for (const std::string& m : matches) list += (list.empty() ? "\"" : ", \"") + m + "\"";
    throw EInOutError("The folder \"" + folder + "\" holds several files named \"" + std::string(name) +
                      "\" in different letter case (" + list + "). Keep the right one and move the others away");
}

std::optional<std::string> FindSibling(Env& env, const std::string& path, std::string_view name)
{
    const std::string folder = FolderOfPath(path);
    const auto chosen = ChooseNameIgnoringCase(env.ListFolder(folder), name, folder);
    if (!chosen) return std::nullopt;
    return SiblingPath(path, *chosen);
}
