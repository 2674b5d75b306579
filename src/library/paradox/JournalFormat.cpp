/*
 * Encodes and decodes the rollback journal laid out in the header. DescribeChange compares a
 * file's bytes before and after a change and yields its regions. EncodeJournal serializes a list
 * of these behind the magic and a zeroed seal, then appends a checksum that leaves the seal out,
 * so JournalSeal's bytes can be written over the seal later. ParseJournal runs the reverse through
 * Reader, which checks every length against what remains, and through ParseFile and ParseRegion,
 * which refuse sizes and regions outside their files. HasJournalMagic and WasNeverSealed judge
 * bytes by their head alone.
 */
#include "library/paradox/JournalFormat.h"

#include <algorithm>

namespace paradox {
namespace {

constexpr std::string_view kMagic = "TSLJRNL3";
constexpr std::string_view kUnsealedMagic = "TSLJRNL2";  // the earlier layout
constexpr size_t kSealSize = 16;
constexpr size_t kChecksumSize = 8;
// The seal is written and read right after the magic, so the header's seal offset must equal the
// magic's length.
static_assert(kJournalSealOffset == kMagic.size());
// Differences closer than this are journaled and written as one region: a
// region costs 16 bytes of journal and one system call.
constexpr size_t kRegionGap = 64;
// No Paradox file grows beyond 65,535 blocks of 32 KiB; a journal claiming
// more was not written by us, and rolling it back could fill the disk.
constexpr uint64_t kMaxFileSize = uint64_t{1} << 32;

// Folds each byte into the hash as FNV-1a does; passing an earlier result as `hash` continues over
// a second piece, as Checksum does for the magic and then the body.
uint64_t Fnv1a(std::string_view bytes, uint64_t hash = 0xcbf29ce484222325ull)
{
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// Appends the low `bytes` bytes of `value`, least significant first; higher bytes are not written.
void Put(std::string& out, uint64_t value, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

void PutBytes(std::string& out, std::string_view bytes)
{
    Put(out, bytes.size(), 4);
    out += bytes;
}

// Reads from the front of a view, checking every length first.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool Take(size_t count, uint64_t& value)
    {
        if (bytes_.size() < count) return false;
        value = 0;
        // Rebuilds the little-endian value from its last byte down: the bytes 01 02 give 0x0201.
        for (size_t i = count; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes_[i]);
        bytes_.remove_prefix(count);
        return true;
    }
    // A u32 length, then that many bytes.
    bool TakeBytes(std::string& out)
    {
        uint64_t count = 0;
        // The length is checked against what remains before anything is allocated, so a damaged
        // length cannot make the string larger than the input.
        if (!Take(4, count) || bytes_.size() < count) return false;
        out.assign(bytes_.substr(0, static_cast<size_t>(count)));
        bytes_.remove_prefix(static_cast<size_t>(count));
        return true;
    }
    bool Empty() const { return bytes_.empty(); }

private:
    std::string_view bytes_;
};

bool ParseRegion(Reader& in, const JournalFile& file, JournalRegion& region)
{
    if (!in.Take(8, region.offset) || !in.TakeBytes(region.before) || !in.TakeBytes(region.after)) return false;
    // A region with no bytes on either side says nothing and is refused.
    if (region.before.empty() && region.after.empty()) return false;
    // Each length is compared by subtraction once the offset is known to lie within the size, so
    // offset plus length is never computed and cannot overflow.
    return region.offset <= file.sizeBefore && region.before.size() <= file.sizeBefore - region.offset &&
           region.offset <= file.sizeAfter && region.after.size() <= file.sizeAfter - region.offset;
}

bool ParseFile(Reader& in, JournalFile& file)
{
    uint64_t role = 0, regionCount = 0;
    if (!in.Take(1, role) || !in.Take(8, file.sizeBefore) || !in.Take(8, file.sizeAfter) || !in.Take(4, regionCount))
        return false;
    // The size bound also keeps offset plus length far from overflow in the size-change check
    // below.
    if (role >= kFileRoleCount || file.sizeBefore > kMaxFileSize || file.sizeAfter > kMaxFileSize) return false;
    file.role = static_cast<FileRole>(role);
    // Each region takes at least 16 bytes of input, so a huge region count fails once the bytes
    // run out instead of looping on nothing.
    for (uint64_t r = 0; r < regionCount; ++r) {
        JournalRegion region;
        if (!ParseRegion(in, file, region)) return false;
        file.regions.push_back(std::move(region));
    }
    // A size that changes without a region holding the bytes in between
    // would let recovery cut or grow a file by bytes it never compared.
    return file.sizeBefore == file.sizeAfter ||
           std::any_of(file.regions.begin(), file.regions.end(), [&](const JournalRegion& r) {
               return r.offset + r.before.size() == file.sizeBefore && r.offset + r.after.size() == file.sizeAfter;
           });
}

// The checksum of a journal's bytes, which leaves out the seal.
uint64_t Checksum(std::string_view magic, std::string_view body) { return Fnv1a(body, Fnv1a(magic)); }

}  // namespace

JournalFile DescribeChange(FileRole role, std::string_view before, std::string_view after)
{
    JournalFile file{role, before.size(), after.size(), {}};
    const size_t common = std::min(before.size(), after.size());
    for (size_t i = 0; i < common;) {
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        // A run starts at the first differing byte and grows to the last difference found before
        // kRegionGap equal bytes in a row: before "abcXdefY" and after "abcZdefW" give one region
        // at offset 3 holding "XdefY" and "ZdefW", since the three equal bytes between them are
        // fewer than 64.
        size_t end = i + 1, same = 0;
        for (size_t j = end; j < common && same < kRegionGap; ++j) {
            if (before[j] == after[j]) {
                ++same;
            } else {
                same = 0;
                end = j + 1;
            }
        }
        file.regions.push_back({i, std::string(before.substr(i, end - i)), std::string(after.substr(i, end - i))});
        // Scanning resumes just past the run's last differing byte; the equal bytes after it are
        // passed over by the outer loop.
        i = end;
    }
    // Bytes beyond the shorter side form one region at its end with one side empty: growing 8
    // bytes to 10 adds a region at 8 with no bytes before and the 2 new bytes after, which is what
    // ParseFile's size-change check looks for.
    if (before.size() != after.size())
        file.regions.push_back({common, std::string(before.substr(common)), std::string(after.substr(common))});
    return file;
}

std::string EncodeJournal(const Journal& journal)
{
    std::string out;
    Put(out, journal.size(), 4);
    for (const JournalFile& f : journal) {
        Put(out, static_cast<uint8_t>(f.role), 1);
        Put(out, f.sizeBefore, 8);
        Put(out, f.sizeAfter, 8);
        Put(out, f.regions.size(), 4);
        for (const JournalRegion& r : f.regions) {
            Put(out, r.offset, 8);
            PutBytes(out, r.before);
            PutBytes(out, r.after);
        }
    }
    // The checksum is taken over the magic and body but not the seal, so writing JournalSeal's
    // bytes later leaves it valid.
    Put(out, Checksum(kMagic, out), kChecksumSize);
    // The seal goes between magic and body as 16 zero bytes, the open state WasNeverSealed looks
    // for.
    return std::string(kMagic) + std::string(kSealSize, '\0') + out;
}

std::string JournalSeal(uint64_t journalSize)
{
    std::string seal;
    Put(seal, journalSize, 8);
    // With the complement every seal has exactly 64 set bits, so no seal is all zeros and a
    // written seal never reads as open.
    Put(seal, ~journalSize, 8);
    return seal;
}

std::optional<Journal> ParseJournal(std::string_view bytes)
{
    // A view shorter than the magic yields a shorter prefix, which matches neither magic.
    const std::string_view magic = bytes.substr(0, kMagic.size());
    size_t sealSize = 0;
    // Only the current layout has a seal; its contents are skipped, not checked, so a journal
    // parses whether sealed or not.
    if (magic == kMagic)
        sealSize = kSealSize;
    else if (magic != kUnsealedMagic)
        return std::nullopt;
    if (bytes.size() < magic.size() + sealSize + kChecksumSize) return std::nullopt;
    const std::string_view body =
        bytes.substr(magic.size() + sealSize, bytes.size() - magic.size() - sealSize - kChecksumSize);
    uint64_t checksum = 0;
    Reader tail(bytes.substr(bytes.size() - kChecksumSize));
    // The checksum is checked over the magic actually found, before any field is decoded.
    if (!tail.Take(kChecksumSize, checksum) || checksum != Checksum(magic, body)) return std::nullopt;

    Reader in(body);
    uint64_t fileCount = 0;
    // More files than roles could not all have distinct roles, so such a count is refused at once.
    if (!in.Take(4, fileCount) || fileCount > kFileRoleCount) return std::nullopt;
    Journal journal;
    bool seen[kFileRoleCount] = {};
    for (uint64_t i = 0; i < fileCount; ++i) {
        JournalFile f;
        if (!ParseFile(in, f)) return std::nullopt;
        bool& roleSeen = seen[static_cast<size_t>(f.role)];
        if (roleSeen) return std::nullopt;
        roleSeen = true;
        journal.push_back(std::move(f));
    }
    // Bytes left after the last file mean the counts and the contents disagree.
    if (!in.Empty()) return std::nullopt;
    return journal;
}

bool HasJournalMagic(std::string_view bytes)
{
    const std::string_view magic = bytes.substr(0, kMagic.size());
    return magic == kMagic || magic == kUnsealedMagic;
}

bool WasNeverSealed(std::string_view bytes)
{
    // Up to the magic's length any prefix of the magic counts, the empty file included: the cut
    // came while the magic was being written.
    if (bytes.size() <= kMagic.size()) return bytes == kMagic.substr(0, bytes.size());
    if (bytes.substr(0, kMagic.size()) != kMagic) return false;
    // The seal is written only after the whole journal was flushed: a file too
    // short to hold it was cut before that.
    const std::string_view seal = bytes.substr(kMagic.size(), kSealSize);
    // Magic plus four zero bytes counts as unsealed, as does a zero seal followed by a cut body;
    // any nonzero seal byte means the journal was sealed and damaged since.
    return std::all_of(seal.begin(), seal.end(), [](char c) { return c == '\0'; });
}

}  // namespace paradox
