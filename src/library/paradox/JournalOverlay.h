// A library on a medium that cannot be written (a CD, a write-protected
// stick) with the journal of an unfinished change beside it: it is read as
// it was before that change, the journal's bytes from before laid over each
// file in memory exactly as a recovery would write them, and nothing written.
#pragma once

#include "library/paradox/ByteSource.h"
#include "library/paradox/JournalFormat.h"

#include <memory>

namespace paradox {

// `now` as it was before `change`: of the size from before, with each
// region's bytes from before; bytes a shrinking change cut off that no region
// holds read as zeros, as a recovery's resize leaves them.
std::unique_ptr<ByteSource> AsBeforeTheChange(std::unique_ptr<ByteSource> now, const JournalFile& change);

}  // namespace paradox
