// TACEdit on Windows: a single-line edit window that binds the shell's own
// completion engine (CLSID_AutoComplete) to itself.
//
// Same behaviour as the Qt control of controls/ACEdit.h: the string source is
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

#include "controls/ACOptions.h"
#include "controls/TntStringList.h"
#include "platform/ComAutoComplete.h"
#include "platform/ComPtr.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

class TACEdit {
public:
    // ACList empty and ordered by the user's locale as the system sorts,
    // without regard to case; ACEnabled true, ACOptions [acAutoSuggest,
    // acUseArrowKey], ACSource acsList, AutoAdd true; no window, no engine.
    // The edit will be a child of `parent` with the control id `id`.
    TACEdit(HWND parent, int id);
    ~TACEdit();
    TACEdit(const TACEdit&) = delete;
    TACEdit& operator=(const TACEdit&) = delete;

    // The control's own list; callers may add, delete or clear through it.
    TTntStringList& ACList() { return *acList_; }
    // Copies the strings of `list` into ACList by the list's rules (a null
    // list raises EConvertError and changes nothing).
    void SetACList(const TTntStringList* list) { acList_->Assign(list); }

    // While an engine is bound every write reaches it, equal value or not;
    // without one the value is only stored, for the next window to apply.
    bool ACEnabled() const { return acEnabled_; }
    void SetACEnabled(bool enabled);
    TACOptions ACOptions() const { return acOptions_; }
    void SetACOptions(TACOptions options);

    // A different kind is stored and, while the control has a window,
    // rebuilds the binding by making the window anew (text, place, font and
    // tab position are kept); an equal one does nothing.
    TACSource ACSource() const { return acSource_; }
    void SetACSource(TACSource source);

    bool AutoAdd() const { return autoAdd_; }
    void SetAutoAdd(bool autoAdd) { autoAdd_ = autoAdd; }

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

    // The bound engine and the string source handed to it; null when empty.
    IAutoComplete* ACObject() const { return acObject_.Get(); }
    IEnumString* ACSourceObject() const { return acSourceObject_.Get(); }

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
    void BindEngine();
    void ApplySettings();
    void DoExit();
    void KeyDown(WPARAM& key);
    void DeleteSuggestion();

    // The edit's window procedure, over the engine's and the system's.
    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND parent_;
    int id_;
    RECT bounds_{0, 0, 200, 24};
    HWND handle_ = nullptr;
    ComPtr<IEnumString> acSourceObject_;
    ComPtr<IAutoComplete> acObject_;
    std::shared_ptr<TTntStringList> acList_;
    bool acEnabled_ = true;
    TACOptions acOptions_ = kDefaultACOptions;
    TACSource acSource_ = acsList;
    bool autoAdd_ = true;
};
