#include "app/RegularFile.h"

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

} // namespace

ReadFileResult ReadRegularFile(const char* path, std::string& bytes) {
    bytes.clear();
    // Non-blocking, so that opening a pipe with no writer returns at once;
    // the status check below then turns it away.
    FileDescriptor file(::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadFileResult::kMissing
                                                   : ReadFileResult::kError;
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0)
        return ReadFileResult::kError;
    if (!S_ISREG(status.st_mode))
        return ReadFileResult::kNotRegular;
    // The size is a hint: a file that grew meanwhile is read on until a read
    // comes back short.
    bytes.resize(static_cast<size_t>(status.st_size) + 1);
    size_t got = 0;
    for (;;) {
        if (got == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            bytes.clear();
            return ReadFileResult::kError;
        }
        got += static_cast<size_t>(n);
        // A regular file gives less than asked only at its end, so the
        // buffer (one byte over the size) mostly takes one read.
        if (got < bytes.size())
            break;
    }
    bytes.resize(got);
    return ReadFileResult::kOk;
}

} // namespace tovarin
