// The settings read-out against a scanner played in memory: what reaches the
// registry and the settings state, the "-File" output, and where it fails.
#include "ConfigTestSupport.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tovarin {
namespace {

// Each test gets a new fixture. Members are built in the order declared, so `scanner` is bound to
// the fake before `owned` is moved into `state`. The reference then still reaches the fake that
// `state` now holds, and the tests use it to set answers and read back what was asked.
class ReadDeviceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        using V = test::FakeScanner::Values;
        // Three tables of the fake: current values, defaults and ranges. The output-file test
        // expects them back in that order as three sections. DFMSET answers "x" here, but the data
        // format query below later replaces its value in the registry.
        scanner.values = V{{"232BAD", "8"}, {"SETUPN", "0"}, {"DFMSET", "x"}, {"PRESET", "41,42;"}};
        scanner.defaults = V{{"232BAD", "8"}, {"PRESET", ""}};
        scanner.ranges = V{{"232BAD", "0-9"}, {"PRESET", "00-FF"}, {"DFMSET", "a|b"}};
        scanner.frameLimit = "1024";
        // These two are added after the four values above, and they close the expected command
        // list "232BAD,SETUPN,DFMSET,PRESET,DFMQCU,DFMQFA".
        test::FakeScanner::Set(scanner.values, "DFMQCU", "Data Format 0:1;\r\n");
        test::FakeScanner::Set(scanner.values, "DFMQFA", "");
    }
    // The environment is a single shared instance, so the "-File" argument stays in force until
    // TearDown. The program folder is set again after Initialise.
    void UseOutputFile(const std::string& path) {
        AppEnvironment::Instance().Initialise({"tovarin", "-File", path});
        AppEnvironment::Instance().SetProgramFolder(folder.Path());
    }
    // Restores a plain argument list so that no output file carries over into the next test.
    void TearDown() override { AppEnvironment::Instance().Initialise({"tovarin"}); }

    test::ProgramFolder folder;
    std::unique_ptr<test::FakeScanner> owned = std::make_unique<test::FakeScanner>();
    test::FakeScanner& scanner = *owned;
    CSaveCfg state{std::move(owned)};
    DeviceLink link;
    // The command registry is shared by every test, which is why FillsTheRegistryAndTheState
    // plants OLDONE to prove the read-out replaces its contents.
    CDeviceCmdNameMntXmlInfo& commands = CDeviceCmdNameMntXmlInfo::Instance();
};

TEST_F(ReadDeviceSettingsTest, FillsTheRegistryAndTheState) {
    commands.SetDeviceValue("OLDONE", "from a model file");
    ASSERT_TRUE(state.ReadDeviceSettings(link));
    EXPECT_TRUE(scanner.linkOpen) << "the device stays open";
    EXPECT_FALSE(commands.FindDeviceCommand("OLDONE")) << "only what the scanner answered";
    EXPECT_EQ(commands.FindDeviceCommand("232BAD")->Value, "8");
    // Maximum comes from the upper end of the range answer "0-9".
    EXPECT_EQ(commands.FindDeviceCommand("232BAD")->Maximum, "9");
    EXPECT_EQ(commands.FindDeviceCommand("PRESET")->Value, "41,42;");
    EXPECT_EQ(commands.FindDeviceCommand("DFMSET")->SettingsList, "a|b");
    EXPECT_EQ(state.DeviceCommandList(), "232BAD,SETUPN,DFMSET,PRESET,DFMQCU,DFMQFA");
    EXPECT_EQ(state.SetupCommand(), "SETUPN");
    // The frame limit answer "1024" becomes the buffer size; see
    // FrameLimitAndDataFormatQueriesMayFail for what happens when it is missing.
    EXPECT_EQ(state.BufferSize(), 1024);
    EXPECT_TRUE(state.DataFormatSupported());
    EXPECT_TRUE(state.DfmsetSupported());
    // DFMSET ends up with the DFMQCU reply, not its own "x".
    EXPECT_EQ(commands.FindDeviceCommand("DFMSET")->Value, "Data Format 0:1;\r\n");
    for (const char* pseudo : {"XMLVSCRT", "DFTVSCRT", "CMDCTR", "SETCOD"}) {
        ASSERT_TRUE(commands.FindDeviceCommand(pseudo)) << pseudo;
        EXPECT_EQ(commands.FindDeviceCommand(pseudo)->Value, "");
    }
}

// The old content is overwritten. Each line is the name, four spaces and the value as answered, so
// the DFMQCU reply keeps its "\r\n" before the line's own "\n". A "====== \r\n" line separates the
// values, defaults and ranges sections.
TEST_F(ReadDeviceSettingsTest, WritesEveryValueToTheOutputFile) {
    auto output = folder.Path() / "readout.txt";
    folder.Write("readout.txt", "old content");
    UseOutputFile(output.string());
    ASSERT_TRUE(state.ReadDeviceSettings(link));
    EXPECT_EQ(test::ReadFile(output), "232BAD    8\nSETUPN    0\nDFMSET    x\nPRESET    41,42;\n"
                                      "DFMQCU    Data Format 0:1;\r\n\nDFMQFA    \n====== \r\n"
                                      "232BAD    8\nPRESET    \n====== \r\n"
                                      "232BAD    0-9\nPRESET    00-FF\nDFMSET    a|b\n");
    EXPECT_EQ(state.LastReadOut().outputFailure, "");
}

// The scanner was read, but the file asked for could not be written (a
// folder at its path, a folder that does not exist): the read-out stands and
// the reason names the file, for the window to tell the user.
TEST_F(ReadDeviceSettingsTest, AnOutputFileThatCannotBeWrittenIsReported) {
    // One target is an existing directory and the other has a parent that does not exist. In both
    // cases the read still succeeds, the text stays filled, and the directory is left in place.
    std::filesystem::create_directory(folder.Path() / "taken");
    for (const auto& path : {folder.Path() / "taken", folder.Path() / "missing" / "readout.txt"}) {
        UseOutputFile(path.string());
        ASSERT_TRUE(state.ReadDeviceSettings(link)) << path;
        const std::string& failure = state.LastReadOut().outputFailure;
        EXPECT_NE(failure.find(path.string()), std::string::npos) << failure;
        EXPECT_FALSE(state.LastReadOut().text.empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "taken"));
}

// `linkOpen` is cleared before each run, so a false afterwards still shows the link was opened and
// then closed again on the failed query. With `linkOpens` false the open itself fails.
TEST_F(ReadDeviceSettingsTest, FailuresCloseTheDevice) {
    for (const char* query : {"@*", "@&", "@^"}) {
        scanner.failedQueries = {query};
        scanner.linkOpen = false;
        EXPECT_FALSE(state.ReadDeviceSettings(link)) << query;
        EXPECT_FALSE(scanner.linkOpen) << query;
    }
    scanner.failedQueries.clear();
    scanner.linkOpens = false;
    EXPECT_FALSE(state.ReadDeviceSettings(link));
}

// Without a frame-limit answer the buffer size keeps its earlier 300. If "@DFMSET*" fails, the
// data format text is stored under DFMADD and DFMSET is marked unsupported, yet the read as a
// whole succeeds.
TEST_F(ReadDeviceSettingsTest, FrameLimitAndDataFormatQueriesMayFail) {
    scanner.frameLimit.clear();
    scanner.failedQueries = {"@DFMSET*", "@DFMQFA"};
    ASSERT_TRUE(state.ReadDeviceSettings(link));
    EXPECT_EQ(state.BufferSize(), 300) << "the previous length stays";
    EXPECT_FALSE(state.DfmsetSupported());
    EXPECT_EQ(commands.FindDeviceCommand("DFMADD")->Value, "Data Format 0:1;\r\n");
}

} // namespace
} // namespace tovarin

namespace tovarin {
namespace {

// Through the real channel: a port that cannot be opened says why, since no
// transaction ran to say it.
TEST(ReadDeviceSettingsOpen, APortThatCannotBeOpenedIsNamedInTheFailure) {
    // Uses the real manager and a serial link to a path that does not exist. The failure must
    // start with the fixed prefix and carry more text after it.
    CZADaruVuzovuMnt manager;
    CSaveCfg state(manager);
    const std::unique_ptr<DeviceLink> link = test::SerialLinkTo("/dev/tovarin-no-such-port");
    EXPECT_FALSE(state.ReadDeviceSettings(*link));
    const std::string failure = state.Channel().LastFailure();
    EXPECT_EQ(failure.rfind("the port could not be opened: ", 0), 0u) << failure;
    EXPECT_GT(failure.size(), std::string("the port could not be opened: ").size()) << failure;
}

} // namespace
} // namespace tovarin
