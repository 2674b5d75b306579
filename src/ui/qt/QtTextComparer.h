// Orders of texts in the window, by Qt's collation of a locale: the
// completion list's, without regard to letter case, and the grid's.
#pragma once

#include "app/TextComparer.h"

#include <QLocale>

// QLocale() is the user's locale unless a default was set.
TextComparer QtCaseInsensitiveComparer(const QLocale& locale = QLocale());

// The grid's order: the texts' case folded first, then collated. A collator
// leaves case alone in some locales (C, POSIX), and the grid must ignore it
// everywhere.
TextComparer QtCaseFoldingComparer(const QLocale& locale = QLocale());
