// Picture files already read, kept while they stay unchanged on disk. The
// catalogue and the tab tree read the same few small files each time a
// window opens; asking the file's status costs a fraction of opening and
// reading it. Any thread.
#pragma once

#include <ctime>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <unordered_map>

namespace tovarin {

class PictureCache {
public:
    static PictureCache& Instance();

    // The bytes of the file; empty when it is missing or not a regular file.
    std::string Read(const std::string& path);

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

    std::mutex m_mutex;
    std::unordered_map<std::string, Entry> m_entries;
};

} // namespace tovarin
