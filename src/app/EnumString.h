// TEnumString: the IEnumString through which the completion engine reads a
// TTntStringList.
//
// The list is read live: every change shows at the next call. The enumerator
// does not own the list; it watches it through a weak handle, so one still
// held by the engine after the control and its list are gone reads an empty
// list instead of freed memory.
//
// On Windows the shell calls it through the system's IEnumString, from
// threads of its own: the reference count is atomic.
#pragma once

#include "app/TntStringList.h"
#include "compat/ComObject.h"

#include <cstdint>
#include <memory>

class TEnumString final : public ComObject<IEnumString> {
public:
    // Reference count 0, position 0; the first counted reference keeps it.
    explicit TEnumString(std::weak_ptr<const TTntStringList> strings);

    // Hands out up to celt strings from the position on, each in a zero-filled
    // task-memory block; S_OK when celt were handed out, else S_FALSE. When a
    // block cannot be had, the blocks of this call are freed, the position is
    // left where it was, *pceltFetched gets 0 and the result is E_OUTOFMEMORY.
    HRESULT STDMETHODCALLTYPE Next(ULONG celt, LPOLESTR* rgelt, ULONG* pceltFetched) override;

    // Moves on by celt: S_OK when that stays inside the list; otherwise the
    // position wraps to the first string and the result is S_FALSE.
    HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override;

    HRESULT STDMETHODCALLTYPE Reset() override;

    // A new enumerator over the same list at this one's position, holding one
    // reference for the caller. A null ppenum gives E_POINTER and makes nothing.
    HRESULT STDMETHODCALLTYPE Clone(IEnumString** ppenum) override;

    int32_t Position() const { return position_; }

private:
    ~TEnumString() override = default;
    int ListCount() const;

    std::weak_ptr<const TTntStringList> strings_;
    int32_t position_ = 0;
};
