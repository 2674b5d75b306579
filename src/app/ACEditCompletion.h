// What both TACEdits (the Qt edit on Linux, the Windows edit) keep of their
// completion and do with it alike: the settings, the control's own list, the
// engine bound to the edit and its string source. Each edit derives from
// this and adds its window; the Qt edit hands its own stand-in handle to
// Bind, the Windows edit its window.
#pragma once

#include "app/ACOptions.h"
#include "app/TextComparer.h"
#include "app/TntStringList.h"
#include "compat/ComAutoComplete.h"
#include "compat/ComPtr.h"

#include <memory>
#include <string_view>

class ACEditCompletion {
public:
    // The control's own list, ordered by `order`; ACEnabled true, ACOptions
    // [acAutoSuggest, acUseArrowKey], ACSource acsList, AutoAdd true; no
    // engine.
    explicit ACEditCompletion(TextComparer order);
    ~ACEditCompletion();
    ACEditCompletion(const ACEditCompletion&) = delete;
    ACEditCompletion& operator=(const ACEditCompletion&) = delete;

    // The control's own list; callers may add, delete or clear through it.
    TTntStringList& ACList() { return *acList_; }
    // Copies the strings of `list` into ACList by the list's rules (a null
    // list raises EConvertError and changes nothing).
    void SetACList(const TTntStringList* list) { acList_->Assign(list); }

    // While an engine is bound every write reaches it, equal value or not;
    // without one the value is only stored, for the next binding to apply.
    bool ACEnabled() const { return acEnabled_; }
    void SetACEnabled(bool enabled);
    TACOptions ACOptions() const { return acOptions_; }
    void SetACOptions(TACOptions options);

    TACSource ACSource() const { return acSource_; }

    bool AutoAdd() const { return autoAdd_; }
    void SetAutoAdd(bool autoAdd) { autoAdd_ = autoAdd; }

    // The bound engine and the string source handed to it; null when empty.
    IAutoComplete* ACObject() const { return acObject_.Get(); }
    IEnumString* ACSourceObject() const { return acSourceObject_.Get(); }

protected:
    // Stores `source`; returns whether it differs from the stored one (the
    // edit then makes its window anew, since an engine stays bound to an edit
    // until that edit is destroyed).
    bool StoreACSource(TACSource source);

    // Creates the engine and binds it to `edit` with the source ACSource
    // names: our enumerator over ACList for acsList, else the class of that
    // source, then hands it the settings. The source is made once and kept,
    // so that a new window of the same edit reads the same one. The engine of
    // an earlier window goes first.
    // Without the engine's class the edit stays a plain edit. Raises the
    // class's error when the source cannot be made (the engine is kept), and
    // "Could not initialize AutoComplete", no engine kept, when the engine
    // refuses the source.
    void Bind(HWND edit);
    // The edit's window goes: so do the engine and its source.
    void Unbind();

    // The focus moved to another control: in list mode a typed text joins
    // ACList when AutoAdd is on.
    void AddOnExit(std::u16string_view typed);
    // The Delete key: in list mode the suggestion highlighted in the shown
    // drop-down leaves ACList.
    void DeleteKey();

private:
    ComPtr<IEnumString> acSourceObject_;
    ComPtr<IAutoComplete> acObject_;
    std::shared_ptr<TTntStringList> acList_;
    bool acEnabled_ = true;
    TACOptions acOptions_ = kDefaultACOptions;
    TACSource acSource_ = acsList;
    bool autoAdd_ = true;
};
