// The bytes from before an unfinished change, laid over a file in memory,
// must read exactly as a recovery writing them in turn would leave the file,
// through any window a reader asks for.
#include "library/paradox/JournalOverlay.h"

#include "compat/SysUtils.h"

#include <gtest/gtest.h>

namespace paradox {
namespace {

TEST(JournalOverlay, ReadsWhatARecoveryWouldWrite)
{
    // Each case gives the file's bytes now, the journal entry for it, and the bytes the file held
    // before the change.
    struct Case {
        const char* what;
        std::string now;
        // Read from the cases: file role, size before, size now, then regions of offset, bytes
        // before and bytes now, applied in list order; in the overlap case, 2:"abcd" then 3:"XY"
        // then 1:"m" turns "0123456789" into "0maXYd6789".
        JournalFile change;
        std::string before;
    };
    const Case cases[] = {
        {"regions apart", "0123456789", {FileRole::kTable, 10, 10, {{1, "ab", "12"}, {7, "x", "7"}}}, "0ab3456x89"},
        {"a grown file is cut back", "0123456789", {FileRole::kTable, 6, 10, {{6, "", "6789"}}}, "012345"},
        {"a shrunk file gets its tail back", "0123", {FileRole::kMemo, 8, 4, {{2, "abcdef", "23"}}}, "01abcdef"},
        {"what no region holds past the end reads as zeros",
         "0123",
         {FileRole::kMemo, 6, 4, {{5, "z", ""}}},
         std::string("0123\0z", 6)},
        {"regions out of order",
         "0123456789",
         {FileRole::kTable, 10, 10, {{5, "PQ", "56"}, {1, "ab", "12"}}},
         "0ab34PQ789"},
        {"overlapping regions: the later wins",
         "0123456789",
         {FileRole::kTable, 10, 10, {{2, "abcd", "2345"}, {3, "XY", "34"}, {1, "m", "1"}}},
         "0maXYd6789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto overlay = AsBeforeTheChange(MemorySource("Songs.DB", c.now), c.change);
        ASSERT_EQ(overlay->Size(), c.before.size());
        // Every offset and length, including empty reads and reads that end exactly at the size,
        // is checked.
        for (size_t offset = 0; offset <= c.before.size(); ++offset)
            for (size_t count = 0; offset + count <= c.before.size(); ++count) {
                // Filled with '?' so any byte ReadAt leaves unwritten shows up as a mismatch.
                std::string read(count, '?');
                overlay->ReadAt(offset, read.data(), count);
                EXPECT_EQ(read, c.before.substr(offset, count)) << "at " << offset << ", " << count << " bytes";
            }
        char byte = 0;
        // Reading even one byte at the overlay's size must throw rather than return data.
        EXPECT_THROW(overlay->ReadAt(c.before.size(), &byte, 1), EDatabaseError);
    }
}

}  // namespace
}  // namespace paradox
