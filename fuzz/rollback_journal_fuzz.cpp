// A journal is read back after a crash, so whatever is left on disk (cut
// short, overwritten, foreign, crafted) must parse safely: either a complete
// journal whose every region and change of size recovery may act on, or
// nothing.
#include "library/paradox/JournalFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto journal = paradox::ParseJournal(bytes);
    if (!journal) {
        paradox::WasNeverSealed(bytes);
        return 0;
    }
    // What parses must be what its encoding says.
    const std::string encoded = paradox::EncodeJournal(*journal);
    const auto again = paradox::ParseJournal(encoded);
    if (!again || again->size() != journal->size()) std::abort();
    for (const auto& file : *journal) {
        if (static_cast<size_t>(file.role) >= paradox::kFileRoleCount) std::abort();
        bool sizeChangeCovered = file.sizeBefore == file.sizeAfter;
        for (const auto& region : file.regions) {
            if (region.offset + region.before.size() > file.sizeBefore ||
                region.offset + region.after.size() > file.sizeAfter)
                std::abort();
            sizeChangeCovered |= region.offset + region.before.size() == file.sizeBefore &&
                                 region.offset + region.after.size() == file.sizeAfter;
        }
        // Recovery cuts or grows a file only through bytes a region holds.
        if (!sizeChangeCovered) std::abort();
    }
    return 0;
}
