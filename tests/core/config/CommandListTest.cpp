// A configuration file sent whole as a command list (the command line's
// apply and the batch job): which commands are left out and why, data
// formats sent as the window sends them, duplicate names, and the report of
// what the scanner confirmed, refused or never confirmed.
#include "ConfigTestSupport.h"
#include "config/SaveCfg.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// A model whose definitions decide for the names they hold.
const char* const kModel = R"(<DeviceConfiguration>
 <Command><CommandName>AMLENA</CommandName><ControlType>COMBOBOX</ControlType><Default>1</Default></Command>
 <Command><CommandName>QRYPDN</CommandName><ControlType>EDIT_READONLY</ControlType><Default/></Command>
 <Command><CommandName>USBVID</CommandName><ControlType>EDIT_READONLY</ControlType><Default/></Command>
 <Command><CommandName>IMGFIL</CommandName><ControlType>FILESELECT</ControlType><Default/></Command>
 <Command><CommandName>BLKLST</CommandName><ControlType>MULVALUE</ControlType><Default/></Command>
 <Command><CommandName>USRNAM</CommandName><ControlType>EDIT</ControlType><Default/></Command>
 <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType><Default/></Command>
</DeviceConfiguration>)";

class CommandListTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("Config/m.xml", kModel);
        auto channel = std::make_unique<test::FakeScanner>();
        scanner = channel.get();
        state = std::make_unique<CSaveCfg>(std::move(channel));
        state->SetBatchPause(0);
    }
    // A file of the commands, in order.
    std::filesystem::path File(const std::vector<std::pair<std::string, std::string>>& commands) {
        std::string text = "<TovarinCfg DeviceType=\"M\">";
        for (const auto& [name, value] : commands)
            text += "<Command CommandName=\"" + name + "\" Value=\"" + value + "\"/>";
        return folder.Write("list.xml", text + "</TovarinCfg>");
    }

    test::ProgramFolder folder{true}; // the shipped PassCmd.xml
    test::FakeScanner* scanner = nullptr;
    std::unique_ptr<CSaveCfg> state;
};

TEST_F(CommandListTest, OnlyWritableSettingsAreSentAndEachSkipSaysWhy) {
    ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
    struct Case {
        const char* name;
        const char* value;
        const char* reason; // "" when sent
    };
    const Case cases[] = {
        // The name decides, never a value that merely holds a link setting.
        {"USRNAM", "INTERFACE-A", ""},
        {"C39ENA", "232BAD9", ""},
        {"232BAD", "9", "interface or serial setting"},
        {"232par", "0", "interface or serial setting"},
        {"KBWPOR", "0", "interface or serial setting"},
        {"INTERF", "1", "interface or serial setting"},
        // The model's control types.
        {"QRYPDN", "ZVS-HS200", "read-only"},
        {"USBVID", "2F1E", "read-only"},
        {"IMGFIL", "a.bmp", "not a setting sent to a scanner (FILESELECT)"},
        {"BLKLST", "x", "not a setting sent to a scanner (MULVALUE)"},
        // A setting of the model is sent though a name fragment of
        // PassCmd.xml ("LEN") is in its name ...
        {"AMLENA", "2", ""},
        // ... while names the model does not define go by PassCmd.xml.
        {"PRELEN", "10", "read-only"},
        {"BASQSY", "x", "read-only"},
        {"BUFQRY", "1024", "read-only"},
        {"SETUPE", "0", "read-only"},
        // An empty value is a value to send (an emptied prefix).
        {"PRESET", "", ""},
        {"DFMSIN", "0", "read-only"},
    };
    std::vector<std::pair<std::string, std::string>> commands;
    for (const Case& c : cases)
        commands.emplace_back(c.name, c.value);
    ASSERT_TRUE(state->LoadCommandList(File(commands)));
    std::map<std::string, std::string> skipped;
    for (const auto& command : state->SkippedCommands())
        skipped[command.name] = command.reason;
    ASSERT_TRUE(state->SendCommandList());
    const std::vector<std::string> sent = scanner->SentCommands();
    for (const Case& c : cases) {
        const std::string text = std::string(c.name) + c.value;
        const bool wasSent = std::find(sent.begin(), sent.end(), text) != sent.end();
        EXPECT_EQ(wasSent, std::string(c.reason).empty()) << c.name;
        EXPECT_EQ(skipped.count(c.name) ? skipped[c.name] : "", c.reason) << c.name;
    }
    EXPECT_EQ(state->LastCommandListReport().confirmed,
              (std::vector<std::string>{"USRNAM", "C39ENA", "AMLENA", "PRESET"}));
}

TEST_F(CommandListTest, DataFormatsGoAsTheWindowSendsThem) {
    ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
    const std::string rule0 = "0099A4C09F";        // 10 characters: too short to be a slot
    const std::string rule2 = "0000990141C0410A4"; // 17 characters
    const std::string rule3 = "0000990142C0420A4";
    const std::string slots = "Data Format 0:" + rule0 + ";&#13;&#10;Data Format 1:;&#13;&#10;" +
                              "Data Format 2:" + rule2 + ";&#13;&#10;Data Format 3:" + rule3 +
                              ";&#13;&#10;";
    ASSERT_TRUE(state->LoadCommandList(File({{"GRBENA", "1"}, {"DFMSET", slots}})));
    ASSERT_TRUE(state->SendCommandList());
    EXPECT_EQ(scanner->SentCommands(),
              (std::vector<std::string>{"GRBENA1", "DFMCAL", "DFMSET" + rule2, "DFMSET" + rule3}));

    // Empty slots only clear the formats; a value that is no slots text
    // (a single rule written by hand) goes as it is.
    scanner->frames.clear();
    const std::string empty =
        "Data Format 0:;&#13;&#10;Data Format 1:;&#13;&#10;Data Format 2:;&#13;&#10;"
        "Data Format 3:;&#13;&#10;";
    ASSERT_TRUE(state->LoadCommandList(File({{"DFMADD", empty}})));
    ASSERT_TRUE(state->SendCommandList());
    EXPECT_EQ(scanner->SentCommands(), (std::vector<std::string>{"DFMCAL"}));
    // A file saved offline has no data formats: the scanner keeps its own.
    scanner->frames.clear();
    ASSERT_TRUE(state->LoadCommandList(File({{"DFMSET", ""}, {"GRBENA", "0"}})));
    ASSERT_TRUE(state->SendCommandList());
    EXPECT_EQ(scanner->SentCommands(), (std::vector<std::string>{"GRBENA0"}));
    ASSERT_EQ(state->SkippedCommands().size(), 1u);
    EXPECT_EQ(state->SkippedCommands()[0].reason, "no data formats in the file");
    scanner->frames.clear();
    ASSERT_TRUE(state->LoadCommandList(File({{"DFMSET", rule2}})));
    ASSERT_TRUE(state->SendCommandList());
    EXPECT_EQ(scanner->SentCommands(), (std::vector<std::string>{"DFMSET" + rule2}));
}

TEST_F(CommandListTest, TheFirstOfADuplicateNameIsSentAsTheWindowKeepsIt) {
    const auto file = File({{"C39ENA", "0"}, {"GRBENA", "1"}, {"C39ENA", "1"}, {"C39ENA", "2"}});
    ASSERT_TRUE(state->LoadCommandList(file));
    EXPECT_EQ(state->DuplicateCommands(), (std::vector<std::string>{"C39ENA", "C39ENA"}));
    ASSERT_TRUE(state->SendCommandList());
    EXPECT_EQ(scanner->SentCommands(), (std::vector<std::string>{"C39ENA0", "GRBENA1"}));
    ASSERT_TRUE(state->LoadFile(file, false));
    EXPECT_EQ(state->LoadedValues().at("C39ENA"), "0");
}

TEST_F(CommandListTest, ReportSaysWhatWasConfirmedRefusedOrNeverConfirmed) {
    std::vector<std::pair<std::string, std::string>> commands;
    for (int i = 0; i < 30; ++i)
        commands.emplace_back("CMD" + std::to_string(100 + i), "1234");
    ASSERT_TRUE(state->LoadCommandList(File(commands)));
    state->SetBufferSize(250); // ten commands a frame
    scanner->refused = {"CMD103"};
    int calls = 0;
    state->SetListProgress([&](size_t done, size_t total) {
        ++calls;
        EXPECT_EQ(total, 30u);
        EXPECT_EQ(done, 10u * calls);
    });
    // The second frame gets no reply: the scanner may have carried it out,
    // but nothing says so, and the third is never sent.
    scanner->silentAfterFrames = 1;
    EXPECT_FALSE(state->SendCommandList());
    const CSaveCfg::CommandListReport& report = state->LastCommandListReport();
    EXPECT_EQ(report.confirmed.size(), 9u);
    EXPECT_EQ(report.refused, (std::vector<std::string>{"CMD103"}));
    ASSERT_EQ(report.unconfirmed.size(), 20u);
    EXPECT_EQ(report.unconfirmed.front(), "CMD110");
    EXPECT_EQ(report.unconfirmed.back(), "CMD129");
    EXPECT_EQ(scanner->frames.size(), 2u) << "nothing is sent after a frame without a reply";
    EXPECT_EQ(calls, 2) << "progress after each frame sent";

    // Refusals alone: every command was answered.
    scanner->silentAfterFrames = -1;
    scanner->frames.clear();
    calls = 0;
    EXPECT_TRUE(state->SendCommandList());
    EXPECT_EQ(state->LastCommandListReport().refused, (std::vector<std::string>{"CMD103"}));
    EXPECT_EQ(state->LastCommandListReport().confirmed.size(), 29u);
    EXPECT_TRUE(state->LastCommandListReport().unconfirmed.empty());
}

} // namespace
} // namespace tovarin
