// Port holds: one descriptor per held path, kept open with its flock while
// the count of holds is above zero. Holders are looked up in /proc.
#include "device/zvds/PortLock.h"
#include "device/zvds/AccessAdvice.h"
#include "device/zvds/SerialLine.h"

#include "device/zvds/zvds.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace tovarin::zvds {
namespace {

// One held port: the descriptor carrying the flock and how many holds in this process share it.
struct Hold {
    int fd = -1;
    int count = 0;
};

// All holds of the process, keyed by canonical path; the mutex guards every read and change of the
// map.
struct Holds {
    std::mutex mutex;
    std::map<std::string, Hold> byPath;
};

Holds& AllHolds() {
    static Holds holds;
    return holds;
}

// One name per port, whatever link led to it (the simulator's links).
std::string Canonical(const std::string& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(path, error);
    // A path that cannot be resolved is its own key.
    return error ? path : canonical.string();
}

int32_t LockHolderFromProcLocks(const struct stat& port) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        // "1: FLOCK  ADVISORY  WRITE 1234 00:19:7 0 EOF"; waiting locks
        // carry "->" and are not holders.
        std::istringstream fields(line);
        std::string id, kind, mode, access, where;
        long pid = 0;
        // A held lock's fields are id, kind, mode, access, PID and major:minor:inode. A line whose
        // second field is "->" is a waiting lock and is skipped.
        if (!(fields >> id >> kind) || kind == "->" || !(fields >> mode >> access >> pid >> where))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long inode = 0;
        // Device numbers are hex and the inode decimal: "00:19:7" is major 0, minor 25, inode 7.
        if (std::sscanf(where.c_str(), "%x:%x:%lu", &major, &minor, &inode) != 3)
            continue;
        if (pid > 0 && inode == port.st_ino && major == major(port.st_dev) &&
            minor == minor(port.st_dev))
            return static_cast<int32_t>(pid);
    }
    return 0;
}

int32_t OpenerFromProcFds(const std::string& canonical) {
    std::error_code error;
    const std::string self = std::to_string(getpid());
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = process.path().filename().string();
        // Only all-digit entries are processes; this process is skipped, so its own descriptors
        // never name it as the opener.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos ||
            name == self)
            continue;
        std::error_code fdError;
        // A process whose fd directory cannot be read yields an error and an empty loop; the first
        // descriptor linking to the port wins.
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError).string() == canonical)
                return static_cast<int32_t>(std::stol(name));
        }
    }
    return 0;
}

} // namespace

bool HoldPort(const std::string& path, int32_t& error, int32_t& holderPid) {
    holderPid = 0;
    // The thread's open problem is cleared first, so it stays empty after a success.
    SetLastSerialOpenProblem({});
    const std::string key = Canonical(path);
    Holds& holds = AllHolds();
    std::lock_guard lock(holds.mutex);
    // operator[] makes a zero entry for a new path; every failure below erases it again, so the
    // map keeps only live holds.
    Hold& hold = holds.byPath[key];
    if (hold.count > 0) {
        ++hold.count;
        return true;
    }
    // O_NONBLOCK keeps the open from waiting on the line; O_NOCTTY keeps the port from becoming
    // the controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int openError = errno;
        holds.byPath.erase(key);
        if (openError == EBUSY) { // a driver's own exclusive mode (TIOCEXCL)
            error = ZVDS_ERROR_ACCESS_DENIED;
            holderPid = PortHolderPid(path);
            // -1 means the port is held by a process that could not be found; 0 would read as not
            // held.
            holderPid = holderPid ? holderPid : -1;
        } else {
            error = openError == ENOENT || openError == ENODEV || openError == ENXIO
                        ? ZVDS_ERROR_NOT_EXIST
                        : ZVDS_ERROR_ACCESS_DENIED;
            if (openError == EACCES || openError == EPERM)
                SetLastSerialOpenProblem(NoPermissionText(path, "dialout"));
        }
        return false;
    }
    if (!isatty(fd)) {
        close(fd);
        holds.byPath.erase(key);
        error = ZVDS_ERROR_INVALID_PARAMS;
        return false;
    }
    // The flock belongs to this open file description, so a lock held by another program gives
    // EWOULDBLOCK. Repeat holds here only count and never reach this.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        close(fd);
        holds.byPath.erase(key);
        error = lockError == EWOULDBLOCK ? ZVDS_ERROR_ACCESS_DENIED : ZVDS_ERROR_COMMUNICATION;
        if (lockError == EWOULDBLOCK) {
            holderPid = PortHolderPid(path);
            holderPid = holderPid ? holderPid : -1;
        }
        return false;
    }
    hold.fd = fd;
    hold.count = 1;
    return true;
}

void ReleasePort(const std::string& path) {
    Holds& holds = AllHolds();
    std::lock_guard lock(holds.mutex);
    auto found = holds.byPath.find(Canonical(path));
    // Releasing a path never held changes nothing; one still held elsewhere only loses a count.
    if (found == holds.byPath.end() || --found->second.count > 0)
        return;
    close(found->second.fd); // frees the lock
    holds.byPath.erase(found);
}

bool PortHeldHere(const std::string& path) {
    Holds& holds = AllHolds();
    std::lock_guard lock(holds.mutex);
    auto found = holds.byPath.find(Canonical(path));
    return found != holds.byPath.end() && found->second.count > 0;
}

int32_t PortHolderPid(const std::string& path) {
    struct stat port;
    if (stat(path.c_str(), &port) != 0)
        return 0;
    // A flock holder found in /proc/locks comes first; otherwise any process with the port open is
    // reported, though it may hold no lock.
    if (int32_t pid = LockHolderFromProcLocks(port))
        return pid;
    return OpenerFromProcFds(Canonical(path));
}

} // namespace tovarin::zvds
