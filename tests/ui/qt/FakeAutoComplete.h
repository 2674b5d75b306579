// A stand-in for the completion engine that writes down every call the edit
// makes, and answers as a test tells it to.
#pragma once

#include "compat/ComAutoComplete.h"
#include "compat/ComMemory.h"
#include "compat/ComPtr.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// One instance is shared by the test and every engine created during it. Each call reads the
// fields when it runs, so a change between calls takes effect at once, and log keeps the calls in
// order.
struct FakeBehaviour {
    bool offersOptions = true;   // answers IAutoComplete2
    bool offersDropDown = true;  // answers IAutoCompleteDropDown
    HRESULT initResult = S_OK;
    HRESULT statusResult = S_OK;
    DWORD dropDownFlags = 0;
    std::optional<std::u16string> highlighted;  // none: no item highlighted
    std::vector<std::string> log;
    // Held without a reference and set even when Init fails.
    IUnknown* lastSource = nullptr;  // what the last Init was given
};

class FakeAutoComplete final : public IAutoComplete2, public IAutoCompleteDropDown {
public:
    explicit FakeAutoComplete(FakeBehaviour& behaviour) : behaviour_(behaviour) {}

    // IUnknown and IAutoComplete are always answered, while IAutoComplete2 and the drop-down
    // interface depend on the flags. The out pointer is cleared first and AddRef runs only on
    // success.
    HRESULT QueryInterface(const GUID& iid, void** object) override
    {
        *object = nullptr;
        if (iid == IID_IUnknown || iid == IID_IAutoComplete || (iid == IID_IAutoComplete2 && behaviour_.offersOptions))
            *object = static_cast<IAutoComplete2*>(this);
        else if (iid == IID_IAutoCompleteDropDown && behaviour_.offersDropDown)
            *object = static_cast<IAutoCompleteDropDown*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++references_; }
    // The count starts at zero, so the first AddRef from the creator or QueryInterface owns the
    // engine, and the last Release logs Destroyed and deletes it.
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) {
            behaviour_.log.push_back("Destroyed");
            delete this;
        }
        return left;
    }

    HRESULT Init(HWND edit, IUnknown* source, const char16_t* keyPath, const char16_t* quickComplete) override
    {
        // A bare "Init" means a window was given with no key path and no format; each missing or
        // extra argument appends its own tag.
        behaviour_.log.push_back(std::string("Init") + (edit ? "" : " without edit") + (keyPath ? " with key" : "") +
                                 (quickComplete ? " with format" : ""));
        behaviour_.lastSource = source;
        // The source is held only on success, so a failed Init followed by Release keeps no
        // reference to it.
        if (Succeeded(behaviour_.initResult)) source_ = ComPtr<IUnknown>(source);  // the engine keeps its own reference
        return behaviour_.initResult;
    }
    HRESULT Enable(BOOL enable) override
    {
        behaviour_.log.push_back("Enable(" + std::to_string(enable) + ")");
        return S_OK;
    }
    HRESULT SetOptions(DWORD flags) override
    {
        char text[32];
        std::snprintf(text, sizeof text, "SetOptions(0x%X)", static_cast<unsigned>(flags));
        behaviour_.log.push_back(text);
        return S_OK;
    }
    HRESULT GetOptions(DWORD*) override { return E_NOTIMPL; }

    // Flags and the highlighted copy are set even when statusResult is a failure. The copy comes
    // from CoTaskMemAlloc and the caller frees it; it is null when nothing is highlighted.
    HRESULT GetDropDownStatus(DWORD* flags, char16_t** highlighted) override
    {
        behaviour_.log.push_back("GetDropDownStatus");
        *flags = behaviour_.dropDownFlags;
        *highlighted = nullptr;
        if (behaviour_.highlighted) {
            const std::u16string& text = *behaviour_.highlighted;
            *highlighted = static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t)));
            std::memcpy(*highlighted, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        }
        return behaviour_.statusResult;
    }
    HRESULT ResetEnumerator() override
    {
        behaviour_.log.push_back("ResetEnumerator");
        return S_OK;
    }

private:
    // Private, so only Release can delete the engine.
    ~FakeAutoComplete() = default;

    FakeBehaviour& behaviour_;
    ULONG references_ = 0;
    ComPtr<IUnknown> source_;
};
