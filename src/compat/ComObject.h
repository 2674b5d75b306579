// The IUnknown half of a COM object, written once: the reference count and
// QueryInterface. An object derives from ComObject<its interfaces...> and
// writes only their own methods.
//
// Each listed interface is a base of the object; QueryInterface answers it,
// and IUnknown through the first. An interface that extends another is
// listed as ComExtending<Interface, Extended...>: the object derives from
// Interface and answers the extended ones too (IAutoComplete2 answers for
// IAutoComplete). The count is atomic, for the shell calls our objects from
// threads of its own. The object deletes itself when the last reference
// goes: users release it, never delete it.
#pragma once

#include "compat/ComUnknown.h"

#include <atomic>

template <class Interface, class... Extended>
struct ComExtending : Interface {
protected:
    ~ComExtending() = default;
};

// What a listed interface makes the object derive from and answer for.
template <class Listed>
struct ComOffer {
    using Interface = Listed;
    static bool Answers(const GUID& iid) { return iid == IidOf<Listed>(); }
};

template <class Derived, class... Extended>
struct ComOffer<ComExtending<Derived, Extended...>> {
    using Interface = Derived;
    static bool Answers(const GUID& iid) { return iid == IidOf<Derived>() || ((iid == IidOf<Extended>()) || ...); }
};

template <class First, class... Rest>
class ComObject : public First, public Rest... {
public:
    // S_OK and a counted reference for IUnknown and each listed interface,
    // E_NOINTERFACE and null for anything else.
    HRESULT STDMETHODCALLTYPE QueryInterface(const GUID& iid, void** object) override
    {
        if (!object) return E_POINTER;
        *object = iid == IID_IUnknown ? static_cast<IUnknown*>(static_cast<typename ComOffer<First>::Interface*>(this))
                                      : Find<First, Rest...>(iid);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // Deletes the object at 0.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Reference count 0: the first counted reference keeps the object.
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    template <class Listed, class... Others>
    void* Find(const GUID& iid)
    {
        if (ComOffer<Listed>::Answers(iid)) return static_cast<typename ComOffer<Listed>::Interface*>(this);
        if constexpr (sizeof...(Others) > 0)
            return Find<Others...>(iid);
        else
            return nullptr;
    }

    std::atomic<ULONG> references_{0};
};
