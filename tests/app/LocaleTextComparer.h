// A collation for the completion list's tests that does not need Qt: ICU's,
// for a locale named by the test, so the tests' order does not depend on
// the machine's locale. The product hands in Qt's collation instead.
#pragma once

#include "app/TextComparer.h"

#include <string>

// Case-insensitive collation of a locale ("en_US", "de_DE"); an empty name
// means the user's default locale as the environment gives it. Accents and
// other differences beyond letter case still count.
TextComparer LocaleCaseInsensitiveComparer(const std::string& localeName = {});
