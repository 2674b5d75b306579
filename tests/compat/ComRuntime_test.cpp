// The stand-in COM run time of the platforms without COM: its registry of
// classes, per-thread initialisation and task memory behave as the system's.
#include "compat/ComRuntime.h"
#include "UnknownOnly.h"
#include "compat/ComAutoComplete.h"
#include "compat/ComErrors.h"
#include "compat/ComMemory.h"

#include <gtest/gtest.h>

namespace {

// A fixed class id that SetUp registers with a factory making UnknownOnly objects, and that
// TearDown unregisters.
constexpr GUID kPlainClass = GuidFromText("{8A1E0C52-3B1F-4C5E-9D77-0F1E2D3C4B5A}");

class ComRuntime : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test begins with the thread initialised once and TearDown's CoUninitialize balances
        // that, so a test that uninitialises must initialise again.
        ASSERT_EQ(InitComObj(), S_OK);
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
    UnknownOnly* outer = new UnknownOnly;
    // UnknownOnly starts at zero references, so this AddRef and the Release after the loop free
    // the outer object.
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
        // Preset to a non-null value so the check below shows that a failed call sets the out
        // pointer to null.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(row.clsid, row.outer, row.context, row.iid, &object), row.result);
        if (row.result == S_OK) {
            ASSERT_NE(object, nullptr);
            // A count of zero on Release shows that the created object held only the reference
            // handed to the caller.
            EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
        } else {
            EXPECT_EQ(object, nullptr);
        }
    }
    outer->Release();
    EXPECT_EQ(UnknownOnly::live, 0);  // the object without the interface was freed again
    const ComPtr<IUnknown> plain = CreateComObject(kPlainClass);
    EXPECT_TRUE(plain);
}

TEST_F(ComRuntime, CreationOnAThreadWithoutComFails)
{
    CoUninitialize();
    void* object = nullptr;
    // CO_E_NOTINITIALIZED because the SetUp initialisation was just undone; the next line restores
    // it for TearDown.
    EXPECT_EQ(CoCreateInstance(kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), CO_E_NOTINITIALIZED);
    EXPECT_EQ(InitComObj(), S_OK);
}

TEST_F(ComRuntime, InitialisationCountsAndRefusesAnotherMode)
{
    // SetUp already initialised apartment-threaded, so the same mode counts again with S_FALSE,
    // while another mode is refused and not counted; one CoUninitialize then leaves the thread
    // initialised.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(kPlainClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object), S_OK);
    static_cast<IUnknown*>(object)->Release();
}

// The stand-in's task memory; the planned failures of the out-of-memory
// tests are a stand-in of the tests (OutOfTaskMemory_test.cpp).
TEST(ComMemory, EveryRequestGetsADistinctBlockEvenOfZeroBytes)
{
    // A zero-byte request still yields a non-null block distinct from the next one; freeing null
    // is accepted.
    void* first = CoTaskMemAlloc(0);
    void* second = CoTaskMemAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    for (void* block : {first, second}) CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
}

}  // namespace
