// Reads a whole file into memory, but only when it is a regular file: a
// folder or a named pipe of that name fails at once instead of blocking the
// read or having its size taken for a length to allocate. One open, one
// status and one read for a small file. Any thread.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace tovarin {

enum class ReadFileResult { kOk, kMissing, kNotRegular, kError };

// Where the bytes go: a string, or storage another library will own.
class ReadBuffer {
public:
    // Room for `size` bytes, the first `kept` of them as they were; null when
    // the memory cannot be had.
    virtual char* Resize(size_t size, size_t kept) = 0;

protected:
    ~ReadBuffer() = default;
};

// Reads the file into the buffer, which is then at least one byte longer
// than the file; `length` is the number of bytes read.
ReadFileResult ReadRegularFile(const char* path, ReadBuffer& buffer, size_t& length);

ReadFileResult ReadRegularFile(const char* path, std::string& bytes);
inline ReadFileResult ReadRegularFile(const std::filesystem::path& path, std::string& bytes) {
    return ReadRegularFile(path.c_str(), bytes);
}

} // namespace tovarin
