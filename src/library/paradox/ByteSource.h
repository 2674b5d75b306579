// Where the reader's bytes come from: a file on disk, or memory (tests and
// the fuzz target, which should not need a disk).
//
// A source knows its size; reads inside it succeed or throw. The reader checks
// every offset against Size() before reading, so a throw from ReadAt means the
// file changed under us or the system failed, not a damaged table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class Env;

namespace paradox {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // The name used in error texts: the file's path.
    virtual const std::string& Name() const = 0;
    virtual uint64_t Size() const = 0;
    // Copies `count` bytes at `offset` into `out`. Throws EDatabaseError when
    // the range is not inside the source or the system cannot read it.
    virtual void ReadAt(uint64_t offset, void* out, size_t count) const = 0;
};

// Opens a regular file for reading; throws EDatabaseError naming the file and
// the system's reason when it cannot.
std::unique_ptr<ByteSource> OpenFileSource(Env& env, const std::string& path);

// Bytes held by the caller; they must outlive the source.
std::unique_ptr<ByteSource> MemorySource(std::string name, std::string_view bytes);

}  // namespace paradox
