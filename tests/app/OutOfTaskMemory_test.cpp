// The out-of-memory paths of task memory. This program links
// FailingTaskMemory.cpp, whose CoTaskMemAlloc fails when a test plans it;
// every other test program uses the core's own.
#include "FailingTaskMemory.h"

#include "app/EnumString.h"
#include "compat/ComPtr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ComMemory, PlannedFailuresComeAfterTheGivenSuccesses)
{
    CoTaskMemFailAfter(2);
    void* first = CoTaskMemAlloc(0);
    void* second = CoTaskMemAlloc(8);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(CoTaskMemAlloc(8), nullptr);
    CoTaskMemFailAfter(-1);
    void* third = CoTaskMemAlloc(8);
    EXPECT_NE(third, nullptr);
    for (void* block : {first, second, third}) CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
}

// Code-unit order is enough for three one-letter entries.
int OrdinalCompare(std::u16string_view a, std::u16string_view b) { return a.compare(b); }

// Takes up to three strings from `e` and frees their blocks.
std::vector<std::u16string> NextThree(IEnumString& e)
{
    char16_t* blocks[3] = {};
    ULONG fetched = 0;
    e.Next(3, blocks, &fetched);
    std::vector<std::u16string> strings;
    for (ULONG i = 0; i < fetched; ++i) {
        strings.emplace_back(blocks[i]);
        CoTaskMemFree(blocks[i]);
    }
    return strings;
}

TEST(TEnumString, OutOfTaskMemoryHandsOutNothingAndKeepsThePosition)
{
    auto list = std::make_shared<TTntStringList>(OrdinalCompare);
    for (const char16_t* s : {u"a", u"b", u"c"}) list->Add(s);
    ComPtr<IEnumString> e(new TEnumString(list));
    CoTaskMemFailAfter(1);  // "a" gets its block, "b" does not
    char16_t* blocks[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(e->Next(3, blocks, &fetched), E_OUTOFMEMORY);
    CoTaskMemFailAfter(-1);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(blocks[0], nullptr);  // freed again; the leak check of the sanitizer build sees to the rest
    EXPECT_EQ(NextThree(*e), (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

}  // namespace
