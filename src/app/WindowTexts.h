// The texts both windows show (the Qt window on Linux, the native one on
// Windows), kept in one place so the two say the same.
#pragma once

// The toolbar's button and its hint.
inline constexpr const char* kOpenDatabaseCaption = "Open Database...";
inline constexpr const char* kOpenDatabaseHint = "Open Database";
// The button's drop-down of the libraries found on this computer, when it
// found none: one entry that cannot be chosen, so the arrow never opens an
// empty menu.
inline constexpr const char* kNoLibraryFoundEntry = "No EasyWorship library found on this computer";

// The option that keeps every letter of the code page in file names (the
// command line's --keep-letters), for libraries in other scripts.
inline constexpr const char* kKeepLettersCaption = "Keep All Letters";
inline constexpr const char* kKeepLettersHint =
    "File names keep every letter of the code page (for libraries in other scripts)";

// The option that writes each song's CCLI number (the command line's --ccli).
inline constexpr const char* kKeepCcliCaption = "Keep CCLI Numbers";
inline constexpr const char* kKeepCcliHint = "Songs keep the library's CCLI song number (#CCLI), for licence reports";

// The code page chooser above the grid, and its hint. The offer beside it
// (MainWindowLogic's CodePageState::offer) ends in its link.
inline constexpr const char* kCodePageLabel = "Code page:";
inline constexpr const char* kCodePageHint =
    "The code page the library's text is read in: the grid, its edits, the song files and their names follow it";

// The open dialog: its one filter, and what a name typed without extension
// gets, as EasyWorship's dialog did.
inline constexpr const char* kDatabaseFilterName = "Easyworship Database (Songs.DB)";
inline constexpr const char* kDatabaseFilterPattern = "Songs.DB";
inline constexpr const char* kDatabaseDefaultExtension = "mdb";

// The delete confirmation.
inline constexpr const char* kConfirmTitle = "Confirm";
inline constexpr const char* kDeleteRecordQuestion = "Delete record?";

// The box with a run's full report, and the run summary's link to it.
inline constexpr const char* kReportTitle = "Import report";
inline constexpr const char* kRunSummaryLink = "Details...";

// The toolbar's caption (shown when it floats), the run summary's hint, and
// the texts of the panel below the grid.
inline constexpr const char* kToolbarCaption = "Custom 1";
inline constexpr const char* kRunSummaryHint = "What the last run of \"Create SNG Files!\" did";
inline constexpr const char* kOutputFolderLabel = "Output Folder:";
inline constexpr const char* kBrowseText = "...";
inline constexpr const char* kGoText = "Create SNG Files!";
inline constexpr const char* kOverwriteWarning = "Careful: Existing songs in the output folder will be overwritten!";
