// The desktop's own settings for the user's folders (XDG user-dirs), read by
// the Linux Env for the documents folder.
#pragma once

#include <string>
#include <string_view>

// The value of `key` in the text of a user-dirs.dirs file, with "$HOME"
// expanded to `home`; empty when the key is absent or its value is not of the
// two forms the file allows ("$HOME/..." or an absolute path).
std::string ParseUserDirsValue(std::string_view fileText, std::string_view key, const std::string& home);
