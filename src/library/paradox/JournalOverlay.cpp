/*
 * Presents a file's bytes as they were before a journaled change, writing nothing. SegmentsOf
 * turns the change's regions into sorted, disjoint runs of before-bytes once, at construction.
 * OverlaySource then answers each read with what the current file still holds, zeros past its end
 * up to the size before, and every overlapping segment copied on top. AsBeforeTheChange wraps the
 * current source, which the overlay owns from then on.
 */
#include "library/paradox/JournalOverlay.h"

#include "compat/SysUtils.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace paradox {
namespace {

// A run of before-bytes placed at `offset`; End is one past its last byte.
struct Segment {
    uint64_t offset;
    std::string bytes;
    uint64_t End() const { return offset + bytes.size(); }
};

// The regions' bytes from before as disjoint segments in file order, so that
// a read finds its own by a search, whatever the number of regions. This
// program's journals never overlap regions; another's that does gets what a
// recovery writing them in turn would leave: the later region wins.
std::vector<Segment> SegmentsOf(const JournalFile& change)
{
    const auto& regions = change.regions;
    std::vector<size_t> order(regions.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // A stable sort keeps the journal's order among regions at the same offset.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return regions[a].offset < regions[b].offset; });
    std::vector<Segment> segments;
    for (size_t first = 0; first < order.size();) {
        const JournalRegion& start = regions[order[first]];
        uint64_t end = start.offset + start.before.size();
        size_t last = first + 1;
        // Regions starting inside the run so far join it and widen its end: regions at 10 and 12
        // with four bytes before each make one segment from 10 to 16. A region starting exactly at
        // the end begins a new segment.
        while (last < order.size() && regions[order[last]].offset < end) {
            const JournalRegion& r = regions[order[last]];
            end = std::max<uint64_t>(end, r.offset + r.before.size());
            ++last;
        }
        Segment segment{start.offset, std::string(static_cast<size_t>(end - start.offset), '\0')};
        std::vector<size_t> inFileOrder(order.begin() + static_cast<std::ptrdiff_t>(first),
                                        order.begin() + static_cast<std::ptrdiff_t>(last));
        std::sort(inFileOrder.begin(), inFileOrder.end());  // the journal's order: the later wins
        // Written in journal order, so for A at 10 with "aaaa" and B at 12 with "bbbb" the segment
        // holds "aabbbb".
        for (size_t i : inFileOrder)
            segment.bytes.replace(static_cast<size_t>(regions[i].offset - segment.offset), regions[i].before.size(),
                                  regions[i].before);
        // Runs of regions with no bytes before, such as a growing file's tail, leave empty
        // segments, which are dropped.
        if (!segment.bytes.empty()) segments.push_back(std::move(segment));
        first = last;
    }
    return segments;
}

class OverlaySource final : public ByteSource {
public:
    // The segments are built once here, so no read sorts or merges.
    OverlaySource(std::unique_ptr<ByteSource> now, const JournalFile& change)
        : now_(std::move(now)), size_(change.sizeBefore), segments_(SegmentsOf(change))
    {
    }

    const std::string& Name() const override { return now_->Name(); }
    uint64_t Size() const override { return size_; }

    void ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        // Checked against the size before, by subtraction so that offset plus count cannot
        // overflow.
        if (offset > size_ || count > size_ - offset)
            throw EDatabaseError(Name() + ": read past the end of the file at offset " + std::to_string(offset));
        char* const bytes = static_cast<char*>(out);
        const uint64_t end = offset + count;
        // The current file may be shorter than the size before: with 100 bytes before and 80 now,
        // reading 20 at 70 takes 10 from the file and zeros the other 10; at 85 nothing is read
        // and all 20 are zeros.
        const uint64_t present = std::min(end, std::max(offset, now_->Size()));
        if (present > offset) now_->ReadAt(offset, bytes, static_cast<size_t>(present - offset));
        std::memset(bytes + (present - offset), 0, static_cast<size_t>(end - present));
        // Segments are disjoint and sorted, so only the one before the first that starts after
        // `offset` can reach back into the read; stepping back once covers it.
        auto it = std::upper_bound(segments_.begin(), segments_.end(), offset,
                                   [](uint64_t at, const Segment& s) { return at < s.offset; });
        if (it != segments_.begin()) --it;
        // Each segment starting before the read's end is clipped to the read and laid over what
        // was read.
        for (; it != segments_.end() && it->offset < end; ++it) {
            const uint64_t from = std::max(offset, it->offset), to = std::min(end, it->End());
            if (from < to)
                std::memcpy(bytes + (from - offset), it->bytes.data() + (from - it->offset),
                            static_cast<size_t>(to - from));
        }
    }

private:
    std::unique_ptr<ByteSource> now_;
    uint64_t size_;
    std::vector<Segment> segments_;
};

}  // namespace

std::unique_ptr<ByteSource> AsBeforeTheChange(std::unique_ptr<ByteSource> now, const JournalFile& change)
{
    return std::make_unique<OverlaySource>(std::move(now), change);
}

}  // namespace paradox
