/*
 * Tests the emulated COM layer: GUID text parsing and formatting, class creation through a
 * registry, per-thread initialisation with its count and mode, errors turned into exceptions, and
 * task memory. The ComRuntime fixture initialises COM and registers kPlainClass, whose factory
 * makes an UnknownOnly, before each test. It unregisters the class and uninitialises COM
 * afterwards. A test that calls CoUninitialize itself must initialise again before it ends, so
 * that TearDown's CoUninitialize stays balanced. UnknownOnly::live counts the objects still alive,
 * which lets a test show that every created object was freed.
 */
#include "platform/ComAutoComplete.h"
#include "platform/ComErrors.h"
#include "platform/ComMemory.h"
#include "platform/ComRuntime.h"
#include "UnknownOnly.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

TEST(ComGuid, TextFormIsUpperCaseInBracesAndRoundTrips)
{
    // Parsing is constexpr and accepts lower-case hex. The static_assert checks the split at
    // compile time: the first group gives Data1 0x00BB2764, the second gives Data2 0x6A77, and the
    // last two digits give Data4[7] 0x62.
    constexpr GUID history = GuidFromText("{00bb2764-6a77-11d0-a535-00c04fd7d062}");
    static_assert(history.Data1 == 0x00BB2764 && history.Data2 == 0x6A77 && history.Data4[7] == 0x62);
    // Output is upper case in braces, so the lower-case input round-trips as a value but not as
    // text.
    EXPECT_EQ(GuidToString(history), "{00BB2764-6A77-11D0-A535-00C04FD7D062}");
    for (const GUID& g : {CLSID_AutoComplete, CLSID_ACLHistory, CLSID_ACLMRU, CLSID_ACListISF, IID_IEnumString,
                          IID_IAutoComplete2, IID_IAutoCompleteDropDown})
        EXPECT_EQ(GuidFromText(GuidToString(g)), g);
    // EXPECT_EQ only ever exercises the equal case of operator==, so this line checks the unequal
    // case.
    EXPECT_FALSE(CLSID_ACLHistory == CLSID_AutoComplete);
    // The bad inputs are: empty, no braces, a non-hex digit, and groups of 9 and 3 digits where 8
    // and 4 belong. Each one throws at run time.
    for (const char* bad : {"", "00BB2764-6A77-11D0-A535-00C04FD7D062", "{00BB2764-6A77-11D0-A535-00C04FD7D06G}",
                            "{00BB27646-A77-11D0-A535-00C04FD7D062}"})
        EXPECT_THROW(GuidFromText(bad), std::invalid_argument) << bad;
}

constexpr GUID kPlainClass = GuidFromText("{8A1E0C52-3B1F-4C5E-9D77-0F1E2D3C4B5A}");

class ComRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(InitComObj(), S_OK);
        // The caller's pointer must hold the only reference: releasing the result returns 0.
        CoRegisterClass(kPlainClass, [] { return new UnknownOnly; });
    }
    void TearDown() override
    {
        CoUnregisterClass(kPlainClass);
        CoUninitialize();
    }
};

TEST_F(ComRuntime, CreatesRegisteredClassesAndFailsAsThePlatformDoes)
{
    struct Row {
        const char* name;
        GUID clsid;
        IUnknown* outer;
        DWORD context;
        GUID iid;
        HRESULT result;
    };
    // The outer object gets one reference here so it stays alive through the loop. The Release at
    // the end brings UnknownOnly::live back to 0.
    UnknownOnly* outer = new UnknownOnly;
    outer->AddRef();
    const Row rows[] = {
        {"registered, IUnknown", kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, S_OK},
        {"local server is served too", kPlainClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, S_OK},
        {"interface missing", kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumString, E_NOINTERFACE},
        {"not registered", CLSID_ACLHistory, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, REGDB_E_CLASSNOTREG},
        {"aggregation", kPlainClass, outer, CLSCTX_INPROC_SERVER, IID_IUnknown, CLASS_E_NOAGGREGATION},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The pointer starts non-null so that the failure rows prove CoCreateInstance writes
        // nullptr on failure.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(row.clsid, row.outer, row.context, row.iid, &object), row.result);
        if (row.result == S_OK) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
    outer->Release();
    EXPECT_EQ(UnknownOnly::live, 0);  // the object without the interface was freed again
}

TEST_F(ComRuntime, CreationOnAThreadWithoutComFails)
{
    // This undoes the fixture's initialisation, so the thread has no COM.
    CoUninitialize();
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    // Initialising again keeps TearDown's CoUninitialize balanced.
    EXPECT_EQ(InitComObj(), S_OK);
}

TEST_F(ComRuntime, InitialisationCountsAndRefusesAnotherMode)
{
    // The count goes from 1 (fixture) to 2 on S_FALSE. The refused mode change adds nothing, so
    // one CoUninitialize leaves 1 and creation still works.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
}

TEST(ComInitMode, TheFirstChoiceWins)
{
    // CoInitFlags is process-wide, so it is saved here and restored at the end.
    const int before = CoInitFlags;
    // Resetting it lets the first ChooseCoInitMode take effect; the later call is ignored.
    CoInitFlags = kCoInitModeNotChosen;
    ChooseCoInitMode(COINIT_APARTMENTTHREADED);
    EXPECT_EQ(CoInitFlags, COINIT_APARTMENTTHREADED);
    ChooseCoInitMode(COINIT_MULTITHREADED);
    EXPECT_EQ(CoInitFlags, COINIT_APARTMENTTHREADED);

    CoInitFlags = COINIT_MULTITHREADED;
    // InitComObj initialises in whatever mode CoInitFlags holds.
    EXPECT_EQ(InitComObj(), S_OK);  // start-up initialises in the chosen mode
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    // This balances InitComObj; the refused call counted nothing.
    CoUninitialize();
    CoInitFlags = before;
}

TEST_F(ComRuntime, CreateComObjectNamesTheResultAndTheClass)
{
    try {
        // The message is the system text, then ", ClassID: " and the braced upper-case GUID.
        // ErrorCode keeps the HRESULT.
        CreateComObject(CLSID_ACLHistory);
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.what(), "Class not registered, ClassID: {00BB2764-6A77-11D0-A535-00C04FD7D062}");
        EXPECT_EQ(e.ErrorCode(), REGDB_E_CLASSNOTREG);
    }
    CoUninitialize();
    try {
        CreateComObject(kPlainClass);
        FAIL();
    } catch (const EOleSysError& e) {
        EXPECT_STREQ(e.what(), "CoInitialize has not been called, ClassID: {8A1E0C52-3B1F-4C5E-9D77-0F1E2D3C4B5A}");
    }
    // COM is restored both for the success path and for TearDown.
    ASSERT_EQ(InitComObj(), S_OK);
    const ComPtr<IUnknown> plain = CreateComObject(kPlainClass);
    EXPECT_TRUE(plain);
}

TEST_F(ComRuntime, AMissingInterfaceIsInterfaceNotSupported)
{
    const ComPtr<IUnknown> plain = CreateComObject(kPlainClass);
    try {
        // A failed query surfaces as EIntfCastError rather than a null pointer.
        CastInterface<IEnumString>(plain);
        FAIL();
    } catch (const EIntfCastError& e) {
        EXPECT_STREQ(e.what(), "Interface not supported");
    }
    EXPECT_TRUE(CastInterface<IUnknown>(plain));
}

TEST(ComErrors, SystemTextsCarryNoFullStop)
{
    EXPECT_EQ(SysErrorMessage(E_NOINTERFACE), "No such interface supported");
    // A code with no known text falls back to "Error 0x" and eight upper-case hex digits.
    EXPECT_EQ(SysErrorMessage(ResultFromBits(0x8000FFFF)), "Error 0x8000FFFF");
    EXPECT_THROW(OleCheck(E_FAIL), EOleSysError);
    // OleCheck throws only on failure codes; S_FALSE counts as success.
    EXPECT_NO_THROW(OleCheck(S_FALSE));
}

// The core's own task memory; the planned failures of the out-of-memory
// tests are a stand-in of the tests (OutOfTaskMemory_test.cpp).
TEST(ComMemory, EveryRequestGetsADistinctBlockEvenOfZeroBytes)
{
    // A zero-byte request still yields a non-null block distinct from the others. Freeing nullptr
    // must be harmless.
    void* first = CoTaskMemAlloc(0);
    void* second = CoTaskMemAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (void* block : {first, second}) CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
}

}  // namespace
