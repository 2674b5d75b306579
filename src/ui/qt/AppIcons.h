// The program's pictures, drawn here rather than shipped as files: the
// program icon (a song sheet with a note, and the arrow of the conversion)
// and the glyph of "Open Database..." (a database drum), designed at 16 x 16.
#pragma once

#include "app/WindowDesign.h"

#include <QIcon>
#include <QImage>

// The program icon at `size` x `size` pixels, transparent around.
QImage RenderProgramIcon(int size);
// The icon in the sizes a window manager asks for.
QIcon ProgramIcon();

// The toolbar's only glyph, at `size` x `size` pixels
// (drawn for kGlyphSize, scaled for more, as a window at a higher DPI shows it).
QImage RenderOpenDatabaseGlyph(int size = kGlyphSize);
// The glyph in the sizes of 100 %, 150 % and 200 %.
QIcon OpenDatabaseGlyph();
