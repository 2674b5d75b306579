/*
 * Binds the completion engine to an edit, then forwards the enabled state and options; both
 * forwards do nothing until a bind has filled the engine.
 */
#include "controls/AutoCompleteBinding.h"

#include "controls/EnumString.h"
#include "platform/ComErrors.h"
#include "platform/ComRuntime.h"
#include "platform/SysUtils.h"

bool BindAutoComplete(HWND edit, TACSource kind, const std::shared_ptr<TTntStringList>& list,
                      ComPtr<IAutoComplete>& engine, ComPtr<IEnumString>& source)
{
    engine.Clear();
    if (Failed(CoCreateInstance(CLSID_AutoComplete, nullptr, CLSCTX_INPROC_SERVER, IID_IAutoComplete,
                                engine.PutVoid())))
        return false;
    // A source kept from an earlier bind is reused, so a new window reads the same list or shell
    // source.
    if (!source) {
        // The new enumerator starts with count 0, and `made` takes its first reference.
        const ComPtr<IUnknown> made = kind == acsList
                                          ? ComPtr<IUnknown>(static_cast<IEnumString*>(new TEnumString(list)))
                                          : CreateComObject(ACSourceClass(kind));
        source = CastInterface<IEnumString>(made);
    }
    if (Failed(engine->Init(edit, source.Get(), nullptr, nullptr))) {
        engine.Clear();
        throw Exception(kCouldNotInitializeAutoComplete);
    }
    return true;
}

void EnableAutoComplete(const ComPtr<IAutoComplete>& engine, bool enabled)
{
    if (engine) engine->Enable(enabled ? 1 : 0);
}

void ApplyAutoCompleteOptions(const ComPtr<IAutoComplete>& engine, TACOptions options)
{
    ComPtr<IAutoComplete2> withOptions;
    // Only S_OK counts: an engine without IAutoComplete2 keeps its own default options.
    if (engine && engine.As(withOptions) == S_OK) withOptions->SetOptions(ACOptionFlags(options));
}
