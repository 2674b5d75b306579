// Renders the Windows main window for scripts/screenshot-windows: empty, with
// the sample library open, and after a run into a temporary folder (with
// "Keep CCLI Numbers" on and "Keep All Letters" off), each to a
// 32-bit BMP file (the script turns them into PNG).
//
//   window_screenshot.exe SONGS.DB OUTPUT-FOLDER RUN-FOLDER
#include "os/Env.h"
#include "ui/win32/TdlImportAccessWin32.h"

#include "compat/System.h"
#include "ui/win32/ACEditWin32.h"
#include "ui/win32/SongListView.h"
#include "ui/win32/WindowText.h"

#include <windows.h>

#include <commctrl.h>
#include <ole2.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Pump()
{
    for (int round = 0; round < 20; ++round) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The window's client area as the screen shows it (Wine's PrintWindow leaves
// the child windows out; without a window manager the frame is not drawn).
// The window must be on top.
bool SaveWindow(HWND window, const std::wstring& path)
{
    RECT client;
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int width = client.right, height = client.bottom;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // bottom-up, as BMP files keep rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    // Wine hands the painted surface to the X server a moment later.
    Pump();
    const bool printed = BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const DWORD imageSize = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info.bmiHeader);
    file.bfSize = file.bfOffBits + imageSize;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof(file));
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof(info.bmiHeader));
    out.write(static_cast<const char*>(bits), imageSize);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return printed && out.good();
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_screenshot SONGS.DB OUTPUT-FOLDER RUN-FOLDER\n");
        return 2;
    }
    const std::string table = Utf8(argv[1]);
    const std::wstring output = argv[2];
    if (FAILED(OleInitialize(nullptr))) return 1;
    INITCOMMONCONTROLSEX controls{sizeof(controls),
                                  ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_LINK_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    int status = 0;
    {
        WindowDialogsWin32 answers;
        answers.pickDatabase = [&](HWND, const DatabaseDialogPlaces&) { return table; };
        answers.pickFolder = [](HWND, const std::string& typed) { return typed; };
        TdlImportAccessWin32 window(DefaultEnv(), std::make_unique<SongLibrary>("Table1", DefaultEnv()), answers);
        ShowWindow(window.Handle(), SW_SHOWNORMAL);
        SetForegroundWindow(window.Handle());
        SetFocus(window.goButton);
        Pump();
        if (!SaveWindow(window.Handle(), output + L"\\windows-empty.bmp")) status = 1;
        window.logic.OpenDatabaseClick();
        Pump();
        if (!SaveWindow(window.Handle(), output + L"\\windows-sample.bmp")) status = 1;
        SetWindowTextW(window.outputFolderEdit->Handle(), argv[3]);
        // One option on and one off, so the picture after the run shows both.
        SendMessageW(window.toolbar, TB_CHECKBUTTON, TdlImportAccessWin32::kKeepCcliCommand, MAKELPARAM(TRUE, 0));
        SendMessageW(window.Handle(), WM_COMMAND, MAKEWPARAM(TdlImportAccessWin32::kKeepCcliCommand, BN_CLICKED),
                     reinterpret_cast<LPARAM>(window.toolbar));
        RandSeed = 0;
        window.logic.GoClick();
        Pump();
        if (!SaveWindow(window.Handle(), output + L"\\windows-run.bmp")) status = 1;
    }
    OleUninitialize();
    return status;
}
