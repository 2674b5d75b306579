#include "song/CreateSngUnit.h"

#include "platform/Env.h"
#include "platform/Path.h"
#include "platform/SysUtils.h"

// The recursion ends at a part shorter than three bytes, so an absolute path
// never raises (it can only fail to be made), and neither does a relative one
// whose first folder name is one or two bytes long. A relative path with a
// longer first folder name that is missing walks down to an empty part, which
// raises: such a folder text is almost always a typing mistake.
bool CreateFolderChain(const std::string& folder)
{
    if (folder.empty()) throw EInOutError(kUnableToCreateDirectory);

    std::string path = folder;
    if (IsPathSeparator(path.back())) path.pop_back();

    const std::string parent = ParentPartOfPath(path);
    if (path.size() < 3 || DefaultEnv().FolderExists(path) || parent == path) return true;

    return CreateFolderChain(parent) && DefaultEnv().CreateFolder(path);
}
