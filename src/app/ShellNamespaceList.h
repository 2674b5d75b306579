// The shell namespace list (CLSID_ACListISF): the names of files and folders
// for a typed path, as strings for the completion engine.
//
// The engine calls Expand with the typed text up to and including its last
// "/"; the list then holds that folder's entries as whole paths (the folder
// text as typed, then the name), in byte order. Hidden entries (names
// starting with ".") are left out, as the shell leaves out hidden files. A
// folder that cannot be read gives an empty list.
#pragma once

#include "app/EnumString.h"
#include "compat/ComAutoComplete.h"
#include "compat/ComObject.h"
#include "compat/ComPtr.h"

#include <memory>

class Env;

class TShellNamespaceList final : public ComObject<IEnumString, IACList> {
public:
    // Lists folders through `env`, which must outlive the list.
    explicit TShellNamespaceList(Env& env);

    // As TEnumString, over the entries of the last Expand; empty before one.
    HRESULT Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) override;
    HRESULT Skip(ULONG celt) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumString** ppenum) override;

    // Reads the folder named by `prefix` and starts again from its first entry.
    HRESULT Expand(LPCOLESTR prefix) override;

private:
    ~TShellNamespaceList() override = default;

    Env& env_;
    std::shared_ptr<TTntStringList> entries_;
    ComPtr<IEnumString> walker_;
};

// A new namespace list with reference count 0, for the class registry.
IUnknown* NewShellNamespaceList(Env& env);
