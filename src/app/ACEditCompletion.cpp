/*
 * Keeps an auto-complete edit's settings and list and applies them to a completion engine bound to
 * its window. Setters store each value and also pass it on while an engine exists. Bind creates
 * the engine, attaches a string source made once and kept, then replays the stored settings;
 * Unbind drops engine and source.
 */
#include "app/ACEditCompletion.h"

#include "app/EnumString.h"
#include "compat/ComErrors.h"
#include "compat/ComMemory.h"
#include "compat/ComRuntime.h"
#include "compat/SysUtils.h"

ACEditCompletion::ACEditCompletion(TextComparer order) : acList_(std::make_shared<TTntStringList>(std::move(order))) {}

ACEditCompletion::~ACEditCompletion()
{
    // The engine lets go of the source, the source of the list.
    acObject_.Clear();
    acSourceObject_.Clear();
    acList_.reset();
}

void ACEditCompletion::SetACEnabled(bool enabled)
{
    if (acObject_) acObject_->Enable(enabled ? 1 : 0);
    acEnabled_ = enabled;
}

void ACEditCompletion::SetACOptions(TACOptions options)
{
    ComPtr<IAutoComplete2> withOptions;
    // Options need IAutoComplete2; an engine that does not answer S_OK to that query keeps its
    // options, though the value is still stored.
    if (acObject_ && acObject_.As(withOptions) == S_OK) withOptions->SetOptions(ACOptionFlags(options));
    acOptions_ = options;
}

bool ACEditCompletion::StoreACSource(TACSource source)
{
    if (source == acSource_) return false;
    acSource_ = source;
    return true;
}

void ACEditCompletion::Bind(HWND edit)
{
    acObject_.Clear();
    if (Failed(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete,
                                acObject_.PutVoid())))
        return;
    if (!acSourceObject_) {
        // For acsList the enumerator gets the list as a weak handle, so it never keeps the list
        // alive.
        const ComPtr<IUnknown> made = acSource_ == acsList
                                          ? ComPtr<IUnknown>(static_cast<IEnumString*>(new TEnumString(acList_)))
                                          : CreateComObject(ACSourceClass(acSource_));
        acSourceObject_ = CastInterface<IEnumString>(made);
    }
    if (Failed(acObject_->Init(edit, acSourceObject_.Get(), nullptr, nullptr))) {
        acObject_.Clear();
        throw Exception(kCouldNotInitializeAutoComplete);
    }
    // Replaying the stored values makes settings made before binding reach the new engine.
    SetACEnabled(acEnabled_);
    SetACOptions(acOptions_);
}

void ACEditCompletion::Unbind()
{
    if (acObject_) {
        acObject_.Clear();
        acSourceObject_.Clear();
    }
}

void ACEditCompletion::AddOnExit(std::u16string_view typed)
{
    if (acSource_ == acsList && autoAdd_ && !typed.empty()) acList_->Add(typed);
}

void ACEditCompletion::DeleteKey()
{
    if (acSource_ != acsList || !acObject_) return;
    const TTntStringList& list = *acList_;
    bool anyText = false;
    // Stops at the first non-empty string; a list of only empty strings counts as empty and
    // deletes nothing.
    for (int i = 0; i < list.Count() && !anyText; ++i) anyText = !list.Strings(i).empty();
    if (!anyText) return;
    ComPtr<IAutoCompleteDropDown> dropDown;
    if (Failed(acObject_.As(dropDown))) return;
    DWORD flags = 0;
    LPOLESTR highlighted = nullptr;
    // Only a flag value of exactly ACDD_VISIBLE counts; ResetEnumerator makes the engine read the
    // changed list anew.
    if (Succeeded(dropDown->GetDropDownStatus(&flags, &highlighted)) && flags == ACDD_VISIBLE) {
        int index = 0;
        if (acList_->Find(OleText(highlighted), index)) acList_->Delete(index);
        dropDown->ResetEnumerator();
    }
    CoTaskMemFree(highlighted);
}
