/*
 * Builds the text that file-creation failures carry to the user.
 */
#include "compat/SysUtils.h"

std::string CannotCreateFileMessage(const std::string& path, const std::string& reason)
{
    return "Cannot create file \"" + path + "\". " + reason;
}
