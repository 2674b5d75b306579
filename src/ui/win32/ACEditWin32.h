// TACEdit on Windows: a single-line edit window that binds the shell's own
// completion engine (CLSID_AutoComplete) to itself.
//
// Same behaviour as the Qt control of ui/qt/ACEdit.h: the string source is
// chosen by ACSource (the control's own list ACList through TEnumString, or
// the shell's history, recently-used or file-system list); in list mode the
// text is added to ACList when the focus moves to another control of the
// window, and the Delete key removes the suggestion highlighted in the
// drop-down. Here the engine, its drop-down and the three lists are the
// shell's, reached through COM.
//
// "Window" is the edit's HWND, a child of the parent given at construction:
// made by HandleNeeded, destroyed with the control, and made anew when
// ACSource changes while it exists (the engine stays bound to an edit until
// that edit is destroyed, so a new source needs a new edit).
#pragma once

#include "app/ACEditCompletion.h"

#include <windows.h>

#include <functional>
#include <string>

class TACEdit : public ACEditCompletion {
public:
    // ACList empty and ordered by the user's locale as the system sorts,
    // without regard to case; ACEnabled true, ACOptions [acAutoSuggest,
    // acUseArrowKey], ACSource acsList, AutoAdd true; no window, no engine.
    // The edit will be a child of `parent` with the control id `id`.
    TACEdit(HWND parent, int id);
    ~TACEdit();
    TACEdit(const TACEdit&) = delete;
    TACEdit& operator=(const TACEdit&) = delete;

    // A different kind is stored and, while the control has a window,
    // rebuilds the binding by making the window anew (text, place, font and
    // tab position are kept); an equal one does nothing.
    void SetACSource(TACSource source);

    // Where the edit sits in its parent, in the parent's client coordinates.
    void SetBounds(const RECT& bounds);

    // The edit window; null until HandleNeeded.
    HWND Handle() const { return handle_; }
    bool HandleAllocated() const { return handle_ != nullptr; }
    // Makes the window now if the control has none; raises what window
    // creation raises ("Could not initialize AutoComplete", or the failure to
    // create a shell list: "<system's text>, ClassID: <class id>"). The window
    // exists afterwards either way.
    void HandleNeeded();

    std::u16string Text() const;
    void SetText(std::u16string_view text);

    // Raised when the focus moves from the edit to another control of the
    // same top-level window, after a list-mode text has been added to ACList.
    std::function<void()> OnExit;
    // Raised for every key pressed in the edit (WM_KEYDOWN's virtual key);
    // setting the key to 0 stops the edit's own handling of it.
    std::function<void(WPARAM& key)> OnKeyDown;
    // Changes of the text reach the parent as EN_CHANGE with the control id.

private:
    void CreateWnd();
    void DestroyWnd();
    void RecreateWnd();
    void DoExit();
    void KeyDown(WPARAM& key);

    // The edit's window procedure, over the engine's and the system's.
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_;
    int id_;
    RECT bounds_{0, 0, 200, 24};
    HWND handle_ = nullptr;
};
