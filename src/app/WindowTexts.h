// The texts the main window shows, named once for the Qt window and the
// native Windows window, so the two never drift apart.
#pragma once

// The toolbar's button, its hint, and the toolbar's own caption.
inline constexpr const char* kToolbarCaption = "Custom 1";
inline constexpr const char* kOpenDatabaseText = "Open Database...";
inline constexpr const char* kOpenDatabaseHint = "Open Database";

// The option of the command line that keeps every letter of the code page in
// file names, for libraries in other scripts.
inline constexpr const char* kKeepAllLettersText = "Keep All Letters";
inline constexpr const char* kKeepAllLettersHint =
    "File names keep every letter of the code page (for libraries in other scripts)";

// The run summary's hint and the text of its link to the full report.
inline constexpr const char* kRunSummaryHint = "What the last run of \"Create SNG Files!\" did";
inline constexpr const char* kRunSummaryLinkText = "Details...";

// Panel1's controls.
inline constexpr const char* kOutputFolderLabel = "Output Folder:";
inline constexpr const char* kBrowseText = "...";
inline constexpr const char* kGoText = "Create SNG Files!";
inline constexpr const char* kOverwriteWarning = "Careful: Existing songs in the output folder will be overwritten!";

// The open dialog: its one filter entry and what a name typed without
// extension gets, as EasyWorship's dialog did.
inline constexpr const char* kDatabaseFilter = "Easyworship Database (Songs.DB)";
inline constexpr const char* kDatabaseFilterPattern = "Songs.DB";
inline constexpr const char* kDatabaseDefaultSuffix = "mdb";

// The delete confirmation.
inline constexpr const char* kConfirmTitle = "Confirm";
inline constexpr const char* kDeleteRecordQuestion = "Delete record?";

// The box with a run's full report.
inline constexpr const char* kReportTitle = "Import report";
