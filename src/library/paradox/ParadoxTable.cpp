/*
 * Reads records of a Paradox table only when they are asked for. The constructor reads the header
 * and the block chain once. Text and RecordBytes check the row, then call Record, which finds the
 * row's data block by binary search over each block's first row and keeps only the last block
 * read. Values of memo types go through BlobText, which opens the memo file through the opener the
 * first time a value must come from it.
 */
#include "library/paradox/ParadoxTable.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/FieldText.h"
#include "library/paradox/MemoFile.h"
#include "library/paradox/TableError.h"

#include <algorithm>
#include <stdexcept>

namespace paradox {

// header_ and chain_ read from *file_, which works only because file_ is declared before them and
// so is set first; reordering the members would read through an empty pointer.
ParadoxTable::ParadoxTable(std::unique_ptr<ByteSource> file, MemoOpener openMemo)
    : file_(std::move(file)),
      openMemo_(std::move(openMemo)),
      header_(ReadTableHeader(*file_)),
      chain_(ReadBlockChain(*file_, header_))
{
}

ParadoxTable::~ParadoxTable() = default;

const unsigned char* ParadoxTable::Record(size_t row) const
{
    // The block whose rows start at or before `row`: the last with firstRow <= row.
    const auto after = std::upper_bound(chain_.begin(), chain_.end(), row,
                                        [](size_t r, const BlockEntry& b) { return r < b.firstRow; });
    // Relies on chain_ being ordered by firstRow. With blocks starting at rows 0, 40 and 80, row
    // 50 makes upper_bound land on the 80 block (position 2), so index is 1.
    const auto index = static_cast<size_t>(after - chain_.begin()) - 1;
    if (index != blockIndex_) {
        block_.resize(header_.blockSize);
        blockIndex_ = SIZE_MAX;  // stays invalid if the read throws
        file_->ReadAt(BlockOffset(header_, chain_[index].number), block_.data(), block_.size());
        blockIndex_ = index;
    }
    // The pointer points into block_ and stays good only until a later call loads another block.
    // With recordSize 100, row 50 in a block starting at row 40 lies 1000 bytes past the block
    // header.
    return block_.data() + kBlockHeaderSize + (row - chain_[index].firstRow) * header_.recordSize;
}

std::string ParadoxTable::Text(size_t row, size_t field) const
{
    if (row >= header_.recordCount || field >= header_.fields.size())
        throw std::out_of_range("record " + std::to_string(row) + ", field " + std::to_string(field));
    const FieldDescriptor& f = header_.fields[field];
    const unsigned char* slot = Record(row) + f.offset;
    const ValueLocation where{row, f.name};
    // Non-memo fields are formatted from the slot, and the table's file name goes along for error
    // messages.
    if (IsBlobType(f.type)) return BlobText(f, slot, where);
    return FieldValueText(f, slot, file_->Name(), where);
}

std::string ParadoxTable::RecordBytes(size_t row) const
{
    if (row >= header_.recordCount) throw std::out_of_range("record " + std::to_string(row));
    return std::string(reinterpret_cast<const char*>(Record(row)), header_.recordSize);
}

std::string ParadoxTable::BlobText(const FieldDescriptor& field, const unsigned char* slot,
                                   const ValueLocation& where) const
{
    // The record keeps the last bytes of the slot for the leader. The bytes before it can hold
    // short memo text.
    const size_t inlineSize = field.width - kBlobLeaderSize;
    const BlobPointer pointer = ReadBlobPointer(slot + inlineSize);
    if (pointer.length == 0) return {};
    // Memo text short enough for the record is kept there alone.
    if (pointer.length <= inlineSize) return std::string(reinterpret_cast<const char*>(slot), pointer.length);

    // The memo file is opened once and then kept. If the opener is missing or returns null, this
    // throws and memo_ stays empty.
    if (!memo_) {
        std::unique_ptr<ByteSource> source = openMemo_ ? openMemo_() : nullptr;
        if (!source) ThrowTableError(file_->Name(), where.Text() + ": the memo file (.MB) beside the table is missing");
        memo_ = std::make_unique<MemoFile>(std::move(source));
    }
    return memo_->Read(pointer, where);
}

}  // namespace paradox
