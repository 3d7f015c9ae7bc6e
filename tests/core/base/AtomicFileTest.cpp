// The one safe-write rule: what a write does to each kind of thing found at
// the path, the temporary files a killed writer leaves, and the reading of
// special files without blocking.
#include "base/AtomicFile.h"
#include "base/RegularFile.h"
#include "support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

namespace tovarin {
namespace {

namespace fs = std::filesystem;

// Checks the entry itself, so a dangling or looping link still counts as a link.
bool IsLink(const fs::path& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

// Counts the entries directly in the folder, hidden ones included, which is how the tests spot a
// leftover temporary file.
size_t EntryCount(const fs::path& folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(AtomicFile, SymbolicLinksAreFollowedAndKept) {
    test::TempFolder folder;
    fs::create_directories(folder / "real");
    folder.Write("real/file.xml", "old");
    // The relative target resolves from the link's own folder, chain is a link to a link, and
    // dangling points at a file that does not exist yet.
    fs::create_symlink("real/file.xml", folder / "relative");
    fs::create_symlink(folder / "relative", folder / "chain");
    fs::create_symlink(folder / "real" / "new.xml", folder / "dangling");

    struct Case {
        const char* link;
        const char* target; // below the folder
    };
    const Case cases[] = {
        {"relative", "real/file.xml"},
        {"chain", "real/file.xml"},
        {"dangling", "real/new.xml"},
    };
    // Each write goes through the link. The link stays a link and its final target gets the text,
    // and for dangling the write creates new.xml.
    for (const Case& c : cases) {
        const std::string content = std::string("through ") + c.link;
        EXPECT_EQ(WriteFileAtomically(folder / c.link, content), "") << c.link;
        EXPECT_TRUE(IsLink(folder / c.link)) << c.link << " is still a link";
        EXPECT_EQ(test::ReadFile(folder / c.target), content) << c.link;
    }
    // Nothing but the files and links themselves is left.
    EXPECT_EQ(EntryCount(folder / "real"), 2u);
    EXPECT_EQ(EntryCount(folder.Path()), 4u);
}

TEST(AtomicFile, SpecialFilesAreRefusedAndLeftAlone) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (folder / "socket").string();
    // sun_path has a fixed size, so a long temporary path would not fit in it.
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_symlink(folder / "fifo", folder / "to-fifo");
    // loop-a and loop-b point at each other, so resolving either one never ends.
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");

    struct Case {
        fs::path path;
        const char* why;                   // in the message
        std::function<bool()> leftAsItWas; // the thing at the path is untouched
    };
    const Case cases[] = {
        {folder / "fifo", "named pipe", [&] { return fs::is_fifo(folder / "fifo"); }},
        {folder / "to-fifo", "named pipe",
         [&] { return IsLink(folder / "to-fifo") && fs::is_fifo(folder / "fifo"); }},
        {folder / "folder", "folder",
         [&] { return fs::is_directory(folder / "folder") && fs::is_empty(folder / "folder"); }},
        {folder / "socket", "socket", [&] { return fs::is_socket(folder / "socket"); }},
        {"/dev/null", "device node", [] { return fs::is_character_file("/dev/null"); }},
        {folder / "loop-a", "symbolic links", [&] { return IsLink(folder / "loop-a"); }},
    };
    for (const Case& c : cases) {
        const std::string failure = WriteFileAtomically(c.path, "data");
        EXPECT_NE(failure.find(c.why), std::string::npos) << c.path << ": " << failure;
        EXPECT_NE(failure.find("cannot write"), std::string::npos) << failure;
        EXPECT_TRUE(c.leftAsItWas()) << c.path;
    }
    // The six entries are fifo, folder, socket, to-fifo, loop-a and loop-b.
    EXPECT_EQ(EntryCount(folder.Path()), 6u) << "no temporary file is left";
    ::close(listener);
}

TEST(AtomicFile, LeftoversOfKilledWritersAreRemovedButNotThoseInUse) {
    test::TempFolder folder;
    const fs::path target = folder.Write("kept.xml", "old");
    // A temporary name is a dot, the target's name, the marker and a suffix. Only names with this
    // target's prefix are cleaned up.
    const std::string prefix = ".kept.xml" + std::string(kTemporaryMarker);
    folder.Write(prefix + "dead0001", "half");
    folder.Write(prefix + "dead0002", "half");
    folder.Write(".other.xml" + std::string(kTemporaryMarker) + "dead0003", "another file's");
    // A writer that is still at work holds the lock on its file.
    const fs::path busy = folder.Write(prefix + "busy0001", "being written");
    const int holder = ::open(busy.c_str(), O_RDONLY);
    // An exclusive flock marks a writer still at work, and cleanup must leave a locked file in
    // place.
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);

    EXPECT_EQ(WriteFileAtomically(target, "new"), "");
    EXPECT_EQ(test::ReadFile(target), "new");
    EXPECT_FALSE(fs::exists(folder / (prefix + "dead0001")));
    EXPECT_FALSE(fs::exists(folder / (prefix + "dead0002")));
    EXPECT_TRUE(fs::exists(busy));
    // A leftover that belongs to another target is kept.
    EXPECT_TRUE(fs::exists(folder / (".other.xml" + std::string(kTemporaryMarker) + "dead0003")));
    ::close(holder);
}

TEST(AtomicFile, ReplacedFileKeepsItsPermissions) {
    test::TempFolder folder;
    const fs::path target = folder.Write("private.xml", "secret");
    // 0600, tighter than a default mode.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(WriteFileAtomically(target, "still secret"), "");
    // Masking with perms::all compares only the permission bits.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(RegularFile, SpecialFilesAreRefusedAtOnce) {
    test::TempFolder folder;
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    fs::create_directories(folder / "folder");
    fs::create_symlink(folder / "fifo", folder / "to-fifo");
    const std::pair<fs::path, ReadFileResult> cases[] = {
        {folder / "fifo", ReadFileResult::kNotRegular},
        {folder / "to-fifo", ReadFileResult::kNotRegular},
        {folder / "folder", ReadFileResult::kNotRegular},
        {"/dev/zero", ReadFileResult::kNotRegular},
        {folder / "missing", ReadFileResult::kMissing},
        {folder.Write("plain.xml", "<a/>"), ReadFileResult::kOk},
    };
    for (const auto& [path, expected] : cases) {
        // Each read must return within a second. Opening a fifo would wait for a writer, and
        // /dev/zero never ends.
        const auto start = std::chrono::steady_clock::now();
        std::string bytes;
        EXPECT_EQ(ReadRegularFile(path, bytes), expected) << path;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << path;
    }
}

} // namespace
} // namespace tovarin
