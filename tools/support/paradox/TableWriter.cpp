/*
 * Builds a Paradox 7 table in memory and writes it out with its memo file and, for keyed tables, a
 * primary index. BuildParadoxTable first checks the spec and turns it into field descriptors. It
 * then encodes each record into fixed-width bytes, sending blob values through MemoBuilder, and
 * sorts a keyed table by its raw key bytes. The records are packed into linked data blocks after
 * the header, and the finished bytes are read back to build the index. WriteParadoxTable adds the
 * file writes beside tablePath.
 */
#include "support/paradox/TableWriter.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/MemoFile.h"
#include "library/paradox/PrimaryIndex.h"
#include "os/Env.h"
#include "os/Path.h"
#include "support/paradox/FieldEncoding.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <stdexcept>

namespace paradox {
namespace {

// Paradox 7 rounds its header up to whole 2 KiB units.
constexpr size_t kHeaderUnit = 2048;
// The modification number we give every memo value: it only has to agree
// between the record and the memo file.
constexpr uint16_t kModification = 1;
// The sort order text Paradox stores after the field names ("ascii": byte order).
constexpr char kSortOrderName[] = "ascii";

// Types with a fixed storage size ignore the size in the spec. Other types keep the size given:
// text length, BCD decimals or blob slot width.
uint8_t FixedSize(FieldType type, uint8_t given)
{
    switch (type) {
    case FieldType::Logical: return 1;
    case FieldType::Short: return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement: return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp: return 8;
    default: return given;
    }
}

// Checks the spec and assigns each field the next offset, so record fields sit back to back in
// spec order.
std::vector<FieldDescriptor> Describe(const TableSpec& shape)
{
    if (shape.fields.empty() || shape.fields.size() > kMaxFields)
        throw std::invalid_argument("a table has 1 to 255 fields");
    if (shape.keyFieldCount > shape.fields.size()) throw std::invalid_argument("more key fields than fields");
    const uint8_t kib = shape.blockSizeKiB;
    // Accepts only block size codes 1 to 4, 8, 16 and 32.
    if (!((kib >= 1 && kib <= 4) || kib == 8 || kib == 16 || kib == 32))
        throw std::invalid_argument("block size must be 1, 2, 3, 4, 8, 16 or 32 KiB");

    std::vector<FieldDescriptor> fields;
    size_t offset = 0;
    for (size_t i = 0; i < shape.fields.size(); ++i) {
        const FieldSpec& f = shape.fields[i];
        const uint8_t size = FixedSize(f.type, f.size);
        size_t width = size;
        if (f.type == FieldType::Bcd) {
            if (size > kMaxBcdDecimals)
                throw std::invalid_argument("field '" + f.name + "': BCD with over 32 decimals");
            // For BCD, size counts decimals, while the slot itself has the fixed width.
            width = kBcdSlotSize;
        }
        if (IsBlobType(f.type) && size < kBlobLeaderSize)
            throw std::invalid_argument("field '" + f.name + "': a memo slot holds at least its 10-byte leader");
        if (width == 0) throw std::invalid_argument("field '" + f.name + "' has no size");
        // Only the first keyFieldCount fields are keys.
        if (i < shape.keyFieldCount && IsBlobType(f.type))
            throw std::invalid_argument("field '" + f.name + "': memo and blob fields cannot be keys");
        if (f.name.empty() || f.name.find('\0') != std::string::npos)
            throw std::invalid_argument("field names are not empty and hold no NUL");
        fields.push_back({f.name, f.type, size, offset, width});
        offset += width;
    }
    // A whole record must fit one block after the block header, which also guarantees at least one
    // record per block.
    if (offset > size_t{kib} * 1024 - kBlockHeaderSize)
        throw std::invalid_argument("the record (" + std::to_string(offset) + " bytes) does not fit a block");
    return fields;
}

// Builds the memo file as values arrive, keeping one sub-allocated block open
// for small values.
class MemoBuilder {
public:
    // Block 0 is the header block. file_ grows only in whole blocks, so every block offset is
    // block-aligned.
    MemoBuilder() : file_(memo::kBlockSize, '\0')
    {
        auto* h = Bytes(0);
        h[memo::kType] = memo::kHeaderBlock;
        WriteU16(h + memo::kBlockCount, 1);
        WriteU16(h + memo::kHeaderBaseBlockSize, memo::kBlockSize);
        WriteU16(h + memo::kHeaderSubBlockSize, memo::kBlockSize);
        h[memo::kHeaderChunkSize] = memo::kChunkSize;
        WriteU16(h + memo::kHeaderEntriesPerBlock, memo::kEntryCount);
        WriteU16(h + memo::kHeaderSubThreshold, memo::kSubAllocationThreshold);
    }

    // Stores a value; returns the offset for its leader.
    uint32_t Add(std::string_view value)
    {
        // Values up to the threshold share sub-allocated blocks, and larger values get whole
        // blocks of their own.
        if (value.size() <= memo::kSubAllocationThreshold) return AddSmall(value);
        const size_t start = file_.size();
        // Counts the blocks needed, rounded up, including the header bytes that come before the
        // data.
        const size_t blocks = (memo::kSingleDataStart + value.size() + memo::kBlockSize - 1) / memo::kBlockSize;
        if (blocks > UINT16_MAX) throw std::invalid_argument("a memo value is too long for the memo file");
        file_.resize(start + blocks * memo::kBlockSize, '\0');
        auto* b = Bytes(start);
        b[memo::kType] = memo::kSingleBlob;
        WriteU16(b + memo::kBlockCount, static_cast<uint16_t>(blocks));
        WriteU32(b + memo::kSingleLength, static_cast<uint32_t>(value.size()));
        WriteU16(b + memo::kSingleModification, kModification);
        std::memcpy(b + memo::kSingleDataStart, value.data(), value.size());
        // The low bits carry kWholeBlockIndex, which marks a value that owns its blocks. A
        // sub-allocated value carries its entry number there instead.
        return Offset(start) | memo::kWholeBlockIndex;
    }

    // Moves the buffer out, so call it once, after the last Add.
    std::string Take() { return std::move(file_); }

private:
    unsigned char* Bytes(size_t at) { return reinterpret_cast<unsigned char*>(file_.data()) + at; }
    static uint32_t Offset(size_t at)
    {
        // Keeps every offset at least one block below 4 GiB, so block offsets fit the 32-bit
        // leader field.
        if (at > UINT32_MAX - memo::kBlockSize) throw std::invalid_argument("the memo file would exceed 4 GiB");
        return static_cast<uint32_t>(at);
    }

    uint32_t AddSmall(std::string_view value)
    {
        const size_t chunks = (value.size() + memo::kChunkSize - 1) / memo::kChunkSize;
        // Opens a new block when none is open, when the entry table is full, or when the value's
        // chunks would run past the block's end. The old block is left with its free space unused.
        if (subBlock_ == 0 || nextEntry_ == memo::kEntryCount ||
            nextChunk_ + chunks > memo::kBlockSize / memo::kChunkSize) {
            subBlock_ = file_.size();
            file_.resize(subBlock_ + memo::kBlockSize, '\0');
            auto* b = Bytes(subBlock_);
            b[memo::kType] = memo::kSubAllocated;
            WriteU16(b + memo::kBlockCount, 1);
            nextEntry_ = 0;
            // Data chunks start after the block's own header and entry table.
            nextChunk_ = memo::kFirstDataChunk;
        }
        auto* b = Bytes(subBlock_);
        auto* entry = b + memo::kEntryTable + nextEntry_ * memo::kEntrySize;
        entry[memo::kEntryChunk] = static_cast<unsigned char>(nextChunk_);
        entry[memo::kEntryChunks] = static_cast<unsigned char>(chunks);
        WriteU16(entry + memo::kEntryModification, kModification);
        // Bytes used in the last chunk: the value's size minus the full chunks before it.
        entry[memo::kEntryLastChunkBytes] = static_cast<unsigned char>(value.size() - (chunks - 1) * memo::kChunkSize);
        std::memcpy(b + nextChunk_ * memo::kChunkSize, value.data(), value.size());
        // The block offset is aligned, so the entry number fits in its low bits without disturbing
        // it.
        const uint32_t offset = Offset(subBlock_) | static_cast<uint32_t>(nextEntry_);
        ++nextEntry_;
        nextChunk_ += chunks;
        return offset;
    }

    std::string file_;
    size_t subBlock_ = 0;  // 0: none open (block 0 is the header)
    // nextEntry_ is the next free slot in the open block's entry table; nextChunk_ is the next
    // free chunk in that block.
    size_t nextEntry_ = 0;
    size_t nextChunk_ = 0;
};

void EncodeBlob(const FieldDescriptor& field, std::string_view value, unsigned char* slot, MemoBuilder& memo)
{
    // An empty value leaves the slot all zero, which reads as null.
    if (value.empty()) return;
    if (value.size() > UINT32_MAX) throw std::invalid_argument("field '" + field.name + "': value too long");
    // The slot holds an inline copy of the value's start, followed by the leader.
    const size_t inlineSize = field.width - kBlobLeaderSize;
    // The record keeps the value's beginning; a value that fits there lives there alone.
    std::memcpy(slot, value.data(), std::min(inlineSize, value.size()));
    // Offset 0 means no memo entry. It cannot clash with a real entry, because block 0 is the
    // header.
    const uint32_t offset = value.size() <= inlineSize ? 0 : memo.Add(value);
    unsigned char* leader = slot + inlineSize;
    WriteU32(leader, offset);
    WriteU32(leader + 4, static_cast<uint32_t>(value.size()));
    // The modification number must match the memo entry's, which Add always writes as
    // kModification; values held only inline get 0.
    WriteU16(leader + 8, value.size() <= inlineSize ? 0 : kModification);
}

std::string BuildHeader(const TableSpec& shape, const std::vector<FieldDescriptor>& fields, size_t recordSize,
                        size_t recordCount, size_t blockCount)
{
    std::string names;
    for (const auto& f : fields) names += f.name + '\0';
    const size_t n = fields.size();
    // Before the names come the descriptors, one pointer, one pointer per field, and the table
    // name.
    const size_t namesStart = DescriptorStart(kVersion7) + n * header::kDescriptorSize + header::kPointerSize +
                              n * header::kPointerSize + TableNameSize(kVersion7);
    // After the names: each field's number (u16), then the sort order's name.
    const size_t used = namesStart + names.size() + n * 2 + sizeof kSortOrderName;
    // Rounds up to whole units; for example, 2100 used bytes give a 4096-byte header.
    const size_t headerSize = (used + kHeaderUnit - 1) / kHeaderUnit * kHeaderUnit;
    // The header size must fit its 16-bit field.
    if (headerSize > UINT16_MAX) throw std::invalid_argument("the field names do not fit a header");

    std::string head(headerSize, '\0');
    auto* h = reinterpret_cast<unsigned char*>(head.data());
    WriteU16(h + header::kRecordSize, static_cast<uint16_t>(recordSize));
    WriteU16(h + header::kHeaderSize, static_cast<uint16_t>(headerSize));
    h[header::kFileType] = shape.keyFieldCount > 0 ? kKeyedTable : kUnkeyedTable;
    h[header::kBlockSizeCode] = shape.blockSizeKiB;
    WriteU32(h + header::kRecordCount, static_cast<uint32_t>(recordCount));
    WriteU16(h + header::kBlocksInUse, static_cast<uint16_t>(blockCount));
    WriteU16(h + header::kFileBlocks, static_cast<uint16_t>(blockCount));
    // Blocks are numbered from 1 here, matching the next-block links written in BuildParadoxTable.
    // With no blocks, the first block is 0.
    WriteU16(h + header::kFirstBlock, blockCount > 0 ? 1 : 0);
    WriteU16(h + header::kLastBlock, static_cast<uint16_t>(blockCount));
    WriteU16(h + header::kFieldCount, static_cast<uint16_t>(n));
    WriteU16(h + header::kKeyFieldCount, shape.keyFieldCount);
    h[header::kFileVersion] = kVersion7;
    WriteU32(h + header::kEncryption, header::kLaterLevelsMarker);  // as Paradox 4 and later write it
    WriteU16(h + header::kMaxBlocks, static_cast<uint16_t>(blockCount));
    WriteU16(h + header::kFieldCount2, static_cast<uint16_t>(n));
    WriteU16(h + header::kCodePage, shape.codePage);

    for (size_t i = 0; i < n; ++i) {
        h[DescriptorStart(kVersion7) + i * header::kDescriptorSize] = static_cast<unsigned char>(fields[i].type);
        h[DescriptorStart(kVersion7) + i * header::kDescriptorSize + 1] = fields[i].size;
    }
    std::memcpy(h + namesStart, names.data(), names.size());
    unsigned char* numbers = h + namesStart + names.size();
    // Field numbers are 1-based, in spec order.
    for (size_t i = 0; i < n; ++i) WriteU16(numbers + 2 * i, static_cast<uint16_t>(i + 1));
    std::memcpy(numbers + 2 * n, kSortOrderName, sizeof kSortOrderName);
    return head;
}

}  // namespace

TableFiles BuildParadoxTable(const TableSpec& shape, const std::vector<RecordValues>& records)
{
    const std::vector<FieldDescriptor> fields = Describe(shape);
    // Offsets are consecutive, so the last field's end is the record size.
    const size_t recordSize = fields.back().offset + fields.back().width;

    // Records in the table's order: key order for a keyed table. The stored
    // bytes of the key fields compare like the values (that is what the
    // flipped sign bits are for), so the order is that of the bytes.
    std::vector<std::string> encoded;
    encoded.reserve(records.size());
    MemoBuilder memo;
    for (const RecordValues& values : records) {
        // A record with fewer values than fields is allowed; the remaining fields stay null.
        if (values.size() > fields.size()) throw std::invalid_argument("a record has more values than fields");
        std::string record(recordSize, '\0');
        auto* r = reinterpret_cast<unsigned char*>(record.data());
        for (size_t i = 0; i < values.size(); ++i) {
            if (!values[i]) continue;
            if (IsBlobType(fields[i].type))
                EncodeBlob(fields[i], *values[i], r + fields[i].offset, memo);
            else
                EncodeFieldValue(fields[i], *values[i], r + fields[i].offset);
        }
        encoded.push_back(std::move(record));
    }
    if (shape.keyFieldCount > 0) {
        // Key fields come first, so the key is a prefix of the record bytes.
        const size_t keyBytes = fields[shape.keyFieldCount - 1].offset + fields[shape.keyFieldCount - 1].width;
        // A stable sort keeps records with equal keys in input order.
        std::stable_sort(encoded.begin(), encoded.end(), [keyBytes](const std::string& a, const std::string& b) {
            return std::memcmp(a.data(), b.data(), keyBytes) < 0;
        });
    }

    const size_t blockSize = size_t{shape.blockSizeKiB} * 1024;
    // Describe guarantees that a record fits a block, so perBlock is at least 1. With no records
    // there are no blocks.
    const size_t perBlock = (blockSize - kBlockHeaderSize) / recordSize;
    const size_t blockCount = (encoded.size() + perBlock - 1) / perBlock;
    if (blockCount > UINT16_MAX) throw std::invalid_argument("too many records for one table");

    TableFiles files;
    files.table = BuildHeader(shape, fields, recordSize, encoded.size(), blockCount);
    const size_t headerSize = files.table.size();
    files.table.resize(headerSize + blockCount * blockSize, '\0');
    for (size_t b = 0; b < blockCount; ++b) {
        auto* block = reinterpret_cast<unsigned char*>(files.table.data()) + headerSize + b * blockSize;
        const size_t first = b * perBlock;
        const size_t count = std::min(perBlock, encoded.size() - first);
        // Block b has number b+1. Its next link is b+2, or 0 for the last block.
        WriteU16(block, static_cast<uint16_t>(b + 1 < blockCount ? b + 2 : 0));
        // The previous link is the number of the block before, 0 for the first block.
        WriteU16(block + 2, static_cast<uint16_t>(b));
        // Offset of the last record within the block's data. Three records of 100 bytes give 200.
        // Every block holds at least one record.
        WriteU16(block + 4, static_cast<uint16_t>((count - 1) * recordSize));
        for (size_t i = 0; i < count; ++i)
            std::memcpy(block + kBlockHeaderSize + i * recordSize, encoded[first + i].data(), recordSize);
    }
    files.memo = memo.Take();
    if (shape.keyFieldCount > 0) {
        // Reads back the finished bytes with the library's own reader, so the index is built from
        // the header exactly as it parses.
        const auto source = MemorySource("table", files.table);
        const TableHeader header = ReadTableHeader(*source);
        // A table with more data blocks than the index can cover gets no index, and no .PX file is
        // written for it.
        if (blockCount <= MaxIndexedDataBlocks(header)) files.index = BuildPrimaryIndex(header, *source);
    }
    return files;
}

void WriteParadoxTable(const std::string& tablePath, const TableSpec& shape, const std::vector<RecordValues>& records)
{
    const TableFiles files = BuildParadoxTable(shape, records);
    const auto beside = [&](std::string_view extension) {
        return SiblingPath(tablePath, SiblingFileName(tablePath, extension));
    };
    DefaultEnv().ReplaceFileContents(tablePath, files.table);
    // The memo file is always written, with at least its header block, even when no value needed
    // it.
    DefaultEnv().ReplaceFileContents(beside(".MB"), files.memo);
    if (!files.index.empty()) DefaultEnv().ReplaceFileContents(beside(".PX"), files.index);
}

}  // namespace paradox
