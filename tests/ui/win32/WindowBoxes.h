// The boxes a window shows while the test drives it: the system's message
// boxes (the error box, the delete confirmation) and the report box. A
// watcher thread reads each box shown by the test's thread and answers it as
// a user would, while the test's thread sits in the box's modal loop.
#pragma once

#include "ui/win32/ReportWindow.h"
#include "ui/win32/WindowText.h"

#include <windows.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SeenBox {
    std::wstring windowClass;
    std::wstring title;
    std::wstring text;      // a message box's message, the report box's report
    int defaultButton = 0;  // the message box's button that Enter presses
    std::wstring icon;      // the message box's icon: "error", "information", "question", "warning" or ""
    DWORD scrollBars = 0;   // the report box's text: WS_VSCROLL and WS_HSCROLL where it shows them
};

class WindowBoxes {
public:
    // Boxes of the calling thread get `answer` (IDOK, IDCANCEL) pressed.
    explicit WindowBoxes(int answer = IDOK)
        : thread_(GetCurrentThreadId()), answer_(answer), watcher_([this] { Watch(); })
    {
    }
    ~WindowBoxes()
    {
        stop_ = true;
        watcher_.join();
    }
    WindowBoxes(const WindowBoxes&) = delete;
    WindowBoxes& operator=(const WindowBoxes&) = delete;

    void Answer(int answer) { answer_ = answer; }
    std::vector<SeenBox> Seen()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.clear();
    }

private:
    static std::wstring ClassOf(HWND window)
    {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        return name;
    }

    // A message box's message: the static the system gives the id 0xFFFF, or
    // else the longest text of its statics.
    static std::wstring MessageOf(HWND box)
    {
        if (HWND text = GetDlgItem(box, 0xFFFF)) return WindowText(text);
        std::wstring longest;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (lstrcmpiW(ClassOf(child).c_str(), L"Static") != 0) continue;
            const std::wstring text = WindowText(child);
            if (text.size() > longest.size()) longest = text;
        }
        return longest;
    }

    // Which of the system's icons a message box shows: its icon static holds
    // the system's shared icon itself.
    static std::wstring IconOf(HWND box)
    {
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) continue;
            const auto shown = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
            const std::pair<LPCWSTR, const wchar_t*> icons[] = {{IDI_ERROR, L"error"},
                                                                {IDI_INFORMATION, L"information"},
                                                                {IDI_QUESTION, L"question"},
                                                                {IDI_WARNING, L"warning"}};
            for (const auto& [id, name] : icons)
                if (shown != nullptr && shown == LoadIconW(nullptr, id)) return name;
        }
        return {};
    }

    static BOOL CALLBACK Found(HWND window, LPARAM self)
    {
        reinterpret_cast<WindowBoxes*>(self)->Take(window);
        return TRUE;
    }

    void Take(HWND window)
    {
        if (!IsWindowVisible(window) || handled_.count(window)) return;
        // Reading a window's text sends it a message: only the boxes are
        // read, whose thread is in their modal loop and answers. (The main
        // window's thread may be waiting for this one to end.)
        const std::wstring windowClass = ClassOf(window);
        if (windowClass != L"#32770" && windowClass != kReportWindowClass) return;
        SeenBox box{windowClass, WindowText(window), {}, 0, {}, 0};
        if (windowClass == L"#32770") {
            box.text = MessageOf(window);
            box.icon = IconOf(window);
            for (int button : {IDOK, IDCANCEL, IDYES, IDNO}) {
                HWND control = GetDlgItem(window, button);
                if (control && (GetWindowLongW(control, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON)
                    box.defaultButton = button;
            }
            // A box without the answer's button (an error box has OK alone)
            // gets the button it has.
            const int answer = GetDlgItem(window, answer_) ? answer_.load() : IDOK;
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, answer)));
        } else if (windowClass == kReportWindowClass) {
            HWND text = FindWindowExW(window, nullptr, L"Edit", nullptr);
            box.text = WindowText(text);
            box.scrollBars = static_cast<DWORD>(GetWindowLongW(text, GWL_STYLE)) & (WS_VSCROLL | WS_HSCROLL);
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        handled_.insert(window);
        std::lock_guard<std::mutex> lock(mutex_);
        seen_.push_back(box);
    }

    void Watch()
    {
        while (!stop_) {
            for (auto it = handled_.begin(); it != handled_.end();)
                it = IsWindow(*it) ? std::next(it) : handled_.erase(it);
            EnumThreadWindows(thread_, Found, reinterpret_cast<LPARAM>(this));
            Sleep(5);
        }
    }

    const DWORD thread_;
    std::atomic<int> answer_;
    std::atomic<bool> stop_{false};
    std::set<HWND> handled_;
    std::mutex mutex_;
    std::vector<SeenBox> seen_;
    std::thread watcher_;
};
