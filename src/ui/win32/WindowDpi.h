// Pixels at the window's DPI. Sizes are designed at 96 DPI; the system
// scales nothing for a per-monitor aware program, so the windows do.
#pragma once

#include <windows.h>

// A function of the system that older Windows lacks (Windows 7 is the oldest
// we run on), or null.
template <class Function>
Function SystemFunction(const wchar_t* module, const char* name)
{
    const FARPROC found = GetProcAddress(GetModuleHandleW(module), name);
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

// The window's own DPI where the system knows one per window (Windows 10
// 1607 and later), else the screen's (older systems have one for all).
inline UINT DpiOfWindow(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = SystemFunction<GetDpiForWindowFunction>(L"user32.dll", "GetDpiForWindow");
    if (const UINT dpi = getDpiForWindow ? getDpiForWindow(window) : 0; dpi != 0) return dpi;
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : USER_DEFAULT_SCREEN_DPI;
}

// A size of the system's (a scroll bar's width, say) at `dpi` where the
// system knows one per DPI (Windows 10 1607 and later), else at the
// screen's, which older systems have for all.
inline int SystemMetricAtDpi(int index, UINT dpi)
{
    using ForDpiFunction = int(WINAPI*)(int, UINT);
    static const auto forDpi = SystemFunction<ForDpiFunction>(L"user32.dll", "GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

// `designed` pixels at 96 DPI, at `dpi`.
inline int ScaledToDpi(int designed, UINT dpi)
{
    return MulDiv(designed, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}
