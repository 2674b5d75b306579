// The root interface of every COM object and the string enumerator.
//
// On Windows these are the system's declarations, since the shell calls our
// enumerator through them; elsewhere the stand-ins below have the same slots.
// Slot order matters to COM: a caller reaches a method by its position in the
// table, so the declaration order below is the platform's and must not change.
// Objects are released through Release, never deleted by their users; hence
// the protected destructors.
#pragma once

#include "compat/ComGuid.h"
#include "compat/ComTypes.h"

#ifdef _WIN32
#include <objidl.h>

// The interface id of an interface type, for QueryInterface.
template <class Interface>
const GUID& IidOf()
{
    return __uuidof(Interface);
}
#else

struct IUnknown {
    static constexpr GUID Iid = GuidFromText("{00000000-0000-0000-C000-000000000046}");

    // S_OK and a counted reference in *object for an interface the object
    // offers; E_NOINTERFACE and null otherwise.
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(const GUID& iid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
    ~IUnknown() = default;
};

// Hands out strings one block at a time. Every block is a zero-terminated
// UTF-16 string from CoTaskMemAlloc that belongs to the caller.
struct IEnumString : IUnknown {
    static constexpr GUID Iid = GuidFromText("{00000101-0000-0000-C000-000000000046}");

    virtual HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) = 0;
    virtual HRESULT STDMETHODCALLTYPE Skip(ULONG celt) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reset() = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IEnumString** ppenum) = 0;

protected:
    ~IEnumString() = default;
};

inline constexpr const GUID& IID_IUnknown = IUnknown::Iid;
inline constexpr const GUID& IID_IEnumString = IEnumString::Iid;

// The interface id of an interface type, for QueryInterface.
template <class Interface>
constexpr const GUID& IidOf()
{
    return Interface::Iid;
}
#endif
