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
//   magic "TSLJRNL2"
//   u32 file count, then per file:
//     u8 role, u64 size before, u64 size after, u32 region count, then per region:
//       u64 offset, u32 length before, the bytes before, u32 length after, the bytes after
//   u64 checksum (FNV-1a, 64 bit) of everything before it
//
// A region's bytes before lie inside the file before the change and its bytes
// after inside the file after it; they have the same length except at the end
// of a file that grows (no bytes before) or shrinks (no bytes after).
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

std::string EncodeJournal(const Journal& journal);

// The decoded journal; nothing unless `bytes` are a complete, well-formed
// journal: the checksum holds, each role appears once at most, every region
// lies inside its file's sizes, sizes stay below what a Paradox file can
// reach.
std::optional<Journal> ParseJournal(std::string_view bytes);

// Whether `bytes` could be a journal of ours cut short while it was written:
// empty, or starting with (a part of) the magic.
bool LooksLikeTornJournal(std::string_view bytes);

}  // namespace paradox
