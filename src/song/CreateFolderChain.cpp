#include "song/CreateSngUnit.h"

#include "compat/SysUtils.h"
#include "os/Env.h"

#include <string_view>

namespace {

// Where the folder rules cut a folder text. On Windows a part ends at "\",
// at "/", which users type as often and the system takes alike, and at a
// drive's ":". On Linux "/" alone separates and ":" is an ordinary character.
#ifdef _WIN32
constexpr std::string_view kPartEnds = "\\/:";
constexpr std::string_view kFolderSeparators = "\\/";
#else
constexpr std::string_view kPartEnds = "/";
constexpr std::string_view kFolderSeparators = "/";
#endif

// Everything up to and including the last separator or drive colon.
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

bool CreateFolderChain(Env& env, const std::string& folder, std::string* whyNot)
{
    if (folder.empty()) throw EInOutError(kUnableToCreateDirectory);

    std::string path = folder;
    if (kFolderSeparators.find(path.back()) != std::string_view::npos) path.pop_back();

    const std::string parent = ParentPart(path);
    if (path.size() < 3 || env.FolderExists(path) || parent == path) return true;

    return CreateFolderChain(env, parent, whyNot) && env.MakeFolder(path, whyNot);
}

void MakeOutputFolder(Env& env, const std::string& folder)
{
    std::string whyNot;
    // Another program may have made it meanwhile: then it is there, as asked.
    if (CreateFolderChain(env, folder, &whyNot) || env.FolderExists(folder)) return;
    throw EInOutError(std::string(kUnableToCreateDirectory) + " \"" + folder + "\". " + whyNot);
}
