// The main window's design, which both windows draw (the Qt window on Linux,
// the native one on Windows): sizes and places in pixels at 96 DPI, where
// the Windows window scales them to its monitor's DPI, and the colours of
// EasyWorship's grid. Kept in one place so the two windows cannot drift.
#pragma once

#include "app/SongGridRecords.h"

#include <array>
#include <cstdint>

struct DesignPoint {
    int x, y;
};
struct DesignSize {
    int width, height;
};
struct DesignBox {
    int left, top, width, height;
};
struct DesignColour {
    uint8_t red, green, blue;
};

// The window as it first appears: its client area and where it stands.
inline constexpr DesignSize kClientSize{775, 529};
inline constexpr DesignPoint kFirstPosition{209, 152};
// Text height of the window's and the toolbar's fonts.
inline constexpr int kFontPixels = 11;

// The toolbar row's height; the grid starts right below it.
inline constexpr int kToolbarRowHeight = 26;
// The toolbar glyph of "Open Database...", square.
inline constexpr int kGlyphSize = 16;
// Space between the toolbar's buttons and the run summary beside them.
inline constexpr int kRunSummaryIndent = 12;

// The row between the toolbar and the grid: the code page the library is
// read in, with its chooser at the right, and at the left, when the library
// declares another page, the offer to read it in that one. The grid starts
// right below it.
inline constexpr int kCodePageRowHeight = 24;
inline constexpr int kCodePageRowIndent = 8;
inline constexpr int kCodePageChooserWidth = 230;
// Between the chooser's label and the chooser.
inline constexpr int kCodePageLabelGap = 6;

// The panel below the grid and its controls, placed relative to the panel.
// They keep their places when the window is resized; only the grid grows.
inline constexpr int kPanelHeight = 57;
// The label sizes itself to its text.
inline constexpr DesignPoint kOutputFolderLabelPosition{8, 11};
inline constexpr DesignBox kOutputFolderEditBox{88, 8, 460, 21};
inline constexpr DesignBox kBrowseButtonBox{554, 8, 41, 21};
inline constexpr DesignBox kGoButtonBox{608, 6, 161, 25};
// The warning about overwritten songs: bold, red, centred in its width, as
// high as its text.
inline constexpr DesignPoint kOverwriteWarningPosition{8, 35};
inline constexpr int kOverwriteWarningWidth = 761;
inline constexpr DesignColour kOverwriteWarningColour{255, 0, 0};

// The grid's columns, in SongGridRecords' order: together they fill the
// window's width less the grid's border, so no scroll bar shows below them.
inline constexpr std::array<int, SongGridRecords::kColumnCount> kColumnWidths = {278, 224, 271};
// EasyWorship's grid colours; rows count from 0, so the first row is even.
inline constexpr DesignColour kEvenRowColour{203, 226, 248};
inline constexpr DesignColour kOddRowColour{221, 237, 251};
inline constexpr DesignColour kHeaderColour{255, 228, 138};
// The lines between header sections: the header colour darkened by 130%.
inline constexpr DesignColour kHeaderLineColour{196, 175, 106};
