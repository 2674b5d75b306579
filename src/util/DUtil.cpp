/*
 * Cuts text at 1-based positions, which FetchBefore uses to split at a delimiter, and looks up the
 * user's documents and home folders through the default Env, each ending in a separator.
 */
#include "util/DUtil.h"

#include "os/Env.h"
#include "os/Path.h"

#include <algorithm>

std::string CutText(std::string& source, int start, int count)
{
    const size_t from = static_cast<size_t>(std::max(start, 1) - 1);
    if (from >= source.size() || count <= 0) return {};
    // Clamped to what is left: for "abcde" with start 4 and count 10, n is 2 and "de" is removed.
    const size_t n = std::min(static_cast<size_t>(count), source.size() - from);
    std::string slice = source.substr(from, n);
    source.erase(from, n);
    return slice;
}

std::string FetchBefore(std::string& source, char delimiter)
{
    const size_t at = source.find(delimiter);
    const int n = static_cast<int>(at == std::string::npos ? source.size() : at);
    std::string head = CutText(source, 1, n);
    // Without a delimiter, source is already empty and this removes nothing.
    CutText(source, 1, 1);  // the delimiter itself, if there was one
    return head;
}

std::string GetSpecialFolderPath(int folderId)
{
    std::string path;
    if (folderId == CSIDL_PERSONAL) path = DefaultEnv().DocumentsFolder();
    if (folderId == CSIDL_PROFILE) path = DefaultEnv().HomeFolder();
    // An unknown id or an empty folder stays empty, with no separator added.
    return path.empty() ? path : WithTrailingSeparator(path);
}

std::string GetMyDocumentsPath() { return GetSpecialFolderPath(CSIDL_PERSONAL); }
