#include "library/paradox/MemoFile.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/TableError.h"

namespace paradox {

namespace {

using namespace memo;

// One value being read: where its pointer leads, and how to complain about it.
struct ValueRead {
    const ByteSource& file;
    const BlobPointer& pointer;
    const ValueLocation& where;
    uint64_t blockStart;
    unsigned index;  // the low byte of the pointer's offset

    [[noreturn]] void Fail(const std::string& what) const { ThrowTableError(file.Name(), where.Text() + ": " + what); }
};

// Splits the pointer into its block and entry; refuses a block that is not
// one of the file's.
ValueRead LocateValue(const ByteSource& file, const BlobPointer& pointer, const ValueLocation& where)
{
    const ValueRead read{file, pointer, where, pointer.offset & ~uint32_t{0xFF}, pointer.offset & 0xFFu};
    if (read.blockStart % kBlockSize != 0 || read.blockStart == 0)
        read.Fail("the memo pointer " + std::to_string(pointer.offset) + " names no block of the memo file");
    if (read.blockStart + kBlockSize > file.Size())
        read.Fail("the memo pointer " + std::to_string(pointer.offset) + " lies beyond the end of the memo file (" +
                  std::to_string(file.Size()) + " bytes)");
    return read;
}

// A single-blob value up to this size is read together with its block's head
// in one call, trusting the record's length until the head confirms it: one
// system call per lyric, and nearly every lyric is far shorter. A longer
// claim is believed only once its block has confirmed it, so a damaged
// leader never makes the reader allocate what the memo file cannot hold.
constexpr uint64_t kSpeculativeRead = 16 * kBlockSize;

// Reads the block's head into `scratch`, with the whole value when it is a
// single blob of at most kSpeculativeRead bytes.
const unsigned char* ReadBlockHead(const ValueRead& read, std::string& scratch)
{
    const uint64_t wholeRead = kSingleDataStart + uint64_t{read.pointer.length};
    const bool readWhole = read.index == kWholeBlockIndex && wholeRead <= kSpeculativeRead &&
                           read.blockStart + wholeRead <= read.file.Size();
    scratch.resize(readWhole ? wholeRead : kEntryTable);
    read.file.ReadAt(read.blockStart, scratch.data(), scratch.size());
    return reinterpret_cast<const unsigned char*>(scratch.data());
}

void CheckLength(const ValueRead& read, uint64_t stored)
{
    if (stored != read.pointer.length)
        read.Fail("length " + std::to_string(read.pointer.length) + " in the record, " + std::to_string(stored) +
                  " in the memo file");
}

void CheckModification(const ValueRead& read, uint16_t stored)
{
    if (stored != read.pointer.modification)
        read.Fail("modification number " + std::to_string(read.pointer.modification) + " in the record, " +
                  std::to_string(stored) + " in the memo file");
}

// A block holding one whole value (type 2), whose head ReadBlockHead put at
// the start of `scratch`.
std::string TakeSingleBlob(const ValueRead& read, const std::string& scratch)
{
    const auto* head = reinterpret_cast<const unsigned char*>(scratch.data());
    if (read.index != kWholeBlockIndex)
        read.Fail("the memo pointer names entry " + std::to_string(read.index) + " of a block that holds one value");
    const uint32_t length = ReadU32(head + kSingleLength);
    CheckLength(read, length);
    CheckModification(read, ReadU16(head + kSingleModification));
    const uint64_t blockBytes = uint64_t{ReadU16(head + kBlockCount)} * kBlockSize;
    if (kSingleDataStart + uint64_t{length} > blockBytes)
        read.Fail("the value of " + std::to_string(length) + " bytes does not fit its " +
                  std::to_string(blockBytes / kBlockSize) + " memo blocks");
    if (read.blockStart + kSingleDataStart + length > read.file.Size())
        read.Fail("the value of " + std::to_string(length) + " bytes runs past the end of the memo file");
    // Checked against its blocks and the file: only now may its length be allocated.
    if (scratch.size() == kSingleDataStart + uint64_t{length}) return scratch.substr(kSingleDataStart, length);
    std::string value(length, '\0');
    read.file.ReadAt(read.blockStart + kSingleDataStart, value.data(), length);
    return value;
}

// One entry of a sub-allocated block (type 3).
std::string ReadSubAllocated(const ValueRead& read)
{
    if (read.index >= kEntryCount)
        read.Fail("the memo pointer names entry " + std::to_string(read.index) + " of a block of " +
                  std::to_string(kEntryCount));
    unsigned char entry[kEntrySize];
    read.file.ReadAt(read.blockStart + kEntryTable + read.index * kEntrySize, entry, sizeof entry);
    const size_t chunk = entry[kEntryChunk];
    const size_t chunks = entry[kEntryChunks];
    const size_t lastBytes = entry[kEntryLastChunkBytes];
    if (chunk == 0) read.Fail("the memo pointer names the unused entry " + std::to_string(read.index));
    if (chunk < kFirstDataChunk || chunks == 0 || chunk + chunks > kBlockSize / kChunkSize || lastBytes == 0 ||
        lastBytes > kChunkSize)
        read.Fail("entry " + std::to_string(read.index) + " of the sub-allocated block is damaged");
    const size_t length = (chunks - 1) * kChunkSize + lastBytes;
    CheckLength(read, length);
    CheckModification(read, ReadU16(entry + kEntryModification));
    std::string value(length, '\0');
    read.file.ReadAt(read.blockStart + chunk * kChunkSize, value.data(), length);
    return value;
}

}  // namespace

BlobPointer ReadBlobPointer(const unsigned char* leader)
{
    return {ReadU32(leader), ReadU32(leader + 4), ReadU16(leader + 8)};
}

MemoFile::MemoFile(std::unique_ptr<ByteSource> file) : file_(std::move(file)) {}
MemoFile::~MemoFile() = default;

std::string MemoFile::Read(const BlobPointer& pointer, const ValueLocation& where) const
{
    const ValueRead read = LocateValue(*file_, pointer, where);
    const uint8_t type = ReadBlockHead(read, scratch_)[kType];
    if (type == kSingleBlob) return TakeSingleBlob(read, scratch_);
    if (type == kSubAllocated) return ReadSubAllocated(read);
    if (type == kFreeBlock) read.Fail("the memo pointer leads to a free block of the memo file");
    read.Fail("the memo pointer leads to a block of unknown type " + std::to_string(type));
}

}  // namespace paradox
