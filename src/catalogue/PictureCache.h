// Picture files already read, kept while they stay unchanged on disk. The
// catalogue and the tab tree read the same few small files each time a
// window opens; asking the file's status costs a fraction of opening and
// reading it. Any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace tovarin {

class PictureCache {
public:
    // A file changed this recently may change again within the same tick of
    // the file system's clock, leaving its status as it was: such a file is
    // read each time until it has been left alone this long.
    static constexpr std::chrono::milliseconds kSettleTime{2000};
    // Pictures are few (a catalogue and a tab tree); past this many the
    // cache starts again rather than grow without end.
    static constexpr size_t kMaxEntries = 512;

    explicit PictureCache(std::chrono::nanoseconds settleTime = kSettleTime)
        : m_settleTime(settleTime) {}

    // The program's cache, with the settle time above.
    static PictureCache& Instance();

    // The bytes of the file; empty when it is missing or not a regular file.
    std::string Read(const std::string& path);

    // How many times a file was read from disk rather than from memory.
    size_t FilesRead() const { return m_filesRead.load(); }

private:
    // What tells a changed file: written in place, replaced, or resized.
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{}, changed{};
        bool operator==(const Identity& other) const;
    };
    struct Entry {
        Identity identity;
        std::string bytes;
    };

    bool Settled(const Identity& identity) const;

    const std::chrono::nanoseconds m_settleTime;
    std::atomic<size_t> m_filesRead{0};
    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace tovarin
