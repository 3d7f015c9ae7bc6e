// Input files whose name is taken by something that is not a file: a
// folder (its "size" once made the XML and INI readers ask for an
// allocation of 2^63 bytes) or a named pipe (reading one waits for a writer
// forever). Every reader must fail at once and leave its state as it was.
#include "base/LanguageTable.h"
#include "base/SettingsFile.h"
#include "base/XmlFile.h"
#include "catalogue/DeviceMnt.h"
#include "config/ConfigTestSupport.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovarin {
namespace {

using namespace std::chrono_literals;

struct Reader {
    const char* what;
    // Reads the path; true when it claims success.
    std::function<bool(const std::filesystem::path&)> read;
};

const std::vector<Reader>& Readers() {
    static const std::vector<Reader> readers = {
        {"INI value",
         [](const auto& path) { return !SettingsFile(path).Read("cfg", "lang").empty(); }},
        {"INI section",
         [](const auto& path) { return !SettingsFile(path).ReadSection("ports").empty(); }},
        {"XML root",
         [](const auto& path) {
             pugi::xml_document document;
             std::string error;
             return bool(LoadXmlRoot(document, path, "Pages", RootContent::MayBeEmpty, error));
         }},
        {"definition file",
         [](const auto& path) { return CDeviceCmdNameMntXmlInfo().LoadFile(path); }},
        {"catalogue", [](const auto& path) { return CDeviceMnt().LoadFile(path); }},
        {"saved configuration",
         [](const auto& path) {
             return CSaveCfg(std::make_unique<test::FakeScanner>()).LoadFile(path, false);
         }},
        {"command list",
         [](const auto& path) {
             return CSaveCfg(std::make_unique<test::FakeScanner>()).LoadCommandList(path);
         }},
        {"picture", [](const auto& path) { return !LoadPicture(path.string()).Empty(); }},
    };
    return readers;
}

class UnreadableInputTest : public ::testing::Test {
protected:
    test::ProgramFolder folder{false};
};

TEST_F(UnreadableInputTest, AFolderInPlaceOfTheFileFailsTheRead) {
    auto path = folder.Path() / "input.xml";
    std::filesystem::create_directory(path);
    for (const Reader& reader : Readers())
        EXPECT_FALSE(reader.read(path)) << reader.what;
}

TEST_F(UnreadableInputTest, ANamedPipeInPlaceOfTheFileFailsWithoutWaiting) {
    auto path = folder.Path() / "input.xml";
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    for (const Reader& reader : Readers()) {
        auto result = std::async(std::launch::async, [&] { return reader.read(path); });
        if (result.wait_for(2s) != std::future_status::ready) {
            ADD_FAILURE() << reader.what << " waits on the pipe";
            // Let the blocked reader go: a writer that opens and closes.
            int fd = open(path.c_str(), O_WRONLY);
            if (fd >= 0)
                close(fd);
        }
        EXPECT_FALSE(result.get()) << reader.what;
    }
}

} // namespace
} // namespace tovarin
