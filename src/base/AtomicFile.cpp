#include "base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovarin {

static std::string Failure(const std::filesystem::path& path, const char* what, int error) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

std::string WriteFileAtomically(const std::filesystem::path& target, std::string_view content) {
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int fd = mkstemp(pattern.data());
    if (fd < 0)
        return Failure(target, "cannot write", errno);

    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            int error = written < 0 ? errno : ENOSPC;
            ::close(fd);
            ::unlink(pattern.c_str());
            return Failure(target, "cannot write", error);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    // mkstemp creates the file private to the user; a kept file gets the
    // usual permissions.
    ::fchmod(fd, 0644);
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int error = errno;
        ::unlink(pattern.c_str());
        return Failure(target, "cannot write", error);
    }
    if (::rename(pattern.c_str(), target.c_str()) != 0) {
        int error = errno;
        ::unlink(pattern.c_str());
        return Failure(target, "cannot replace", error);
    }
    return {};
}

} // namespace tovarin
