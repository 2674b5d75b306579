/*
 * Edits a Paradox table and its memo file as byte strings held in memory. The constructor checks
 * the table and then splits its block chain into one vector of records per block. SetAlpha and
 * Delete change only those vectors, the free list and the memo bytes. Table() then lays the chain
 * back out as file bytes and rewrites the header fields that depend on it. Row numbers run across
 * the chain in order, so a row's block and slot can change after any edit.
 */
#include "library/paradox/TableEditor.h"

#include "compat/SysUtils.h"
#include "library/paradox/ByteSource.h"
#include "library/paradox/DataBlocks.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/MemoFile.h"
#include "library/paradox/TableError.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace paradox {
namespace {

// Header fields only the write path needs, after Kevin Mitchell's notes.
constexpr size_t kFirstFreeBlock = 0x4D;  // u16, head of the free block list, 0 when none
constexpr size_t kModifiedFlags2 = 0x2A;  // u8, like kModifiedFlags: a rebuild is due

// Unsigned views into the strings' bytes, for the ReadU16 and WriteU16 helpers and for byte tests
// that must not see a negative char.
unsigned char* Bytes(std::string& s, size_t at) { return reinterpret_cast<unsigned char*>(s.data()) + at; }
const unsigned char* Bytes(const std::string& s, size_t at)
{
    return reinterpret_cast<const unsigned char*>(s.data()) + at;
}

// Where `f`'s value in `record` lies in the memo file (its leader's offset:
// block and entry); nothing when the value is empty or in the record alone.
std::optional<uint32_t> MemoOffset(const std::string& record, const FieldDescriptor& f)
{
    // The leader sits in the field's last kBlobLeaderSize bytes, and the bytes before it hold the
    // inline part. A length that fits in that part needs no memo space.
    const size_t inlineSize = f.width - kBlobLeaderSize;
    const BlobPointer pointer = ReadBlobPointer(Bytes(record, f.offset + inlineSize));
    if (pointer.length <= inlineSize) return std::nullopt;
    return pointer.offset;
}

}  // namespace

TableEditor::TableEditor(std::string tableName, std::string table, std::string memo)
    : name_(std::move(tableName)), table_(std::move(table)), memo_(std::move(memo))
{
    const auto source = MemorySource(name_, table_);
    header_ = ReadTableHeader(*source);
    // The walk below trusts block numbers and next links without its own checks. It relies on this
    // call having already thrown for a chain that is out of range or loops.
    ReadBlockChain(*source, header_);  // checks bounds, loops and counts for the walk below
    // ThrowTableError throws, so each refuse stops construction and no editor exists for a table
    // that fails a check.
    const auto refuse = [this](const std::string& what) {
        ThrowTableError(name_, "cannot change this table safely: " + what);
    };

    const uint64_t expected = header_.headerSize + uint64_t{header_.fileBlocks} * header_.blockSize;
    if (table_.size() != expected)
        refuse("the file has " + std::to_string(table_.size()) + " bytes, but its header describes " +
               std::to_string(expected));
    if (table_[header::kModifiedFlags] != 0 || table_[kModifiedFlags2] != 0)
        refuse("the table is marked as needing a rebuild; open it in EasyWorship or Paradox first");
    if (ReadU16(Bytes(table_, kFirstFreeBlock)) > header_.fileBlocks)
        refuse("its list of free blocks starts beyond the end of the file");

    fileBlocks_ = header_.fileBlocks;
    // Integer division: any bytes left over after the last whole record in a block stay unused.
    perBlock_ = (header_.blockSize - kBlockHeaderSize) / header_.recordSize;
    for (uint16_t number = header_.firstBlock; number != 0;) {
        const size_t at = BlockOffset(header_, number);
        const auto lastRecord = static_cast<int16_t>(ReadU16(Bytes(table_, at + block::kLastRecord)));
        // The block header stores the offset of its last record, and -recordSize when the block is
        // empty. With recordSize 50, a value of 100 gives (100+50)/50 = 3 records, and -50 gives 0
        // records.
        const size_t count =
            static_cast<size_t>(lastRecord + static_cast<int64_t>(header_.recordSize)) / header_.recordSize;
        Block b{number, {}};
        for (size_t i = 0; i < count; ++i)
            b.records.emplace_back(table_.substr(at + kBlockHeaderSize + i * header_.recordSize, header_.recordSize));
        chain_.push_back(std::move(b));
        number = ReadU16(Bytes(table_, at + block::kNext));
    }

    if (header_.keyFieldCount > 0) {
        const size_t keySize = KeySize();
        const std::string* previous = nullptr;
        for (const Block& b : chain_)
            for (const std::string& r : b.records) {
                // The comparison is strict, so two records with equal keys are refused as well.
                // Insert and SetAlpha depend on every key being unique and in order.
                if (previous && std::memcmp(previous->data(), r.data(), keySize) >= 0)
                    refuse("its records are not in the order of their keys");
                previous = &r;
            }
    }
}

size_t TableEditor::RecordCount() const
{
    size_t count = 0;
    for (const Block& b : chain_) count += b.records.size();
    return count;
}

std::optional<size_t> TableEditor::FindRecord(std::string_view record, size_t preferred) const
{
    std::optional<size_t> found;
    size_t row = 0;
    for (const Block& b : chain_)
        for (const std::string& r : b.records) {
            // The first match is kept unless a later match is exactly at row `preferred`, which
            // then wins.
            if (r == record && (!found || row == preferred)) found = row;
            ++row;
        }
    return found;
}

size_t TableEditor::KeySize() const
{
    // Key fields come first in the record, so the key is every byte up to the end of the last key
    // field. This assumes keyFieldCount > 0.
    const FieldDescriptor& last = header_.fields[header_.keyFieldCount - 1];
    return last.offset + last.width;
}

std::pair<size_t, size_t> TableEditor::Locate(size_t row) const
{
    size_t rest = row;
    for (size_t b = 0; b < chain_.size(); ++b) {
        if (rest < chain_[b].records.size()) return {b, rest};
        rest -= chain_[b].records.size();
    }
    ThrowTableError(name_, "record " + std::to_string(row + 1) + " does not exist");
}

size_t TableEditor::SetAlpha(size_t row, size_t field, std::string_view ansi)
{
    const auto [b, r] = Locate(row);
    const FieldDescriptor& f = header_.fields.at(field);
    // The edit is made on a copy. Until the duplicate check passes, the stored record stays as it
    // was.
    std::string record = chain_[b].records[r];
    // The field is cleared first and the text is then cut to the field's width. An empty `ansi`
    // therefore leaves the field all zeros.
    std::memset(record.data() + f.offset, 0, f.width);
    std::memcpy(record.data() + f.offset, ansi.data(), std::min(ansi.size(), f.width));

    // A record moves only when a key field's bytes actually change, so Insert and KeySize are
    // reached only for keyed tables.
    const bool keyChanged = header_.keyFieldCount > 0 && field < header_.keyFieldCount &&
                            std::memcmp(record.data(), chain_[b].records[r].data(), KeySize()) != 0;
    if (!keyChanged) {
        chain_[b].records[r] = std::move(record);
        return row;
    }
    const size_t keySize = KeySize();
    for (size_t ob = 0; ob < chain_.size(); ++ob)
        for (size_t orr = 0; orr < chain_[ob].records.size(); ++orr)
            if ((ob != b || orr != r) && std::memcmp(chain_[ob].records[orr].data(), record.data(), keySize) == 0)
                throw EDatabaseError("Key violation");
    // The record is removed before it is inserted again, so Insert does not see its old key. The
    // new row can differ from `row`, which is why it is returned.
    Remove(b, r);
    return Insert(std::move(record));
}

void TableEditor::Delete(size_t row)
{
    const auto [b, r] = Locate(row);
    // This check runs before anything is changed, so if it throws, the record and the memo bytes
    // are left untouched.
    RefuseSharedMemoValues(chain_[b].records[r], row);
    FreeMemoValues(chain_[b].records[r], row);
    Remove(b, r);
}

void TableEditor::RefuseSharedMemoValues(const std::string& record, size_t row) const
{
    // The reader accepts two records naming one value; freeing it for one of
    // them would lose the other's. A look at every record's leaders is cheap
    // beside the files' rewrite.
    for (const FieldDescriptor& f : header_.fields) {
        if (!IsBlobType(f.type)) continue;
        const auto offset = MemoOffset(record, f);
        if (!offset) continue;
        if (const auto other = RowNamingMemoValue(*offset, row)) {
            const std::string otherRecord = "record " + std::to_string(*other + 1);
            ThrowTableError(name_, "cannot delete record " + std::to_string(row + 1) + " safely: its value in field '" +
                                       f.name + "' is shared with " + otherRecord +
                                       ", which a damaged table can do, and deleting it would take " + otherRecord +
                                       "'s value too. Nothing was changed; both records still read");
        }
    }
}

std::optional<size_t> TableEditor::RowNamingMemoValue(uint32_t offset, size_t except) const
{
    size_t row = 0;
    for (const Block& b : chain_)
        for (const std::string& record : b.records) {
            if (row != except)
                for (const FieldDescriptor& f : header_.fields)
                    if (IsBlobType(f.type) && MemoOffset(record, f) == offset) return row;
            ++row;
        }
    return std::nullopt;
}

void TableEditor::Remove(size_t b, size_t r)
{
    auto& records = chain_[b].records;
    records.erase(records.begin() + static_cast<std::ptrdiff_t>(r));
    // An empty block stays in place when it is the chain's only block.
    if (!records.empty() || chain_.size() == 1) return;
    if (chain_[b].number == 1) {
        // Block 1 is never free: a neighbour's records move in, and the
        // neighbour goes instead. Either neighbour keeps the key order.
        const size_t neighbour = b + 1 < chain_.size() ? b + 1 : b - 1;
        records = std::move(chain_[neighbour].records);
        freed_.push_back(chain_[neighbour].number);
        chain_.erase(chain_.begin() + static_cast<std::ptrdiff_t>(neighbour));
        return;
    }
    freed_.push_back(chain_[b].number);
    chain_.erase(chain_.begin() + static_cast<std::ptrdiff_t>(b));
}

size_t TableEditor::Insert(std::string record)
{
    const size_t keySize = KeySize();
    // The block of the last record with a smaller key, else the first block.
    size_t target = 0, position = 0, rowBefore = 0, row = 0;
    for (size_t b = 0; b < chain_.size(); ++b) {
        for (size_t i = 0; i < chain_[b].records.size(); ++i, ++row)
            if (std::memcmp(chain_[b].records[i].data(), record.data(), keySize) < 0) {
                target = b;
                position = i + 1;
                rowBefore = row + 1;
            }
    }
    auto& records = chain_[target].records;
    if (records.size() < perBlock_) {
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(position), std::move(record));
        // rowBefore counts the records with smaller keys, which is the new record's row. A split
        // below does not change the row order, so the same value is returned there.
        return rowBefore;
    }

    // A full block splits; the upper half goes to a block freed by this
    // change or, when there is none, to a new block at the end of the file.
    uint16_t number;
    if (!freed_.empty()) {
        // Blocks freed earlier in the same edit are reused before the file grows.
        number = freed_.back();
        freed_.pop_back();
    } else {
        if (fileBlocks_ == UINT16_MAX) ThrowTableError(name_, "the table has no room for another block");
        number = ++fileBlocks_;
    }
    // With four records per block and position 3, half is 2. The upper block takes the old records
    // 2 and 3, and the new record goes at index 1 of that block.
    const size_t half = records.size() / 2;
    Block upper{number, std::vector<std::string>(records.begin() + static_cast<std::ptrdiff_t>(half), records.end())};
    records.resize(half);
    if (position <= half)
        records.insert(records.begin() + static_cast<std::ptrdiff_t>(position), std::move(record));
    else
        upper.records.insert(upper.records.begin() + static_cast<std::ptrdiff_t>(position - half), std::move(record));
    // The new block follows the split one in the chain. Table() rebuilds every link from this
    // order.
    chain_.insert(chain_.begin() + static_cast<std::ptrdiff_t>(target + 1), std::move(upper));
    return rowBefore;
}

void TableEditor::FreeMemoValues(const std::string& record, size_t row)
{
    for (const FieldDescriptor& f : header_.fields) {
        if (!IsBlobType(f.type)) continue;
        const size_t inlineSize = f.width - kBlobLeaderSize;
        const BlobPointer pointer = ReadBlobPointer(Bytes(record, f.offset + inlineSize));
        if (pointer.length <= inlineSize) continue;  // empty, or in the record alone
        // An empty memo_ means no memo file was given, and any value that lies outside the record
        // needs one.
        if (memo_.empty())
            ThrowTableError(name_,
                            ValueLocation{row, f.name}.Text() + ": the memo file (.MB) beside the table is missing");
        // Reading the value proves the pointer names a sound value before its space is given back.
        MemoFile(MemorySource(name_ + " (memo)", memo_)).Read(pointer, ValueLocation{row, f.name});
        // The leader's offset names a block in its upper bits and an entry in its low byte. For
        // example, 0x1203 gives block start 0x1200 and entry 3.
        const uint64_t start = pointer.offset & ~uint32_t{0xFF};
        const unsigned index = pointer.offset & 0xFF;
        if (index == memo::kWholeBlockIndex) {
            FreeMemoBlock(start);
            continue;
        }
        unsigned char* block = Bytes(memo_, start);
        // Clearing the entry releases that value's slot. The loop below then checks whether any
        // entry in the block still has a chunk.
        std::memset(block + memo::kEntryTable + index * memo::kEntrySize, 0, memo::kEntrySize);
        bool anyInUse = false;
        for (size_t e = 0; e < memo::kEntryCount; ++e)
            anyInUse |= block[memo::kEntryTable + e * memo::kEntrySize + memo::kEntryChunk] != 0;
        if (!anyInUse) FreeMemoBlock(start);
    }
}

void TableEditor::FreeMemoBlock(uint64_t start)
{
    // A free block keeps its length, so the blocks after it stay where they are.
    Bytes(memo_, start)[memo::kType] = memo::kFreeBlock;
}

std::string TableEditor::Table() const
{
    // The output starts as the old bytes, so anything not rewritten below keeps its value.
    // Resizing adds zeroed blocks for any numbers that Insert appended.
    std::string out = table_;
    out.resize(header_.headerSize + size_t{fileBlocks_} * header_.blockSize, '\0');
    const auto recordSize = static_cast<int64_t>(header_.recordSize);
    const auto writeHead = [&](uint16_t number, uint16_t next, uint16_t previous, size_t count) {
        unsigned char* b = Bytes(out, BlockOffset(header_, number));
        // Every written block is cleared first, so bytes left by removed or moved records do not
        // survive behind the last record.
        std::memset(b, 0, header_.blockSize);
        WriteU16(b + block::kNext, next);
        WriteU16(b + block::kPrevious, previous);
        // For an empty block, count - 1 wraps and the cast yields -recordSize, which the
        // constructor decodes back as zero records.
        WriteU16(b + block::kLastRecord, static_cast<uint16_t>(static_cast<int64_t>(count - 1) * recordSize));
        return b + kBlockHeaderSize;
    };
    for (size_t i = 0; i < chain_.size(); ++i) {
        const Block& b = chain_[i];
        unsigned char* r = writeHead(b.number, i + 1 < chain_.size() ? chain_[i + 1].number : 0,
                                     i > 0 ? chain_[i - 1].number : 0, b.records.size());
        for (const std::string& record : b.records) {
            std::memcpy(r, record.data(), record.size());
            r += record.size();
        }
    }
    uint16_t freeHead = ReadU16(Bytes(table_, kFirstFreeBlock));
    // Each freed block links to the head before it, so the block freed last heads the list and the
    // old free list follows the new blocks.
    for (const uint16_t number : freed_) {
        writeHead(number, freeHead, 0, 0);
        freeHead = number;
    }

    unsigned char* h = Bytes(out, 0);
    // Every block removed from the chain went to freed_, and every split took a freed block or a
    // new one. The chain's length before the edit is therefore the current chain plus freed_ minus
    // the appended blocks.
    const auto oldChainLength =
        static_cast<int64_t>(chain_.size() + freed_.size()) - static_cast<int64_t>(fileBlocks_ - header_.fileBlocks);
    const int64_t inUse =
        int64_t{ReadU16(h + header::kBlocksInUse)} + static_cast<int64_t>(chain_.size()) - oldChainLength;
    WriteU32(h + header::kRecordCount, static_cast<uint32_t>(RecordCount()));
    WriteU16(h + header::kBlocksInUse, static_cast<uint16_t>(std::clamp<int64_t>(inUse, 0, UINT16_MAX)));
    // kMaxBlocks moves only when it matched the old file size, so a value that differed from that
    // size is left as it was.
    if (ReadU16(h + header::kMaxBlocks) == header_.fileBlocks) WriteU16(h + header::kMaxBlocks, fileBlocks_);
    WriteU16(h + header::kFileBlocks, fileBlocks_);
    WriteU16(h + header::kFirstBlock, chain_.empty() ? 0 : chain_.front().number);
    WriteU16(h + header::kLastBlock, chain_.empty() ? 0 : chain_.back().number);
    WriteU16(h + kFirstFreeBlock, freeHead);
    ++h[header::kChangeCount];
    return out;
}

}  // namespace paradox
