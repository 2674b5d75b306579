// The completion list's order on Windows: a locale's order as the system
// sorts, without regard to letter case (CompareStringEx), as Explorer's own
// lists order names.
#pragma once

#include "app/TextComparer.h"

#include <string>

// `localeName` ("de-DE") pins a locale; empty means the user's own.
TextComparer SystemCaseInsensitiveComparer(const std::string& localeName = {});
