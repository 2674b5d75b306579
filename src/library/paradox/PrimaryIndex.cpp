/*
 * Builds the primary index file of a keyed table from the table's own bytes, and reads back how
 * many records an index file claims. BuildPrimaryIndex works in a fixed order. It checks that the
 * table has a key that fits, then takes one level 1 entry per data block: that block's first key,
 * its number and its record count. It refuses tables that would need more than two levels,
 * arranges the entries into one or two levels and checks that every count fits a short. Only then
 * does it write the header and blocks into one zero-filled string. IndexedRecordCount checks the
 * header fields it relies on, then adds up the counts in the root block's records.
 */
#include "library/paradox/PrimaryIndex.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/DataBlocks.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/TableError.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace paradox {
namespace {

// One index record before encoding. block names a data block at level 1 and an index block in the
// root of two levels, and statistics counts the records under it.
struct Entry {
    std::string key;
    uint16_t block;
    uint32_t statistics;
};

// Index block n+1 holds blocks[n].
struct IndexLayout {
    // With two levels, blocks[0] is the root and the rest are level 1 blocks.
    std::vector<std::vector<Entry>> blocks;
    uint8_t levels = 0;
};

// Index records hold their numbers like field values of type short, so the
// largest count a statistics field can hold is a short's.
constexpr uint32_t kMaxStatistics = INT16_MAX;

size_t KeySize(const TableHeader& header)
{
    // Key fields are the leading fields, so the key ends where the last of them ends. With key
    // fields at offset 0 width 4 and offset 4 width 20, the key is 24 bytes. This needs
    // keyFieldCount > 0.
    const FieldDescriptor& lastKey = header.fields[header.keyFieldCount - 1];
    return lastKey.offset + lastKey.width;
}

// With a 24-byte key this gives 30 bytes per entry.
size_t EntrySize(const TableHeader& header) { return KeySize(header) + pxheader::kEntryTrailer; }

void CheckIndexable(const TableHeader& header, const std::string& name)
{
    if (header.keyFieldCount == 0) ThrowTableError(name, "the table has no primary key, so no primary index");
    // With 2048-byte blocks, the 6-byte block header and 30-byte entries, a block holds 68
    // entries.
    if (IndexEntriesPerBlock(header) < 2) ThrowTableError(name, "the key is too long for an index block");
}

// Level 1: the first key of every data block that holds records.
std::vector<Entry> ReadLevelOne(const TableHeader& header, const ByteSource& table)
{
    const size_t keySize = KeySize(header);
    std::vector<Entry> leaves;
    for (const BlockEntry& b : ReadBlockChain(table, header)) {
        std::string key(keySize, '\0');
        // Takes the first record's key from the block. Blocks come in chain order, which the
        // layout then takes as key order.
        table.ReadAt(BlockOffset(header, b.number) + kBlockHeaderSize, key.data(), keySize);
        // The data block's record count becomes the entry's statistics.
        leaves.push_back({std::move(key), b.number, b.recordCount});
    }
    return leaves;
}

void CheckLevelsSuffice(const TableHeader& header, const std::string& name, size_t dataBlocks)
{
    // With 68 entries per block, at most 68 × 68 = 4624 data blocks can be indexed.
    if (dataBlocks > MaxIndexedDataBlocks(header))
        ThrowTableError(name, "the table cannot be changed here: it has more data blocks (" +
                                  std::to_string(dataBlocks) + ") than two levels of its primary index name (" +
                                  std::to_string(MaxIndexedDataBlocks(header)) +
                                  "), and a primary index of more levels is not written by this program. "
                                  "Make this change in EasyWorship");
}

// One level when the data blocks fit one index block. With two levels the
// root comes first, then the level 1 blocks in key order, all in one chain
// (PrimaryIndex.h). An empty table has no index block and no level.
IndexLayout ArrangeLevels(std::vector<Entry> leaves, size_t perBlock)
{
    IndexLayout layout;
    // When leaves is empty, the layout has no blocks and levels stays 0, so the header records
    // block 0 as first block and root.
    if (leaves.empty()) return layout;
    if (leaves.size() <= perBlock) {
        layout.blocks.push_back(std::move(leaves));
        layout.levels = 1;
        return layout;
    }
    layout.levels = 2;
    auto& blocks = layout.blocks;
    // An empty root is added first, then filled with one entry for each level 1 block appended
    // after it.
    blocks.emplace_back();
    for (size_t first = 0; first < leaves.size(); first += perBlock) {
        const auto begin = leaves.begin() + static_cast<std::ptrdiff_t>(first);
        blocks.emplace_back(begin, begin + static_cast<std::ptrdiff_t>(std::min(perBlock, leaves.size() - first)));
        uint32_t statistics = 0;
        for (const Entry& e : blocks.back()) statistics += e.statistics;
        // After the push, blocks.size() is the new block's index block number. With 150 leaves and
        // 68 per block, the groups of 68, 68 and 14 go to blocks 2, 3 and 4. The root gets three
        // entries whose counts are the sums of their groups.
        blocks.front().push_back({blocks.back().front().key, static_cast<uint16_t>(blocks.size()), statistics});
    }
    return layout;
}

// The number of index records of every level. Throws when one would count
// more records than its statistics short holds.
size_t CountCheckedEntries(const IndexLayout& layout, const std::string& name)
{
    size_t totalEntries = 0;
    for (const std::vector<Entry>& b : layout.blocks) {
        totalEntries += b.size();
        // Checks every level, not only the leaves. A root entry over 68 blocks of 500 records each
        // would count 34000 and throw.
        for (const Entry& e : b)
            if (e.statistics > kMaxStatistics)
                ThrowTableError(name, "the table cannot be changed here: one record of its primary index would "
                                      "count " +
                                          std::to_string(e.statistics) +
                                          " records, more than the index "
                                          "can hold (" +
                                          std::to_string(kMaxStatistics) +
                                          "). Make this change in "
                                          "EasyWorship");
    }
    return totalEntries;
}

void WriteIndexHeader(unsigned char* h, const TableHeader& header, const IndexLayout& layout, size_t totalEntries)
{
    const auto blockCount = static_cast<uint16_t>(layout.blocks.size());
    WriteU16(h + header::kRecordSize, static_cast<uint16_t>(EntrySize(header)));
    WriteU16(h + header::kHeaderSize, pxheader::kHeaderSize);
    h[header::kFileType] = pxheader::kFileType;
    // The block size is stored in KiB units, so 2048 gives 2.
    h[header::kBlockSizeCode] = static_cast<unsigned char>(header.blockSize / 1024);
    // pxlib reads this many index records along the chain, so it counts the
    // records of every level, not only those naming data blocks.
    WriteU32(h + header::kRecordCount, static_cast<uint32_t>(totalEntries));
    WriteU16(h + header::kBlocksInUse, blockCount);
    WriteU16(h + header::kFileBlocks, blockCount);
    // Blocks are numbered 1 to blockCount in layout order. With any blocks, the chain starts at
    // block 1 and the root is block 1; an empty index writes 0 for both.
    WriteU16(h + header::kFirstBlock, blockCount > 0 ? 1 : 0);
    WriteU16(h + header::kLastBlock, blockCount);
    WriteU16(h + pxheader::kIndexRoot, blockCount > 0 ? 1 : 0);
    h[pxheader::kLevels] = layout.levels;
    WriteU16(h + header::kFieldCount, header.keyFieldCount);
    h[header::kSortOrder] = header.sortOrder;
    h[header::kFileVersion] = header.version;
    WriteU16(h + header::kMaxBlocks, blockCount);
    // The key fields' descriptors follow the fixed part, as in a level 3 header.
    for (size_t i = 0; i < header.keyFieldCount; ++i) {
        // Each key field's descriptor holds its type byte, then its size byte.
        h[header::kFixedPartEnd + i * header::kDescriptorSize] = static_cast<unsigned char>(header.fields[i].type);
        h[header::kFixedPartEnd + i * header::kDescriptorSize + 1] = header.fields[i].size;
    }
}

// The index blocks, chained in the order of the layout; `first` is where block 1 starts.
void WriteIndexBlocks(unsigned char* first, const TableHeader& header, const IndexLayout& layout)
{
    const size_t keySize = KeySize(header);
    const size_t entrySize = EntrySize(header);
    const auto& blocks = layout.blocks;
    for (size_t n = 0; n < blocks.size(); ++n) {
        // Block n is numbered n+1 because block 1 starts right after the header.
        unsigned char* b = first + n * header.blockSize;
        const size_t number = n + 1;
        // The first block's previous link comes out as 0, and the last block's next link is 0.
        WriteU16(b + block::kNext, static_cast<uint16_t>(number < blocks.size() ? number + 1 : 0));
        WriteU16(b + block::kPrevious, static_cast<uint16_t>(n));
        // Gives the offset of the last record from the start of the records. Three 30-byte entries
        // give 60. No block in the layout is empty.
        WriteU16(b + block::kLastRecord, static_cast<uint16_t>((blocks[n].size() - 1) * entrySize));
        unsigned char* record = b + kBlockHeaderSize;
        for (const Entry& e : blocks[n]) {
            std::memcpy(record, e.key.data(), keySize);
            WriteFlippedShort(record + keySize, e.block);
            // The spare short after statistics is not written and stays zero from the zero-filled
            // file.
            WriteFlippedShort(record + keySize + 2, e.statistics);
            record += entrySize;
        }
    }
}

}  // namespace

size_t IndexEntriesPerBlock(const TableHeader& header)
{
    return (header.blockSize - kBlockHeaderSize) / EntrySize(header);
}

size_t MaxIndexedDataBlocks(const TableHeader& header)
{
    const size_t perBlock = IndexEntriesPerBlock(header);
    // The root names perBlock level 1 blocks, and each of those names perBlock data blocks.
    return perBlock * perBlock;  // pxheader::kMaxLevels levels
}

std::string BuildPrimaryIndex(const TableHeader& header, const ByteSource& table)
{
    const std::string& name = table.Name();
    CheckIndexable(header, name);
    std::vector<Entry> leaves = ReadLevelOne(header, table);
    CheckLevelsSuffice(header, name, leaves.size());
    const IndexLayout layout = ArrangeLevels(std::move(leaves), IndexEntriesPerBlock(header));
    const size_t totalEntries = CountCheckedEntries(layout, name);

    // The string starts zero-filled, so the unused header bytes, the spare shorts and the block
    // tails need no writing.
    std::string file(pxheader::kHeaderSize + layout.blocks.size() * header.blockSize, '\0');
    auto* h = reinterpret_cast<unsigned char*>(file.data());
    WriteIndexHeader(h, header, layout, totalEntries);
    WriteIndexBlocks(h + pxheader::kHeaderSize, header, layout);
    return file;
}

std::optional<uint64_t> IndexedRecordCount(std::string_view index)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(index.data());
    if (index.size() < pxheader::kHeaderSize) return std::nullopt;
    const uint16_t root = ReadU16(bytes + pxheader::kIndexRoot);
    if (root == 0) return 0;  // an empty table's index has no block
    const size_t entrySize = ReadU16(bytes + header::kRecordSize);
    const size_t blockSize = size_t{bytes[header::kBlockSizeCode]} * 1024;
    // The root block starts after the header, at the size the header itself gives, plus (root - 1)
    // blocks.
    const size_t at = ReadU16(bytes + header::kHeaderSize) + (root - 1u) * blockSize;
    // Refuses entries no longer than the trailer, a block size of zero and a root block that runs
    // past the file.
    if (entrySize <= pxheader::kEntryTrailer || blockSize == 0 || at + blockSize > index.size()) return std::nullopt;
    const auto lastRecord = static_cast<int16_t>(ReadU16(bytes + at + block::kLastRecord));
    // A negative last-record offset is not read as a record count.
    if (lastRecord < 0) return std::nullopt;
    const auto last = static_cast<size_t>(lastRecord);
    // The offset must land on an entry boundary, and the last entry must end inside the block.
    // Entry size 30 and offset 60 give entries at 0, 30 and 60, ending at 96 of 2048.
    if (last % entrySize != 0 || kBlockHeaderSize + last + entrySize > blockSize) return std::nullopt;
    uint64_t records = 0;
    for (size_t e = at + kBlockHeaderSize; e <= at + kBlockHeaderSize + last; e += entrySize) {
        // Reads the statistics short, the second short of each record's trailer. Root records
        // alone give the table's count, because each one counts every record beneath it.
        const int64_t statistics = ReadFlippedInt(bytes + e + entrySize - pxheader::kEntryTrailer + 2, 2);
        if (statistics < 0) return std::nullopt;
        records += static_cast<uint64_t>(statistics);
    }
    return records;
}

}  // namespace paradox
