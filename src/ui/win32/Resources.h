// The ids of the program's resources (tessaline.rc), for the code and the
// resource compiler alike: nothing but #defines, which windres understands.
#pragma once

// The program icon: the first icon of the file, which Explorer shows.
#define kProgramIconId 1
// The 16 x 16 glyph of the toolbar's Open Database button.
#define kOpenDatabaseGlyphId 2
