// Our COM code over whichever run time the platform has: the system's ole32
// on Windows, the stand-in elsewhere (whose own rules ComRuntime_test.cpp
// checks).
#include "UnknownOnly.h"
#include "compat/ComAutoComplete.h"
#include "compat/ComErrors.h"
#include "compat/ComObject.h"
#include "compat/ComRuntime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ComGuid, TextFormIsUpperCaseInBracesAndRoundTrips)
{
    // GuidFromText works at compile time and accepts lower-case hex; the static_assert checks the
    // parsed fields, the last byte of Data4 being the final hex pair.
    constexpr GUID history = GuidFromText("{00bb2764-6a77-11d0-a535-00c04fd7d062}");
    static_assert(history.Data1 == 0x00BB2764 && history.Data2 == 0x6A77 && history.Data4[7] == 0x62);
    EXPECT_EQ(GuidToString(history), "{00BB2764-6A77-11D0-A535-00C04FD7D062}");
    // Each id survives printing and parsing again unchanged.
    for (const GUID& g : {CLSID_AutoComplete, CLSID_ACLHistory, CLSID_ACLMRU, CLSID_ACListISF, IID_IEnumString,
                          IID_IAutoComplete2, IID_IAutoCompleteDropDown})
        EXPECT_EQ(GuidFromText(GuidToString(g)), g);
    EXPECT_FALSE(CLSID_ACLHistory == CLSID_AutoComplete);
    // Rejected in turn: empty text, text without braces, a non-hex digit, and a dash in the wrong
    // place; each throws std::invalid_argument.
    for (const char* bad : {"", "00BB2764-6A77-11D0-A535-00C04FD7D062", "{00BB2764-6A77-11D0-A535-00C04FD7D06G}",
                            "{00BB27646-A77-11D0-A535-00C04FD7D062}"})
        EXPECT_THROW(GuidFromText(bad), std::invalid_argument) << bad;
}

// The ids by which the edit asks for interfaces and creates the shell's
// objects; on Windows they come from the system's headers and uuid library.
TEST(ComGuid, InterfaceAndClassIdsAreTheShells)
{
    const struct {
        const char* name;
        const GUID& id;
        const char* text;
    } rows[] = {
        {"IUnknown", IidOf<IUnknown>(), "{00000000-0000-0000-C000-000000000046}"},
        {"IEnumString", IidOf<IEnumString>(), "{00000101-0000-0000-C000-000000000046}"},
        {"IAutoComplete", IidOf<IAutoComplete>(), "{00BB2762-6A77-11D0-A535-00C04FD7D062}"},
        {"IAutoComplete2", IidOf<IAutoComplete2>(), "{EAC04BC0-3791-11D2-BB95-0060977B464C}"},
        {"IAutoCompleteDropDown", IidOf<IAutoCompleteDropDown>(), "{3CD141F4-3C6A-11D2-BCAA-00C04FD929DB}"},
        {"IACList", IidOf<IACList>(), "{77A130B0-94FD-11D0-A544-00C04FD7D062}"},
        {"CLSID_AutoComplete", CLSID_AutoComplete, "{00BB2763-6A77-11D0-A535-00C04FD7D062}"},
        {"CLSID_ACLHistory", CLSID_ACLHistory, "{00BB2764-6A77-11D0-A535-00C04FD7D062}"},
        {"CLSID_ACLMRU", CLSID_ACLMRU, "{6756A641-DE71-11D0-831B-00AA005B4383}"},
        {"CLSID_ACListISF", CLSID_ACListISF, "{03C036F1-A186-11D0-824A-00AA005B4383}"},
    };
    // GuidToString prints upper-case hex in braces, so each expected text here is written that
    // way.
    for (const auto& row : rows) EXPECT_EQ(GuidToString(row.id), row.text) << row.name;
    EXPECT_TRUE(IID_IUnknown == IidOf<IUnknown>());
    EXPECT_TRUE(IID_IEnumString == IidOf<IEnumString>());
}

// A class that no one registers, here or in any system's registry.
constexpr GUID kNobodysClass = GuidFromText("{D3A6B1E4-7C2F-4E11-8B90-5A4C3D2E1F00}");

TEST(ComInitMode, TheFirstChoiceWins)
{
    // CoInitFlags is shared by the whole program, so its value is saved and put back at the end
    // for the other tests.
    const int before = CoInitFlags;
    CoInitFlags = kCoInitModeNotChosen;
    // From the not-chosen state the first choice is taken, and the second, of another mode, is
    // ignored.
    ChooseCoInitMode(COINIT_APARTMENTTHREADED);
    EXPECT_EQ(CoInitFlags, COINIT_APARTMENTTHREADED);
    ChooseCoInitMode(COINIT_MULTITHREADED);
    EXPECT_EQ(CoInitFlags, COINIT_APARTMENTTHREADED);

    CoInitFlags = COINIT_MULTITHREADED;
    // InitComObj initialises in the mode stored in CoInitFlags, so the apartment-threaded request
    // after it is refused; the refused call adds no count, so a single CoUninitialize undoes the
    // initialisation.
    EXPECT_EQ(InitComObj(), S_OK);  // start-up initialises in the chosen mode
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoInitFlags = before;
}

TEST(CreateComObject, NamesTheSystemsTextAndTheClass)
{
    ASSERT_EQ(InitComObj(), S_OK);
    // The message joins the system's text for the failure code with the class id in text form.
    try {
        CreateComObject(kNobodysClass);
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.what(), "Class not registered, ClassID: {D3A6B1E4-7C2F-4E11-8B90-5A4C3D2E1F00}");
        EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG);
    }
    CoUninitialize();
    // After CoUninitialize the same class fails earlier, with CO_E_NOTINITIALIZED rather than the
    // registry error, and the thread is left uninitialised.
    try {
        CreateComObject(kNobodysClass);
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.what(), "CoInitialize has not been called, ClassID: {D3A6B1E4-7C2F-4E11-8B90-5A4C3D2E1F00}");
        EXPECT_EQ(e.ErrorCode(), CO_E_NOTINITIALIZED);
    }
}

TEST(CastInterface, AMissingInterfaceIsInterfaceNotSupported)
{
    const ComPtr<IUnknown> plain(new UnknownOnly);
    try {
        // UnknownOnly answers only IUnknown, so the cast to IEnumString throws EIntfCastError
        // instead of returning an empty pointer.
        CastInterface<IEnumString>(plain);
        FAIL();
    } catch (const EIntfCastError& e) {
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
    EXPECT_TRUE(CastInterface<IUnknown>(plain));
    EXPECT_FALSE(CastInterface<IEnumString>(ComPtr<IUnknown>()));  // empty stays empty
}

#ifdef _WIN32
// The system's own completion engine, created and asked for its interfaces
// through our calls. Under Wine it exists too (its namespace list is a stub,
// so only the engine is checked here).
TEST(CreateComObject, GivesTheShellsAutoCompleteWithItsInterfaces)
{
    ASSERT_EQ(InitComObj(), S_OK);
    {
        const ComPtr<IUnknown> engine = CreateComObject(CLSID_AutoComplete);
        ASSERT_TRUE(engine);
        EXPECT_TRUE(CastInterface<IAutoComplete>(engine));
        EXPECT_TRUE(CastInterface<IAutoComplete2>(engine));
        // The engine offers the completion interfaces but not the enumerator one.
        EXPECT_THROW(CastInterface<IEnumString>(engine), EIntfCastError);
    }
    CoUninitialize();
}
#endif

TEST(ComErrors, SystemTextsCarryNoFullStop)
{
    // Known codes take the system's text without its full stop; an unknown code falls back to
    // "Error 0x" and eight upper-case hex digits.
    EXPECT_EQ(SysErrorMessage(E_NOINTERFACE), "No such interface supported");
    EXPECT_EQ(SysErrorMessage(ResultFromBits(0x8000FFFF)), "Error 0x8000FFFF");
    // OleCheck throws for the failure code E_FAIL but lets S_FALSE, a success code, pass.
    EXPECT_THROW(OleCheck(E_FAIL), EOleSysError);
    EXPECT_NO_THROW(OleCheck(S_FALSE));
}

// An object of two interfaces, the first extending a third, as the completion
// engine is; it counts its live objects.
class TwoInterfaces final : public ComObject<ComExtending<IAutoComplete2, IAutoComplete>, IAutoCompleteDropDown> {
public:
    // Counts objects made and not yet destroyed, so the test can see the last Release delete the
    // object.
    static inline int live = 0;
    TwoInterfaces() { ++live; }
    // Every interface method returns E_NOTIMPL; they exist to make the class concrete, as the test
    // calls only QueryInterface, AddRef and Release.
    HRESULT STDMETHODCALLTYPE Init(HWND, IUnknown*, LPCOLESTR, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Enable(BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetOptions(DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetOptions(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDropDownStatus(DWORD*, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ResetEnumerator() override { return E_NOTIMPL; }

private:
    // A private destructor leaves Release as the only way to destroy an object.
    ~TwoInterfaces() override { --live; }
};

TEST(ComObject, AnswersItsInterfacesAndTheOnesTheyExtendAndDeletesItselfAtTheLastRelease)
{
    auto* object = new TwoInterfaces;
    EXPECT_EQ(object->AddRef(), 1u) << "count 0 after construction";
    // The two interface pointers differ because each base is its own part of the object; IUnknown
    // and IAutoComplete are answered with the first.
    void* const first = static_cast<IAutoComplete2*>(object);
    void* const second = static_cast<IAutoCompleteDropDown*>(object);
    ASSERT_NE(first, second) << "each interface is a part of its own";
    const struct {
        const char* name;
        const GUID& iid;
        void* answer;
    } rows[] = {
        {"IUnknown", IID_IUnknown, first},
        {"IAutoComplete", IID_IAutoComplete, first},
        {"IAutoComplete2", IID_IAutoComplete2, first},
        {"IAutoCompleteDropDown", IID_IAutoCompleteDropDown, second},
        {"IEnumString", IID_IEnumString, nullptr},
    };
    for (const auto& row : rows) {
        // Preset to non-null so a refused query is seen to clear it.
        void* got = reinterpret_cast<void*>(1);
        EXPECT_EQ(object->QueryInterface(row.iid, &got), row.answer ? S_OK : E_NOINTERFACE) << row.name;
        EXPECT_EQ(got, row.answer) << row.name;
        if (got != nullptr) {
            // Each successful query adds one reference, so releasing it returns the count to the 1
            // from the first AddRef.
            EXPECT_EQ(static_cast<IUnknown*>(got)->Release(), 1u) << row.name << " counted once";
        }
    }
    EXPECT_EQ(object->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(TwoInterfaces::live, 1);
    // Releasing the reference from the first AddRef brings the count to 0, which deletes the
    // object.
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(TwoInterfaces::live, 0) << "deleted at the last release";
}

}  // namespace
