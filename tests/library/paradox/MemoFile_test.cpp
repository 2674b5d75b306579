// Memo lengths come from the file, so they are checked against their block
// and the memo file before anything of that length is allocated.
#include "ParadoxFixtures.h"

#include "../../AllocationCeiling.h"
#include "compat/SysUtils.h"
#include "library/paradox/MemoFile.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace paradox {
namespace {

using testing::PutU16;
using testing::PutU32;

// A memo file of `size` bytes (sparse: zeros) whose first bytes are `head`.
class SparseSource : public ByteSource {
public:
    SparseSource(std::string head, uint64_t size) : head_(std::move(head)), size_(size) {}
    const std::string& Name() const override { return name_; }
    uint64_t Size() const override { return size_; }
    void ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        ASSERT_LE(offset + count, size_) << "read outside the file";
        std::memset(out, 0, count);
        if (offset < head_.size())
            std::memcpy(out, head_.data() + offset, std::min<uint64_t>(count, head_.size() - offset));
    }

private:
    std::string name_ = "Songs.MB";
    std::string head_;
    uint64_t size_;
};

TEST(ParadoxMemoFile, ALengthClaimIsCheckedAgainstItsBlockBeforeAnyAllocation)
{
    constexpr uint64_t kFourGiB = uint64_t{4} << 30;
    constexpr uint32_t kTwoGB = uint32_t{1} << 31;
    struct Case {
        const char* what;
        uint16_t blocks;      // the block's own count of 4 KiB blocks
        uint32_t headLength;  // the length the block's head stores
        std::string error;
    };
    const Case cases[] = {
        {"head agrees, one block", 1, kTwoGB,
         "Songs.MB: record 1, field 'Words': the value of 2147483648 bytes does not fit its 1 memo blocks"},
        {"head agrees, the most blocks a head can count", 0xFFFF, kTwoGB,
         "Songs.MB: record 1, field 'Words': the value of 2147483648 bytes does not fit its 65535 memo blocks"},
        {"head disagrees", 1, 3000,
         "Songs.MB: record 1, field 'Words': length 2147483648 in the record, 3000 in the memo file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string head(2 * memo::kBlockSize, '\0');
        head[memo::kBlockSize + memo::kType] = static_cast<char>(memo::kSingleBlob);
        PutU16(head, memo::kBlockSize + memo::kBlockCount, c.blocks);
        PutU32(head, memo::kBlockSize + memo::kSingleLength, c.headLength);
        PutU16(head, memo::kBlockSize + memo::kSingleModification, 1);
        const MemoFile memo(std::make_unique<SparseSource>(head, kFourGiB));

        const AllocationCeiling ceiling(1 << 20);
        try {
            memo.Read(BlobPointer{memo::kBlockSize | memo::kWholeBlockIndex, kTwoGB, 1}, ValueLocation{0, "Words"});
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
        EXPECT_LT(ceiling.LargestRequest(), size_t{1} << 20);
    }
}

TEST(ParadoxMemoFile, ValuesOfManyBlocksReadWhole)
{
    // Longer than what is read together with the block's head, so read after
    // the head confirmed it; beside values short enough for one read.
    const std::string lyrics[] = {std::string(200'000, 'L'), std::string(60'000, 'M'), std::string(3'000, 'S')};
    std::vector<RecordValues> records;
    for (const std::string& words : lyrics) records.push_back({"Song", "Author", words});
    const TableFiles files = BuildParadoxTable(testing::SongSpec(), records);
    const auto table = testing::OpenBuilt(files);
    for (size_t row = 0; row < std::size(lyrics); ++row) EXPECT_EQ(table->Text(row, 2), lyrics[row]) << row;
}

}  // namespace
}  // namespace paradox
