/*
 * Serves a string list to the completion engine one string at a time, from a position that Next,
 * Skip, Reset and Clone share. The list is reached only through a weak handle, so a vanished list
 * reads as empty.
 */
#include "app/EnumString.h"

#include "compat/ComMemory.h"

#include <cstring>

TEnumString::TEnumString(std::weak_ptr<const TTntStringList> strings) : strings_(std::move(strings)) {}

int TEnumString::ListCount() const
{
    const auto strings = strings_.lock();
    return strings ? strings->Count() : 0;
}

HRESULT STDMETHODCALLTYPE TEnumString::Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched)
{
    if (celt > 0 && !rgelt) return E_POINTER;
    const auto strings = strings_.lock();
    const int count = strings ? strings->Count() : 0;
    ULONG fetched = 0;
    // A list gone before this call gives count 0, so the loop never runs and no string is read.
    while (fetched < celt && position_ < count) {
        const std::u16string& text = strings->Strings(position_);
        // One more character for the terminator; the zero-fill below supplies it after the copied
        // text.
        const std::size_t bytes = (text.size() + 1) * sizeof(OLECHAR);
        auto* block = static_cast<OLECHAR*>(CoTaskMemAlloc(bytes));
        if (!block) {
            // All or nothing, so the caller can simply try again later.
            for (ULONG i = 0; i < fetched; ++i) {
                CoTaskMemFree(rgelt[i]);
                rgelt[i] = nullptr;
            }
            // Undoes exactly this call's advances, so a retry starts at the same string.
            position_ -= static_cast<int32_t>(fetched);
            if (pceltFetched) *pceltFetched = 0;
            return E_OUTOFMEMORY;
        }
        std::memset(block, 0, bytes);
        std::memcpy(block, text.data(), text.size() * sizeof(char16_t));
        rgelt[fetched] = block;
        ++fetched;
        ++position_;
    }
    if (pceltFetched) *pceltFetched = fetched;
    // Example: celt 3 with two strings left fills two, sets *pceltFetched to 2 and returns
    // S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
}

HRESULT STDMETHODCALLTYPE TEnumString::Skip(ULONG celt)
{
    // Summed wide: a huge celt must wrap to the start, not overflow into a
    // negative position.
    const int64_t target = int64_t{position_} + celt;
    // Example: position 2, celt 1 on a three-string list gives 3, not below 3, so the position
    // wraps to 0.
    if (target < ListCount()) {
        position_ = static_cast<int32_t>(target);
        return S_OK;
    }
    position_ = 0;
    return S_FALSE;
}

HRESULT STDMETHODCALLTYPE TEnumString::Reset()
{
    position_ = 0;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE TEnumString::Clone(IEnumString** ppenum)
{
    if (!ppenum) return E_POINTER;
    *ppenum = nullptr;
    auto* clone = new TEnumString(strings_);
    clone->AddRef();
    clone->position_ = position_;
    *ppenum = clone;
    return S_OK;
}
