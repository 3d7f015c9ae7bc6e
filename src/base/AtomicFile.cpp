#include "base/AtomicFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovarin {
namespace {

// Longer chains are loops, as the kernel counts them.
constexpr int kMaxLinks = 40;
constexpr int kCreateAttempts = 16;

std::string Failure(const std::filesystem::path& path, const std::string& why) {
    return "cannot write " + path.string() + ": " + why;
}

std::string Failure(const std::filesystem::path& path, int error) {
    return Failure(path, std::strerror(error));
}

// Why an existing file of this kind cannot be replaced; empty for a
// regular file.
std::string RefusedKind(mode_t mode) {
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISFIFO(mode))
        return "it is a named pipe (FIFO), not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device node, not a regular file";
    if (S_ISSOCK(mode))
        return "it is a socket, not a regular file";
    return "it is not a regular file";
}

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + std::string(kTemporaryMarker);
}

// Every writer holds a lock on its temporary file until it is renamed, so a
// file of that name nobody holds was left by a writer that was killed.
void RemoveLeftovers(const std::filesystem::path& folder, const std::string& prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status {};
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

std::string RandomSuffix() {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
    std::string suffix;
    for (int i = 0; i < 8; ++i)
        suffix += kLetters[pick(generator)];
    return suffix;
}

// Creates and locks a new temporary file; -1 with errno set on failure.
int CreateTemporary(const std::filesystem::path& folder, const std::string& prefix,
                    std::filesystem::path& temporary) {
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        temporary = folder / (prefix + RandomSuffix());
        // 0666 as any new file: the umask decides.
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        // Another writer's clean-up may have taken the file between its
        // creation and the lock; it is then gone, and another name is tried.
        struct stat status {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &status) == 0 && status.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::string_view content) {
    const char* data = content.data();
    size_t left = content.size();
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

// The rename is only durable once the folder is written too.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

std::filesystem::path WriteTarget(const std::filesystem::path& path, int& error) {
    error = 0;
    std::filesystem::path current = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::error_code failed;
        std::filesystem::path next = std::filesystem::read_symlink(current, failed);
        if (failed) {
            error = failed.value();
            return {};
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    error = ELOOP;
    return {};
}

std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
    int error = 0;
    const std::filesystem::path target = WriteTarget(path, error);
    if (target.empty())
        return Failure(path, error);
    // A symbolic link's target is named as well, so the message says which
    // file was refused.
    const std::filesystem::path named =
        target == path
            ? path
            : std::filesystem::path(path.string() + " (a link to " + target.string() + ")");
    struct stat status {};
    bool exists = ::lstat(target.c_str(), &status) == 0;
    if (exists) {
        if (std::string why = RefusedKind(status.st_mode); !why.empty())
            return Failure(named, why);
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = TemporaryPrefix(target);
    RemoveLeftovers(folder, prefix);

    std::filesystem::path temporary;
    const int fd = CreateTemporary(folder, prefix, temporary);
    if (fd < 0)
        return Failure(named, errno);
    auto abandon = [&](int why) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return Failure(named, why);
    };
    if (!WriteAll(fd, content))
        return abandon(errno);
    // A replaced file keeps its permissions (a private file stays private).
    if (exists && ::fchmod(fd, status.st_mode & 07777) != 0)
        return abandon(errno);
    if (::fsync(fd) != 0)
        return abandon(errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int why = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        return "cannot replace " + named.string() + ": " + std::strerror(why);
    }
    ::close(fd);
    SyncFolder(folder);
    return {};
}

} // namespace tovarin
