#include "song/CreateSngUnit.h"

#include "compat/SysUtils.h"
#include "os/Env.h"

#include <string_view>

namespace {

// Where the folder rules cut a folder text. On Windows they are the rules
// Windows users have always typed by: a part ends at "\" or at a drive's ":",
// while "/", which the system takes as well, stays inside a part. On Linux
// "/" alone separates and ":" is an ordinary character.
#ifdef _WIN32
constexpr char kFolderSeparator = '\\';
constexpr std::string_view kPartEnds = "\\:";
#else
constexpr char kFolderSeparator = '/';
constexpr std::string_view kPartEnds = "/";
#endif

// Everything up to and including the last "\" or ":" (Windows), "/" (Linux).
std::string ParentPart(const std::string& path)
{
    const size_t last = path.find_last_of(kPartEnds);
    return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

}  // namespace

// The recursion ends at a part shorter than three bytes, so an absolute path
// never raises (it can only fail to be made), and neither does a relative one
// whose first folder name is one or two bytes long. A relative path with a
// longer first folder name that is missing walks down to an empty part, which
// raises: such a folder text is almost always a typing mistake.
bool CreateFolderChain(const std::string& folder) { return CreateFolderChain(DefaultEnv(), folder); }

bool CreateFolderChain(Env& env, const std::string& folder)
{
    if (folder.empty()) throw EInOutError(kUnableToCreateDirectory);

    std::string path = folder;
    if (path.back() == kFolderSeparator) path.pop_back();

    const std::string parent = ParentPart(path);
    if (path.size() < 3 || env.FolderExists(path) || parent == path) return true;

    return CreateFolderChain(env, parent) && env.CreateFolder(path);
}
