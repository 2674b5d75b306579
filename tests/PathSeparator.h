// The separator the product writes between a folder and a name ("/" on
// Linux, "\" on Windows), for the paths that tests expect in its texts.
#pragma once

#ifdef _WIN32
inline constexpr char kSeparator[] = "\\";
#else
inline constexpr char kSeparator[] = "/";
#endif
