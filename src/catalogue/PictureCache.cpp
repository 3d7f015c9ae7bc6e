#include "catalogue/PictureCache.h"

#include "base/RegularFile.h"

#include <sys/stat.h>

namespace tovarin {
namespace {

// Pictures are few (a catalogue and a tab tree); past this many the cache
// starts again rather than grow without end.
constexpr size_t kMaxEntries = 512;

// A file changed this recently may change again within the same tick of the
// file system's clock, leaving its status as it was: such a file is read
// each time until it has been left alone for a while.
constexpr time_t kSettledSeconds = 2;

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

std::string PictureCache::Read(const std::string& path) {
    struct stat status {};
    std::string bytes;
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
    if (ReadRegularFile(path.c_str(), bytes) != ReadFileResult::kOk)
        return {};
    const time_t now = std::time(nullptr);
    const bool settled = now - status.st_mtim.tv_sec >= kSettledSeconds &&
                         now - status.st_ctim.tv_sec >= kSettledSeconds;
    std::lock_guard lock(m_mutex);
    if (!settled) {
        m_entries.erase(path);
        return bytes;
    }
    if (m_entries.size() >= kMaxEntries)
        m_entries.clear();
    m_entries.insert_or_assign(path, Entry{identity, bytes});
    return bytes;
}

} // namespace tovarin
