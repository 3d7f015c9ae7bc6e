// Pictures read again while unchanged come from memory; any change to the
// file on disk must be seen on the next read.
#include "catalogue/PictureCache.h"
#include "support/TempFolder.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace tovarin {
namespace {

using namespace std::chrono_literals;

class PictureCacheTest : public ::testing::Test {
protected:
    // A picture last written an hour ago: settled, so the cache keeps it.
    std::string WriteSettled(const std::string& content) {
        auto path = folder.Write("icon.png", content);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - 1h);
        return path.string();
    }
    void AgeChange() {
        // The status change time cannot be set back; the test waits it out
        // instead, so that only the contents tell the files apart.
        std::this_thread::sleep_for(2100ms);
    }

    test::TempFolder folder;
    PictureCache cache;
};

TEST_F(PictureCacheTest, ChangedFilesAreReadAgain) {
    const std::string path = WriteSettled("first");
    AgeChange();
    ASSERT_EQ("first", cache.Read(path));
    ASSERT_EQ("first", cache.Read(path));

    // Same size, and the modification time put back as it was: only the
    // status change time and the contents differ.
    const auto written = std::filesystem::last_write_time(path);
    folder.Write("icon.png", "other");
    std::filesystem::last_write_time(path, written);
    EXPECT_EQ("other", cache.Read(path));

    // Replaced by another file.
    std::filesystem::remove(path);
    folder.Write("icon.png", "a longer picture");
    EXPECT_EQ("a longer picture", cache.Read(path));
}

TEST_F(PictureCacheTest, MissingFilesAndFoldersGiveNothing) {
    const std::string path = WriteSettled("picture");
    AgeChange();
    ASSERT_EQ("picture", cache.Read(path));
    std::filesystem::remove(path);
    EXPECT_EQ("", cache.Read(path));
    std::filesystem::create_directory(path);
    EXPECT_EQ("", cache.Read(path));
    EXPECT_EQ("", cache.Read(""));
}

} // namespace
} // namespace tovarin
