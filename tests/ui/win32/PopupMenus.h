// The popup menus a window shows while the test drives it (the drop-down of
// "Open Database..."). A watcher thread reads each menu shown by the test's
// thread and answers it with the keyboard, as a user would: Home, Down to
// the entry, Enter; or Escape. Meanwhile the test's thread sits in the
// menu's modal loop.
#pragma once

#include "os/WideText.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

struct SeenMenuEntry {
    std::wstring text;  // as the menu holds it: "&&" for a shown "&"
    bool grayed = false;

    bool operator==(const SeenMenuEntry&) const = default;
};

// For GoogleTest's messages.
inline void PrintTo(const SeenMenuEntry& entry, std::ostream* out)
{
    *out << '"' << Utf8(entry.text) << '"' << (entry.grayed ? " (grayed)" : "");
}

class PopupMenus {
public:
    static constexpr int kEscape = -1;

    // Menus of the calling thread get entry `choice` chosen (kEscape: none).
    explicit PopupMenus(int choice = kEscape)
        : thread_(GetCurrentThreadId()), choice_(choice), watcher_([this] { Watch(); })
    {
    }
    ~PopupMenus()
    {
        stop_ = true;
        watcher_.join();
    }
    PopupMenus(const PopupMenus&) = delete;
    PopupMenus& operator=(const PopupMenus&) = delete;

    void Choose(int choice) { choice_ = choice; }
    // The entries of each menu shown, in order.
    std::vector<std::vector<SeenMenuEntry>> Seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }

private:
    static BOOL CALLBACK Found(HWND window, LPARAM self)
    {
        reinterpret_cast<PopupMenus*>(self)->Take(window);
        return TRUE;
    }

    void Take(HWND window)
    {
        if (!IsWindowVisible(window) || handled_.count(window)) return;
        wchar_t name[16] = {};
        GetClassNameW(window, name, 16);
        if (std::wstring(name) != L"#32768") return;  // the system's class of popup menus
        // The menu's thread is in its modal loop and answers.
        const auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
        std::vector<SeenMenuEntry> entries;
        for (int i = 0; menu != nullptr && i < GetMenuItemCount(menu); ++i) {
            wchar_t text[1024] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 1024, MF_BYPOSITION);
            entries.push_back({text, (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0});
        }
        const int choice = choice_;
        if (choice == kEscape || choice >= static_cast<int>(entries.size())) {
            PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
        } else {
            PostMessageW(window, WM_KEYDOWN, VK_HOME, 0);
            for (int down = 0; down < choice; ++down) PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(window, WM_CHAR, L'\r', 0);
        }
        handled_.insert(window);
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(entries);
    }

    void Watch()
    {
        while (!stop_) {
            for (auto it = handled_.begin(); it != handled_.end();)
                it = IsWindow(*it) && IsWindowVisible(*it) ? std::next(it) : handled_.erase(it);
            EnumThreadWindows(thread_, Found, reinterpret_cast<LPARAM>(this));
            Sleep(5);
        }
    }

    const DWORD thread_;
    std::atomic<int> choice_;
    std::atomic<bool> stop_{false};
    std::set<HWND> handled_;
    std::mutex mutex_;
    std::vector<std::vector<SeenMenuEntry>> seen_;
    std::thread watcher_;
};
