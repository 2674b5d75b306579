/*
 * Walks the linked chain of data blocks and turns it into a list of the blocks that hold records,
 * each with the table-wide row index of its first record. The header's numbers bound every step:
 * block numbers against fileBlocks, byte ranges against the source size, per-block counts against
 * what a block can hold, and the running total against recordCount. Any breach throws through
 * ThrowTableError with the file's name. Only the 6-byte block headers are read.
 */
#include "library/paradox/DataBlocks.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/TableError.h"

namespace paradox {

uint64_t BlockOffset(const TableHeader& header, uint16_t number)
{
    // Block numbers are 1-based and callers pass only non-zero ones. With headerSize 2048 and
    // blockSize 4096, block 3 starts at 2048 + 2 * 4096 = 10240.
    return header.headerSize + uint64_t{number - 1u} * header.blockSize;
}

std::vector<BlockEntry> ReadBlockChain(const ByteSource& file, const TableHeader& header)
{
    const std::string& name = file.Name();
    const auto fail = [&name](const std::string& what) { ThrowTableError(name, what); };

    std::vector<BlockEntry> chain;
    // One bit per block of the file: enough to see a loop, whatever its length.
    std::vector<bool> seen(size_t{header.fileBlocks} + 1, false);
    // ReadTableHeader has already checked that recordSize is non-zero and fits a block, so this is
    // at least 1. For example, (2048 - 6) / 100 = 20 records.
    const size_t maxRecords = (header.blockSize - kBlockHeaderSize) / header.recordSize;
    uint64_t total = 0;

    // A next field of 0 ends the walk, so a firstBlock of 0 means no blocks; the final check then
    // requires a recordCount of 0.
    for (uint16_t number = header.firstBlock, previous = 0; number != 0;) {
        const std::string which = "data block " + std::to_string(number);
        if (number > header.fileBlocks)
            fail(which + (previous == 0 ? " (the first)" : " (after block " + std::to_string(previous) + ")") +
                 " is beyond the " + std::to_string(header.fileBlocks) + " blocks of the table");
        // The index is valid because the line above has already refused numbers past fileBlocks.
        if (seen[number]) fail("the chain of data blocks loops back to block " + std::to_string(number));
        seen[number] = true;

        const uint64_t offset = BlockOffset(header, number);
        // Checking against Size() before ReadAt makes a short file a table error rather than a
        // read failure.
        if (offset + header.blockSize > file.Size())
            fail(which + " lies beyond the end of the file (the file is truncated)");

        unsigned char head[kBlockHeaderSize];
        file.ReadAt(offset, head, sizeof head);
        const auto lastRecord = static_cast<int16_t>(ReadU16(head + block::kLastRecord));
        // The stored value is the last record's offset from the first, so adding one record gives
        // the bytes in use. An empty block stores -recordSize and gives a span of 0. With
        // recordSize 100, a stored 200 gives 300, which is 3 records.
        const int64_t span = int64_t{lastRecord} + static_cast<int64_t>(header.recordSize);
        if (span < 0 || span % static_cast<int64_t>(header.recordSize) != 0 ||
            static_cast<uint64_t>(span) / header.recordSize > maxRecords)
            fail(which + " claims an impossible record count (last record at offset " + std::to_string(lastRecord) +
                 ")");
        const auto count = static_cast<uint16_t>(static_cast<uint64_t>(span) / header.recordSize);

        // Checking on every block stops an overlong chain at the first excess block; total is
        // 64-bit, so the sum cannot wrap.
        if (total + count > header.recordCount)
            fail("the data blocks hold more records than the " + std::to_string(header.recordCount) +
                 " the header counts");
        // firstRow is the total before this block, so rows run on from block to block in chain
        // order.
        if (count > 0) chain.push_back({number, static_cast<uint32_t>(total), count});
        total += count;
        previous = number;
        number = ReadU16(head + block::kNext);
    }

    if (total != header.recordCount)
        fail("the header counts " + std::to_string(header.recordCount) + " records but the data blocks hold " +
             std::to_string(total));
    return chain;
}

}  // namespace paradox
