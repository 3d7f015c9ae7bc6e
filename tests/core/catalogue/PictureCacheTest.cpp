// Pictures read again while unchanged come from memory; any change to the
// file on disk must be seen on the next read, and a file changed too
// recently to be told apart from its next change is never kept. The cache
// here settles in 50 ms instead of the program's 2 s.
#include "catalogue/PictureCache.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>

namespace tovarin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr auto kSettle = 50ms;

class PictureCacheTest : public ::testing::Test {
protected:
    // A picture last written an hour ago whose status change has settled
    // too, so the cache keeps it.
    std::string WriteSettled(const std::string& content, const std::string& name = "icon.png") {
        const fs::path path = folder.Write(name, content);
        fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
        WaitSettle();
        return path.string();
    }
    // The status change time cannot be set back: it is waited out.
    static void WaitSettle() { std::this_thread::sleep_for(kSettle + 20ms); }

    test::TempFolder folder;
    PictureCache cache{kSettle};
};

TEST_F(PictureCacheTest, UnchangedFilesComeFromMemory) {
    const std::string path = WriteSettled("picture");
    EXPECT_EQ("picture", cache.Read(path));
    EXPECT_EQ(cache.FilesRead(), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ("picture", cache.Read(path));
    EXPECT_EQ(cache.FilesRead(), 1u) << "read once";
}

TEST_F(PictureCacheTest, EveryKindOfChangeIsReadAgain) {
    struct Change {
        const char* what;
        std::function<void(const fs::path&)> apply;
        std::string expected;
    };
    const Change changes[] = {
        // Same size, and the modification time put back as it was: only the
        // status change time and the contents differ.
        {"rewritten in place",
         [this](const fs::path& path) {
             const auto written = fs::last_write_time(path);
             folder.Write(path.filename(), "other");
             fs::last_write_time(path, written);
         },
         "other"},
        {"grown", [this](const fs::path& path) { folder.Write(path.filename(), "first, longer"); },
         "first, longer"},
        {"modification time only",
         [](const fs::path& path) {
             fs::last_write_time(path, fs::file_time_type::clock::now() - 2h);
         },
         "first"},
        // Another file of the same size and times renamed over it.
        {"replaced",
         [this](const fs::path& path) {
             const fs::path other = folder.Write("other.png", "again");
             fs::last_write_time(other, fs::last_write_time(path));
             fs::rename(other, path);
         },
         "again"},
    };
    for (const Change& change : changes) {
        const fs::path path = WriteSettled("first", std::string(change.what) + ".png");
        ASSERT_EQ("first", cache.Read(path)) << change.what;
        ASSERT_EQ("first", cache.Read(path)) << change.what;
        const size_t before = cache.FilesRead();
        change.apply(path);
        EXPECT_EQ(change.expected, cache.Read(path)) << change.what;
        EXPECT_EQ(cache.FilesRead(), before + 1) << change.what;
    }
}

TEST_F(PictureCacheTest, RecentlyChangedFilesAreReadEachTimeUntilSettled) {
    const fs::path path = folder.Write("fresh.png", "fresh");
    EXPECT_EQ("fresh", cache.Read(path));
    EXPECT_EQ("fresh", cache.Read(path));
    EXPECT_EQ(cache.FilesRead(), 2u) << "not kept while it may change unseen";
    WaitSettle();
    EXPECT_EQ("fresh", cache.Read(path));
    EXPECT_EQ("fresh", cache.Read(path));
    EXPECT_EQ(cache.FilesRead(), 3u) << "kept once settled";
}

TEST_F(PictureCacheTest, MissingFilesFoldersAndPipesGiveNothing) {
    const std::string path = WriteSettled("picture");
    ASSERT_EQ("picture", cache.Read(path));
    fs::remove(path);
    EXPECT_EQ("", cache.Read(path)) << "removed";
    fs::create_directory(path);
    EXPECT_EQ("", cache.Read(path)) << "a folder";
    fs::remove(path);
    ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
    EXPECT_EQ("", cache.Read(path)) << "a named pipe, read without waiting for a writer";
    EXPECT_EQ("", cache.Read(""));
    fs::remove(path);
    folder.Write("icon.png", "back");
    EXPECT_EQ("back", cache.Read(path)) << "nothing of the first file was kept";
}

TEST_F(PictureCacheTest, StartsAgainPastItsLimit) {
    std::vector<std::string> paths;
    for (size_t i = 0; i <= PictureCache::kMaxEntries; ++i) {
        const fs::path path = folder.Write("p" + std::to_string(i) + ".png", std::to_string(i));
        fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
        paths.push_back(path.string());
    }
    WaitSettle();
    for (size_t i = 0; i < paths.size(); ++i)
        ASSERT_EQ(std::to_string(i), cache.Read(paths[i]));
    const size_t all = cache.FilesRead();
    EXPECT_EQ(all, paths.size());
    EXPECT_EQ(std::to_string(paths.size() - 1), cache.Read(paths.back()));
    EXPECT_EQ(cache.FilesRead(), all) << "the newest is kept";
    EXPECT_EQ("0", cache.Read(paths.front()));
    EXPECT_EQ(cache.FilesRead(), all + 1) << "the oldest went when the cache started again";
}

} // namespace
} // namespace tovarin
