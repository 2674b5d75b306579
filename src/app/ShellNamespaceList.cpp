#include "app/ShellNamespaceList.h"

#include "os/Env.h"

#include <filesystem>
#include <string>

namespace {

// File names are case-sensitive here: "Songs" and "songs" are two entries.
int OrdinalCompare(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

}  // namespace

TShellNamespaceList::TShellNamespaceList(Env& env)
    : env_(env), entries_(std::make_shared<TTntStringList>(OrdinalCompare)), walker_(new TEnumString(entries_))
{
}

HRESULT TShellNamespaceList::Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched)
{
    return walker_->Next(celt, rgelt, pceltFetched);
}

HRESULT TShellNamespaceList::Skip(ULONG celt) { return walker_->Skip(celt); }

HRESULT TShellNamespaceList::Reset() { return walker_->Reset(); }

HRESULT TShellNamespaceList::Clone(IEnumString** ppenum) { return walker_->Clone(ppenum); }

HRESULT TShellNamespaceList::Expand(LPCOLESTR prefix)
{
    entries_->Clear();
    walker_->Reset();
    if (!prefix || !*prefix) return S_OK;
    const std::u16string folderText(prefix);
    std::vector<std::string> names;
    try {
        // std::filesystem only converts between UTF-16 and the native encoding here.
        names = env_.ListFolder(std::filesystem::path(folderText).string());
    } catch (const std::exception&) {
        return S_OK;  // a folder that cannot be read, or a lone surrogate no folder can have
    }
    for (const std::string& native : names) {
        std::u16string name;
        try {
            name = std::filesystem::path(native).u16string();
        } catch (const std::exception&) {
            continue;  // a name that is no valid UTF-8 cannot be shown or typed
        }
        if (!name.empty() && name.front() != u'.') entries_->Add(folderText + name);
    }
    return S_OK;
}

IUnknown* NewShellNamespaceList(Env& env) { return static_cast<IEnumString*>(new TShellNamespaceList(env)); }
