// Reads a whole file into memory, but only when it is a regular file: a
// folder or a named pipe of that name fails at once instead of blocking the
// read or having its size taken for a length to allocate. One open, one
// status and one read for a small file. Any thread.
#pragma once

#include <filesystem>
#include <string>

namespace tovarin {

enum class ReadFileResult { kOk, kMissing, kNotRegular, kError };

ReadFileResult ReadRegularFile(const char* path, std::string& bytes);
inline ReadFileResult ReadRegularFile(const std::filesystem::path& path, std::string& bytes) {
    return ReadRegularFile(path.c_str(), bytes);
}

} // namespace tovarin
