// A window's text, and the conversions between the program's UTF-8 and the
// system's UTF-16 that go with it (os/WideText.h).
#pragma once

#include "os/WideText.h"

#include <windows.h>

#include <string>

inline std::wstring WindowText(HWND window)
{
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}
