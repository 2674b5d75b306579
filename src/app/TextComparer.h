// How the completion list orders and matches its strings: a three-way
// comparison of UTF-16 texts (negative, zero, positive) where zero means "the
// same entry". The list takes one at construction, so the core stays free of
// Qt and of any collation library: the window hands in Qt's collation
// (QtTextComparer.h), on Windows the system's (SystemTextComparer.h), the
// shell namespace list an ordinal compare.
#pragma once

#include <functional>
#include <string_view>

using TextComparer = std::function<int(std::u16string_view, std::u16string_view)>;
