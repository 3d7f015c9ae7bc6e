#include "base/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovarin {
namespace {

// Closes the descriptor however the read ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// A string as the buffer.
class StringBuffer final : public ReadBuffer {
public:
    explicit StringBuffer(std::string& bytes) : m_bytes(bytes) {}
    char* Resize(size_t size, size_t) override {
        m_bytes.resize(size);
        return m_bytes.data();
    }

private:
    std::string& m_bytes;
};

} // namespace

ReadFileResult ReadRegularFile(const char* path, ReadBuffer& buffer, size_t& length) {
    length = 0;
    // Non-blocking, so that opening a pipe with no writer returns at once;
    // the status check below then turns it away.
    FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return ReadFileResult::kMissing;
        // A socket cannot be opened at all (ENXIO): still not a regular file.
        struct stat status {};
        if (::stat(path, &status) == 0 && !S_ISREG(status.st_mode))
            return ReadFileResult::kNotRegular;
        errno = error;
        return ReadFileResult::kError;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return ReadFileResult::kError;
    if (!S_ISREG(status.st_mode))
        return ReadFileResult::kNotRegular;
    // The size is a hint: a file that grew meanwhile is read on until a read
    // comes back short.
    size_t size = static_cast<size_t>(status.st_size) + 1;
    char* bytes = buffer.Resize(size, 0);
    size_t got = 0;
    while (bytes) {
        ssize_t n = ::read(file.Get(), bytes + got, size - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return ReadFileResult::kError;
        }
        got += static_cast<size_t>(n);
        // A regular file gives less than asked only at its end, so the
        // buffer (one byte over the size) mostly takes one read.
        if (got < size) {
            length = got;
            return ReadFileResult::kOk;
        }
        size *= 2;
        bytes = buffer.Resize(size, got);
    }
    return ReadFileResult::kError;
}

ReadFileResult ReadRegularFile(const char* path, std::string& bytes) {
    StringBuffer buffer(bytes);
    size_t length = 0;
    ReadFileResult result = ReadRegularFile(path, buffer, length);
    bytes.resize(length);
    return result;
}

} // namespace tovarin
