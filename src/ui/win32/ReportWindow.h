// The box with a run's full report on Windows: read-only text that scrolls,
// however many records it names, and an OK button. Modal: the owner is
// disabled until the box closes.
#pragma once

#include <windows.h>

#include <string>

// The report box's window class, for tests that find the box.
inline constexpr const wchar_t* kReportWindowClass = L"TessalineReport";

// Shows `report` (UTF-8) titled kReportTitle and returns when the user
// closes it (OK, Enter, Escape or the close box).
void ShowReportWindow(HWND owner, const std::string& report, HFONT font);
