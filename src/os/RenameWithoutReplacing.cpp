#include "os/RenameWithoutReplacing.h"

#include <cerrno>

namespace {

// The file system or kernel does not offer the call; other errors are real
// answers about these files. A sandbox that filters a call answers EPERM.
bool RenameNoReplaceUnsupported(int error)
{
    return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EPERM;
}

bool LinkUnsupported(int error)
{
    return error == EPERM || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP || error == EXDEV;
}

}  // namespace

int RenameWithoutReplacing(const char* from, const char* to, const RenameCalls& calls)
{
    if (calls.renameNoReplace(from, to) == 0) return 0;
    if (const int error = errno; !RenameNoReplaceUnsupported(error)) return error;

    // A hard link fails when `to` exists, where rename would replace it.
    if (calls.link(from, to) == 0) {
        if (calls.unlink(from) == 0) return 0;
        const int error = errno;
        calls.unlink(to);
        return error;
    }
    if (const int error = errno; !LinkUnsupported(error)) return error;

    struct stat status {};
    if (calls.lstat(to, &status) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return calls.rename(from, to) == 0 ? 0 : errno;
}
