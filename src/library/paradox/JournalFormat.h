// The rollback journal's bytes: what a change is about to do to each of the
// library's files, written down before it does it.
//
// Files are named by their role beside the table, never by path, so that a
// journal can only ever act on the library it lies in. Every region keeps the
// bytes from before the change and the bytes the change writes there, so that
// recovery can tell whether the files it finds are the ones the journal was
// written for (each byte holds one or the other) before it touches anything.
//
// Layout (all integers little-endian):
//   magic "TSLJRNL3"
//   the seal: u64 the journal's size, u64 its complement; zeros until sealed
//   u32 file count, then per file:
//     u8 role, u64 size before, u64 size after, u32 region count, then per region:
//       u64 offset, u32 length before, the bytes before, u32 length after, the bytes after
//   u64 checksum (FNV-1a, 64 bit) of everything before it but the seal
//
// The journal is written and flushed with its seal open, then sealed, and
// only then does the change touch a file. So a journal that cannot be read
// but was never sealed was cut short by a crash before anything followed it,
// while one that was sealed has been damaged since, after the files may have
// changed. A single damaged bit cannot turn a seal back into zeros. Journals
// of the earlier layout ("TSLJRNL2", the same without the seal) are still
// read: one may be left over from before an update.
//
// A region's bytes before lie inside the file before the change and its bytes
// after inside the file after it; they have the same length except at the end
// of a file that grows (no bytes before) or shrinks (no bytes after): a file
// whose size changes always has a region covering the bytes it gains or loses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace paradox {

enum class FileRole : uint8_t { kTable = 0, kMemo = 1, kIndex = 2 };
inline constexpr size_t kFileRoleCount = 3;

struct JournalRegion {
    uint64_t offset;
    std::string before;
    std::string after;
};

struct JournalFile {
    FileRole role;
    uint64_t sizeBefore;
    uint64_t sizeAfter;
    std::vector<JournalRegion> regions;
};

using Journal = std::vector<JournalFile>;

// The regions where `after` differs from `before`: runs of differing bytes
// (close runs merged into one), then the tail a shrinking file loses or a
// growing one gains. No regions when the two are equal.
JournalFile DescribeChange(FileRole role, std::string_view before, std::string_view after);

// The journal's bytes as first written, with the seal open.
std::string EncodeJournal(const Journal& journal);

// Where the seal lies, and what to write there once the journal of
// `journalSize` bytes is flushed.
inline constexpr uint64_t kJournalSealOffset = 8;
std::string JournalSeal(uint64_t journalSize);

// The decoded journal; nothing unless `bytes` are a complete, well-formed
// journal: the checksum holds, each role appears once at most, every region
// lies inside its file's sizes, a change of size is covered by a region,
// sizes stay below what a Paradox file can reach. Sealed or not.
std::optional<Journal> ParseJournal(std::string_view bytes);

// Whether `bytes` start as a journal of this program does (either layout).
bool HasJournalMagic(std::string_view bytes);

// Whether `bytes`, which do not parse, are a journal of ours cut short before
// it was sealed, so that no file was changed after it: empty, a part of the
// magic, or an open seal. Anything else (a damaged journal, the earlier
// layout, which had no seal, a foreign file) may have been followed by a
// change.
bool WasNeverSealed(std::string_view bytes);

}  // namespace paradox
