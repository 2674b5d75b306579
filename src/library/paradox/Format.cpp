/*
 * Parses and checks a table file's header in phases. It first reads the identity (file type,
 * level, encryption of levels 3.0 and 3.5), then the whole header once its size is checked. Next
 * come the data part of level 4 and later, the table-wide numbers, the field descriptors with
 * their names, and last the record size against the fields and the block size. Each phase indexes
 * only bytes an earlier check proved present, so a damaged header throws a table error naming the
 * file rather than reading out of range. One TableHeader is filled in place across the phases.
 */
#include "library/paradox/Format.h"

#include "library/paradox/ByteSource.h"
#include "library/paradox/Encoding.h"
#include "library/paradox/TableError.h"

#include <algorithm>

namespace paradox {
namespace {

// This text serves both encryption checks, the one at kEncryption for early levels and the one at
// kEncryption2 for later levels.
constexpr const char* kEncryptedTable =
    "the table is encrypted (password protected); remove the password in Paradox or EasyWorship first";

// Block sizes a header may name, in KiB: 1 to 4 up to Paradox 5, 8, 16 and
// 32 from Paradox 7 on.
bool IsBlockSizeCode(uint8_t code) { return (code >= 1 && code <= 4) || code == 8 || code == 16 || code == 32; }

// The record width of a field, or 0 when its size byte does not fit its type.
size_t SlotWidth(FieldType type, uint8_t size)
{
    // Fixed-width types need their exact size byte. Alpha and bytes take the size byte as their
    // width, so a size of 0 is refused. Memo-like slots must hold the 10-byte memo pointer. BCD
    // always takes 17 bytes as long as its decimal count is at most 32.
    switch (type) {
    case FieldType::Alpha:
    case FieldType::Bytes: return size;
    case FieldType::Logical: return size == 1 ? 1 : 0;
    case FieldType::Short: return size == 2 ? 2 : 0;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoIncrement: return size == 4 ? 4 : 0;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp: return size == 8 ? 8 : 0;
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic: return size >= kBlobLeaderSize ? size : 0;
    case FieldType::Bcd: return size <= kMaxBcdDecimals ? kBcdSlotSize : 0;
    }
    // ReadDescriptor calls IsKnownType first, so only a code outside the enum would reach this.
    return 0;
}

bool IsKnownType(uint8_t code)
{
    // Any byte converts to the enum because its underlying type is uint8_t. Codes with no
    // enumerator, such as 0x07, fall through to false.
    switch (static_cast<FieldType>(code)) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoIncrement:
    case FieldType::Bcd:
    case FieldType::Bytes: return true;
    }
    return false;
}

// The phases of ReadTableHeader, in the order it runs them; each checks what
// it reads before the next relies on it.

[[noreturn]] void Fail(const ByteSource& file, const std::string& what) { ThrowTableError(file.Name(), what); }

// The fixed part's sizes, file type and level; refuses what is no Paradox
// table of a known level, or an encrypted one of levels 3.0 and 3.5.
void ReadIdentity(const ByteSource& file, TableHeader& h)
{
    const uint64_t fileSize = file.Size();
    // An empty file gets its own message rather than the generic too-short one.
    if (fileSize == 0) Fail(file, "the file is empty, not a Paradox table");
    if (fileSize < header::kFixedPartEnd)
        Fail(file, "the file is too short (" + std::to_string(fileSize) + " bytes) to be a Paradox table");

    unsigned char fixed[header::kFixedPartEnd];
    // Only the fixed part is read here; the full header size is not trusted until ReadWholeHeader
    // checks it.
    file.ReadAt(0, fixed, sizeof fixed);
    h.recordSize = ReadU16(fixed + header::kRecordSize);
    h.headerSize = ReadU16(fixed + header::kHeaderSize);
    h.fileType = fixed[header::kFileType];
    h.version = fixed[header::kFileVersion];

    if (h.fileType != kKeyedTable && h.fileType != kUnkeyedTable)
        Fail(file, "not a Paradox table (file type " + std::to_string(h.fileType) + ")");
    if (h.version < kFirstVersion || h.version > kVersion7)
        Fail(file, "not a Paradox table of a known level (version byte " + std::to_string(h.version) + ")");
    // Only levels below 4 keep the password code at kEncryption; later levels keep a marker there
    // and are checked in ReadDataPart.
    if (h.version < kVersion4 && ReadU32(fixed + header::kEncryption) != 0) Fail(file, kEncryptedTable);
}

// The whole header, once its size is known to hold the level's fixed and
// data parts and to fit the file.
std::string ReadWholeHeader(const ByteSource& file, const TableHeader& h)
{
    const uint64_t fileSize = file.Size();
    // The lower bound guarantees that the data part and the start of the descriptors lie inside
    // `head`, which the later phases index without further checks. The upper bound keeps ReadAt
    // inside the file.
    if (h.headerSize < DescriptorStart(h.version) || h.headerSize > fileSize)
        Fail(file, "header size " + std::to_string(h.headerSize) + " does not fit the file (" +
                       std::to_string(fileSize) + " bytes)");
    std::string head(h.headerSize, '\0');
    file.ReadAt(0, head.data(), head.size());
    return head;
}

// From level 4 on: the password code and the code page.
void ReadDataPart(const ByteSource& file, const unsigned char* bytes, TableHeader& h)
{
    // Level 3 tables have no data part, so their codePage stays 0.
    if (h.version < kVersion4) return;
    if (ReadU32(bytes + header::kEncryption2) != 0) Fail(file, kEncryptedTable);
    h.codePage = ReadU16(bytes + header::kCodePage);
}

// The block size, the counts and the key; returns the number of fields.
size_t ReadTableNumbers(const ByteSource& file, const unsigned char* bytes, TableHeader& h)
{
    const uint8_t blockCode = bytes[header::kBlockSizeCode];
    if (!IsBlockSizeCode(blockCode)) Fail(file, "unknown block size code " + std::to_string(blockCode));
    // A code of 4 gives 4096 bytes. Every valid code is at least 1, so blockSize is never below
    // 1024.
    h.blockSize = size_t{blockCode} * 1024;
    h.recordCount = ReadU32(bytes + header::kRecordCount);
    h.fileBlocks = ReadU16(bytes + header::kFileBlocks);
    h.firstBlock = ReadU16(bytes + header::kFirstBlock);
    h.lastBlock = ReadU16(bytes + header::kLastBlock);
    h.keyFieldCount = ReadU16(bytes + header::kKeyFieldCount);
    h.sortOrder = bytes[header::kSortOrder];

    const size_t fieldCount = ReadU16(bytes + header::kFieldCount);
    // At least one field is required, so the record size is never 0, which ReadBlockChain divides
    // by.
    if (fieldCount == 0 || fieldCount > kMaxFields)
        Fail(file, "field count " + std::to_string(fieldCount) + " is not between 1 and " + std::to_string(kMaxFields));
    // The key consists of the leading fields, so it cannot count more fields than exist.
    if (h.keyFieldCount > fieldCount)
        Fail(file, "key field count " + std::to_string(h.keyFieldCount) + " exceeds the field count " +
                       std::to_string(fieldCount));
    return fieldCount;
}

// One field's type and size, checked; `number` names it in error texts.
FieldDescriptor ReadDescriptor(const ByteSource& file, const unsigned char* d, const std::string& number,
                               size_t recordOffset)
{
    // The type is checked before SlotWidth runs, so a non-zero width always belongs to a known
    // type.
    if (!IsKnownType(d[0])) Fail(file, number + " has the unknown type code " + std::to_string(d[0]));
    const auto type = static_cast<FieldType>(d[0]);
    const size_t width = SlotWidth(type, d[1]);
    if (width == 0)
        Fail(file, number + " (" + FieldTypeName(type) + ") has the impossible size " + std::to_string(d[1]));
    // The name is left empty here; ReadFields fills it in from the name area.
    return {std::string(), type, d[1], recordOffset, width};
}

// The NUL-terminated name at `nameAt`, which then moves past it.
std::string ReadFieldName(const ByteSource& file, const std::string& head, size_t& nameAt, const std::string& number)
{
    // The search is bounded by the end of `head`, so a missing NUL throws instead of running past
    // the header. For "Title\0Author\0" at 300, the name is "Title" and nameAt moves to 306.
    const auto end = std::find(head.begin() + static_cast<std::ptrdiff_t>(nameAt), head.end(), '\0');
    if (end == head.end()) Fail(file, "the name of " + number + " runs past the end of the header");
    std::string fieldName(head.begin() + static_cast<std::ptrdiff_t>(nameAt), end);
    nameAt += fieldName.size() + 1;
    return fieldName;
}

// The descriptors and names of `fieldCount` fields, laid out one after the
// other in the record.
void ReadFields(const ByteSource& file, const std::string& head, size_t fieldCount, TableHeader& h)
{
    // Descriptors, the pointers and the table name must all lie in the header.
    const size_t descriptorStart = DescriptorStart(h.version);
    // For level 7 with 3 fields: 0x78 + 3*2 + 4 + 3*4 + 261 = 403. A header smaller than that is
    // refused before any descriptor is read.
    const size_t namesStart = descriptorStart + fieldCount * header::kDescriptorSize + header::kPointerSize +
                              fieldCount * header::kPointerSize + TableNameSize(h.version);
    if (namesStart > h.headerSize)
        Fail(file, "the header (" + std::to_string(h.headerSize) + " bytes) is too small for " +
                       std::to_string(fieldCount) + " fields");

    const auto* descriptors = reinterpret_cast<const unsigned char*>(head.data()) + descriptorStart;
    size_t recordOffset = 0;
    size_t nameAt = namesStart;
    h.fields.reserve(fieldCount);
    // Fields lie in the record in descriptor order, each starting where the previous one ends.
    for (size_t i = 0; i < fieldCount; ++i) {
        const std::string number = "field " + std::to_string(i + 1);
        FieldDescriptor field = ReadDescriptor(file, descriptors + i * header::kDescriptorSize, number, recordOffset);
        field.name = ReadFieldName(file, head, nameAt, number);
        recordOffset += field.width;
        h.fields.push_back(std::move(field));
    }
}

void CheckRecordSize(const ByteSource& file, const TableHeader& h)
{
    size_t fieldBytes = 0;
    for (const FieldDescriptor& f : h.fields) fieldBytes += f.width;
    // The stored record size must equal the sum of the field widths, or the field offsets would
    // not match the records.
    if (fieldBytes != h.recordSize)
        Fail(file, "record size " + std::to_string(h.recordSize) + " does not match its fields (" +
                       std::to_string(fieldBytes) + " bytes)");
    // A record must fit after the 6-byte block header, which guarantees ReadBlockChain at least
    // one record per block. blockSize is at least 1024, so the subtraction cannot wrap.
    if (h.recordSize > h.blockSize - kBlockHeaderSize)
        Fail(file, "record size " + std::to_string(h.recordSize) + " does not fit a block of " +
                       std::to_string(h.blockSize) + " bytes");
}

}  // namespace

const char* FieldTypeName(FieldType type)
{
    switch (type) {
    case FieldType::Alpha: return "alpha";
    case FieldType::Date: return "date";
    case FieldType::Short: return "short";
    case FieldType::Long: return "long";
    case FieldType::Currency: return "currency";
    case FieldType::Number: return "number";
    case FieldType::Logical: return "logical";
    case FieldType::Memo: return "memo";
    case FieldType::Blob: return "blob";
    case FieldType::FormattedMemo: return "formatted memo";
    case FieldType::Ole: return "OLE";
    case FieldType::Graphic: return "graphic";
    case FieldType::Time: return "time";
    case FieldType::Timestamp: return "timestamp";
    case FieldType::AutoIncrement: return "autoincrement";
    case FieldType::Bcd: return "BCD";
    case FieldType::Bytes: return "bytes";
    }
    // This is reached only for a value outside the enum.
    return "unknown";
}

bool IsBlobType(FieldType type)
{
    return type == FieldType::Memo || type == FieldType::Blob || type == FieldType::FormattedMemo ||
           type == FieldType::Ole || type == FieldType::Graphic;
}

// From level 4 on, the descriptors follow the data part at 0x78; before that, they follow the
// fixed part at 0x58.
size_t DescriptorStart(uint8_t version) { return version >= kVersion4 ? header::kDataPartEnd : header::kFixedPartEnd; }

size_t TableNameSize(uint8_t version)
{
    return version >= kVersion7 ? header::kTableNameSize7 : header::kTableNameSizeBefore7;
}

// The order is required: ReadWholeHeader needs the level from ReadIdentity, and each later phase
// relies on the sizes checked before it. `bytes` points into `head`, which lives until the return.
TableHeader ReadTableHeader(const ByteSource& file)
{
    TableHeader h;
    ReadIdentity(file, h);
    const std::string head = ReadWholeHeader(file, h);
    const auto* bytes = reinterpret_cast<const unsigned char*>(head.data());
    ReadDataPart(file, bytes, h);
    const size_t fieldCount = ReadTableNumbers(file, bytes, h);
    ReadFields(file, head, fieldCount, h);
    CheckRecordSize(file, h);
    return h;
}

}  // namespace paradox
