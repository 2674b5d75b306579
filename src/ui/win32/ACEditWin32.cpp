#include "ui/win32/ACEditWin32.h"

#include "app/ExceptionHandler.h"
#include "app/SystemTextComparer.h"
#include "compat/ComErrors.h"
#include "compat/ComRuntime.h"
#include "compat/SysUtils.h"
#include "ui/win32/WindowText.h"

#include <utility>

namespace {

// Program load: the engine needs COM in apartment mode on the main thread,
// which start-up initialises.
const bool unitInitialised = [] {
    ChooseCoInitMode(COINIT_APARTMENTTHREADED);
    return true;
}();

// Where the edit keeps its control and the window procedure it replaced.
constexpr const wchar_t* kControlProperty = L"Tessaline.TACEdit";
constexpr const wchar_t* kBaseProcProperty = L"Tessaline.TACEdit.BaseProc";

}  // namespace

TACEdit::TACEdit(HWND parent, int id) : ACEditCompletion(SystemCaseInsensitiveComparer()), parent_(parent), id_(id)
{
    (void)unitInitialised;
}

TACEdit::~TACEdit()
{
    Unbind();
    if (handle_) DestroyWindow(std::exchange(handle_, nullptr));
}

void TACEdit::SetACSource(TACSource source)
{
    if (StoreACSource(source) && HandleAllocated()) RecreateWnd();
}

void TACEdit::SetBounds(const RECT& bounds)
{
    bounds_ = bounds;
    if (handle_)
        MoveWindow(handle_, bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, TRUE);
}

void TACEdit::HandleNeeded()
{
    if (!handle_) CreateWnd();
}

std::u16string TACEdit::Text() const
{
    if (!handle_) return {};
    return Utf16(WindowText(handle_));
}

void TACEdit::SetText(std::u16string_view text)
{
    HandleNeeded();
    SetWindowTextW(handle_, Wide(text).c_str());
}

void TACEdit::RecreateWnd()
{
    // The new edit takes the old one's text, font and place in the tab order.
    const std::u16string text = Text();
    const auto font = reinterpret_cast<WPARAM>(reinterpret_cast<HFONT>(SendMessageW(handle_, WM_GETFONT, 0, 0)));
    HWND before = GetWindow(handle_, GW_HWNDPREV);
    DestroyWnd();
    try {
        CreateWnd();
    } catch (...) {
        // The window exists whatever the binding did: restore it before the
        // error travels on.
        SendMessageW(handle_, WM_SETFONT, font, FALSE);
        SetWindowPos(handle_, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        SetWindowTextW(handle_, Wide(text).c_str());
        throw;
    }
    SendMessageW(handle_, WM_SETFONT, font, FALSE);
    SetWindowPos(handle_, before ? before : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowTextW(handle_, Wide(text).c_str());
}

void TACEdit::CreateWnd()
{
    handle_ =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                        bounds_.left, bounds_.top, bounds_.right - bounds_.left, bounds_.bottom - bounds_.top, parent_,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr), nullptr);
    if (!handle_) OleCheck(HRESULT_FROM_WIN32(GetLastError()));
    // The engine subclasses the edit in Init; ours goes on top of it, so the
    // Delete key is seen while the drop-down still shows what it showed.
    struct SubclassLast {
        TACEdit& edit;
        ~SubclassLast()
        {
            SetPropW(edit.handle_, kControlProperty, &edit);
            SetPropW(edit.handle_, kBaseProcProperty,
                     reinterpret_cast<HANDLE>(SetWindowLongPtrW(edit.handle_, GWLP_WNDPROC,
                                                                reinterpret_cast<LONG_PTR>(&TACEdit::EditProc))));
        }
    } subclassLast{*this};
    Bind(handle_);
}

void TACEdit::DestroyWnd()
{
    Unbind();
    if (handle_) DestroyWindow(std::exchange(handle_, nullptr));
}

void TACEdit::DoExit()
{
    AddOnExit(Text());
    if (OnExit) OnExit();
}

void TACEdit::KeyDown(WPARAM& key)
{
    if (key == VK_DELETE) DeleteKey();
    if (OnKeyDown) OnKeyDown(key);
}

LRESULT CALLBACK TACEdit::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = static_cast<TACEdit*>(GetPropW(window, kControlProperty));
    const auto base = reinterpret_cast<WNDPROC>(GetPropW(window, kBaseProcProperty));
    switch (message) {
    case WM_KILLFOCUS: {
        // Only a move to another control of this window is an exit: not the
        // window losing activation, nor a popup (the drop-down) of its own.
        const HWND next = reinterpret_cast<HWND>(wParam);
        if (self && next && GetAncestor(next, GA_ROOT) == GetAncestor(window, GA_ROOT))
            Guarded([self] { self->DoExit(); });
        break;
    }
    case WM_KEYDOWN:
        if (self) Guarded([self, &wParam] { self->KeyDown(wParam); });
        if (wParam == 0) return 0;
        break;
    case WM_NCDESTROY:
        RemovePropW(window, kControlProperty);
        RemovePropW(window, kBaseProcProperty);
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(base));
        break;
    }
    return CallWindowProcW(base, window, message, wParam, lParam);
}
