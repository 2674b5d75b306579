// The version texts, each named once for both programs.
//
// There are two forms on purpose: the programs have always shown their
// version as "1.00" (the window's caption, tessaline-convert --version),
// while every song file ever written carries "1.0" in its editor line.
// Neither changes, so that nothing a user sees and no song file already made
// differs from what this version makes.
#pragma once

// What the programs show as their name and version.
inline constexpr const char* kVersionText = "Tessaline 1.00";

// The editor stamp written into every song ("#Editor=").
inline constexpr const char* kEditorStamp = "Tessaline 1.0";
