/*
 * Returns a file's bytes from memory while its status (device, inode, size, modification and
 * change times) still matches the one recorded, and from disk otherwise. Read takes the status,
 * looks in the map under the mutex, reads the file without holding it, then stores the bytes only
 * when the file has settled. The mutex guards the map, and the counter of disk reads is atomic.
 */
#include "catalogue/PictureCache.h"

#include "base/RegularFile.h"

#include <sys/stat.h>

namespace tovarin {
namespace {

std::chrono::nanoseconds SinceEpoch(const timespec& time) {
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
}

} // namespace

bool PictureCache::Identity::operator==(const Identity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

PictureCache& PictureCache::Instance() {
    static PictureCache cache;
    return cache;
}

bool PictureCache::Settled(const Identity& identity) const {
    // The file system stamps times from the same clock, in coarser ticks.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    // Both times must be at least the settle time old. With 2000 ms, a file written 1.5 s ago is
    // read from disk on every call and never stored.
    return now - SinceEpoch(identity.modified) >= m_settleTime &&
           now - SinceEpoch(identity.changed) >= m_settleTime;
}

std::string PictureCache::Read(const std::string& path) {
    struct stat status {};
    std::string bytes;
    // A missing path or one that is not a regular file also drops any entry kept for it.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        std::lock_guard lock(m_mutex);
        m_entries.erase(path);
        return bytes;
    }
    const Identity identity{status.st_dev, status.st_ino, status.st_size, status.st_mtim,
                            status.st_ctim};
    {
        std::lock_guard lock(m_mutex);
        auto found = m_entries.find(path);
        if (found != m_entries.end() && found->second.identity == identity)
            return found->second.bytes;
    }
    // Read outside the lock; the file may have been swapped for a pipe
    // since its status was taken, which the read turns away.
    ++m_filesRead;
    if (ReadRegularFile(path.c_str(), bytes) != ReadFileResult::kOk)
        return {};
    const bool settled = Settled(identity);
    std::lock_guard lock(m_mutex);
    if (!settled) {
        m_entries.erase(path);
        return bytes;
    }
    // At 512 entries the whole map is dropped at once, not one entry.
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
    m_entries.insert_or_assign(path, Entry{identity, bytes});
    return bytes;
}

} // namespace tovarin
