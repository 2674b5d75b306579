/*
 * Gives the Paradox reader reads by offset from either an open file or a byte view in memory, and
 * raises every failure as an EDatabaseError that starts with the source's name. Each read is
 * checked against the size before any byte is copied, so a truncated file gives an error rather
 * than partial data.
 */
#include "library/paradox/ByteSource.h"

#include "compat/SysUtils.h"
#include "os/Env.h"

#include <cstring>

namespace paradox {
namespace {

[[noreturn]] void ThrowReadError(const std::string& name, const std::string& what)
{
    throw EDatabaseError(name + ": " + what);
}

void CheckRange(const std::string& name, uint64_t size, uint64_t offset, size_t count)
{
    // The test is written as count > size - offset after checking offset <= size, so offset +
    // count can never overflow. For example, with size 100, offset 90 and count 20, the read fails
    // because 20 > 10.
    if (offset > size || count > size - offset)
        ThrowReadError(name, "read past the end of the file at offset " + std::to_string(offset));
}

class FileSource final : public ByteSource {
public:
    explicit FileSource(std::unique_ptr<ReadableFile> file) : file_(std::move(file)) {}

    const std::string& Name() const override { return file_->Path(); }
    uint64_t Size() const override { return file_->Size(); }

    void ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        CheckRange(Name(), Size(), offset, count);
        size_t got = 0;
        try {
            got = file_->ReadAt(offset, out, count);
        } catch (const ESystemError& e) {
            ThrowReadError(Name(), "cannot read: " + e.Reason());
        }
        // Fewer bytes than asked for, after the size check passed, means the file shrank between
        // the two steps.
        if (got < count) ThrowReadError(Name(), "the file became shorter while it was read");
    }

private:
    std::unique_ptr<ReadableFile> file_;
};

class BytesSource final : public ByteSource {
public:
    BytesSource(std::string name, std::string_view bytes) : name_(std::move(name)), bytes_(bytes) {}
    const std::string& Name() const override { return name_; }
    uint64_t Size() const override { return bytes_.size(); }
    void ReadAt(uint64_t offset, void* out, size_t count) const override
    {
        CheckRange(name_, bytes_.size(), offset, count);
        if (count > 0) std::memcpy(out, bytes_.data() + offset, count);
    }

private:
    std::string name_;
    // This is a view, not a copy, so the memory behind it must outlive the source.
    std::string_view bytes_;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(Env& env, const std::string& path)
{
    try {
        return std::make_unique<FileSource>(env.OpenReadable(path));
    } catch (const ESystemError& e) {
        ThrowReadError(path, e.NotAFile() ? "not a file" : "cannot open the file: " + e.Reason());
    }
}

std::unique_ptr<ByteSource> MemorySource(std::string name, std::string_view bytes)
{
    return std::make_unique<BytesSource>(std::move(name), bytes);
}

}  // namespace paradox
