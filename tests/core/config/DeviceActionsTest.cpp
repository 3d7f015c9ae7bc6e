// The device actions of the command buttons: what each sends, what it reads
// back, which names it reports when the scanner refuses, and how the values
// read reach the records, the history and the controls. A scanner played in
// memory for the failures, the simulator for the real replies.
#include "config/DeviceActions.h"
#include "ConfigTestSupport.h"
#include "base/SimulatorProcess.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "support/DeviceTestSupport.h"
#include "support/RegisteredSetting.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

using Strings = std::vector<std::string>;

const char* const kModel = R"(<DeviceConfiguration>
 <Command><CommandName>GRBVLL</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList>0|1|2</SettingsList><Default>2</Default></Command>
 <Command><CommandName>GRBENA</CommandName><ControlType>RADIO</ControlType>
  <SettingsList>0|1</SettingsList><Default>1</Default></Command>
 <Command><CommandName>SYSDEF</CommandName><ControlType>BUTTONGROUP</ControlType>
  <SettingsList>0|1|2</SettingsList></Command>
</DeviceConfiguration>)";

const char* const kPages = R"(<Pages><Page><Value>P</Value><GroupName><Value>G</Value>
 <Command><CommandName>GRBVLL</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList>0:Low|1:Medium|2:High</SettingsList></Command>
 <Command><CommandName>GRBENA</CommandName><ControlType>RADIO</ControlType>
  <SettingsList>0:Off|1:On</SettingsList></Command>
 <Command><CommandName>SYSDEF</CommandName><ControlType>BUTTONGROUP</ControlType>
  <SettingsList>0:Factory|1:Save|2:Load</SettingsList></Command>
</GroupName></Page></Pages>)";

// A scanner whose refusals the channel names, as a real reply's NAK records
// do, rather than leaving the error list empty.
class NamingScanner : public test::FakeScanner {
public:
    std::optional<std::string> QueryValue(const std::string& prefix, const std::string& name,
                                          const std::string& suffix) override {
        auto value = FakeScanner::QueryValue(prefix, name, suffix);
        if (!value)
            for (const std::string& refusedName : named)
                AddError(refusedName);
        return value;
    }
    Strings named;
};

// Records what the model asks of a setting's control.
class RecordingControl : public SettingControl {
public:
    explicit RecordingControl(std::vector<int>& shown) : m_shown(shown) {}
    bool Show(bool) override { return true; }
    void ShowValue(int which) override { m_shown.push_back(which); }
    void MarkError() override {}
    void SetFocus() override {}
    int Height() const override { return 30; }
    void MoveTo(int) override {}
    bool OnPageShown() override { return true; }
    bool OnPageHidden() override { return true; }

private:
    std::vector<int>& m_shown;
};

class DeviceActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("Config/m.xml", kModel);
        folder.Write("Config/pageinfo.xml", kPages);
        ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
        ASSERT_TRUE(state.LoadPageInfo());
        scanner.values = {{"GRBVLL", "2"}, {"GRBENA", "1"}, {"SYSDEF", ""}, {"DFMQCU", "F0"}};
        state.SetBatchPause(0);
    }

    test::ProgramFolder folder;
    std::unique_ptr<NamingScanner> owned = std::make_unique<NamingScanner>();
    NamingScanner& scanner = *owned;
    CSaveCfg state{std::move(owned)};
    DeviceActionResult result;
};

TEST_F(DeviceActionsTest, SendCommandKeepsTheReplyOrNamesWhatFailed) {
    ASSERT_TRUE(DeviceAction::SendCommand("GRBVLL", "1", result, state));
    EXPECT_EQ(scanner.queries, Strings{"@GRBVLL1"});
    EXPECT_EQ(result.reply, "2");
    EXPECT_TRUE(result.failed.empty());

    // Refused without a name from the scanner: the command itself.
    scanner.refused = {"GRBVLL"};
    EXPECT_FALSE(DeviceAction::SendCommand("GRBVLL", "9", result, state));
    EXPECT_EQ(result.failed, Strings{"GRBVLL"});

    // The names the scanner refused, after what had failed before.
    scanner.named = {"GRBVLL", "GRBENA"};
    EXPECT_FALSE(DeviceAction::SendCommand("GRBVLL", "9", result, state));
    EXPECT_EQ(result.failed, (Strings{"GRBVLL", "GRBVLL", "GRBENA"}));
}

TEST_F(DeviceActionsTest, SaveErrorTextNamesEveryFailedCommand) {
    EXPECT_EQ(DeviceAction::SaveErrorText({}), "保存失败 \r\n");
    EXPECT_EQ(DeviceAction::SaveErrorText({"GRBVLL", "*", "CID*"}),
              "保存失败 \r\n命令 :[GRBVLL] 命令 :[*] 命令 :[CID*] ");
}

TEST_F(DeviceActionsTest, ReadAllSettingsAndTheDataFormats) {
    ASSERT_TRUE(DeviceAction::ReadAllSettings(result, state));
    EXPECT_EQ(result.values,
              (std::map<std::string, std::string>{
                  {"GRBVLL", "2"}, {"GRBENA", "1"}, {"SYSDEF", ""}, {"DFMQCU", "F0"}}));

    // Data formats are asked for only when the scanner has them, under the
    // name of its data-format command.
    result.values.clear();
    DeviceAction::ReadDataFormats(result, state);
    EXPECT_TRUE(result.values.empty());
    EXPECT_EQ(scanner.queries, Strings{"@*"});
    state.SetDataFormatSupported(true);
    DeviceAction::ReadDataFormats(result, state);
    state.SetDfmsetSupported(true);
    DeviceAction::ReadDataFormats(result, state);
    EXPECT_EQ(result.values,
              (std::map<std::string, std::string>{{"DFMADD", "F0"}, {"DFMSET", "F0"}}));

    scanner.failedQueries = {"@*"};
    EXPECT_FALSE(DeviceAction::ReadAllSettings(result, state));
    EXPECT_EQ(result.failed, Strings{"*"});
}

TEST_F(DeviceActionsTest, ButtonsSendTheirCommandAndReadWhatItChanged) {
    state.SetDataFormatSupported(true);
    for (const char* name : {"DFMCAL", "DFMDEF", "CIDDEF"})
        scanner.values.emplace_back(name, "");
    struct Case {
        std::string name;
        bool ok;
        Strings queries, failed, read;
    };
    const Case cases[] = {
        {"GRBENA", true, {"@GRBENA"}, {}, {}},
        // Clearing or restoring the data formats reads them again.
        {"DFMCAL", true, {"@DFMCAL", "@DFMQCU"}, {}, {"DFMADD"}},
        {"DFMDEF", true, {"@DFMDEF", "@DFMQCU"}, {}, {"DFMADD"}},
        // Restoring the code identifiers reads them again: a scanner that
        // does not answer the group query fails the button.
        {"CIDDEF", false, {"@CIDDEF", "CID*"}, {"CID*"}, {}},
        // A refused command reads nothing after it.
        {"CIDSET", false, {"@CIDSET"}, {"CIDSET"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scanner.queries.clear();
        DeviceActionResult pressed;
        EXPECT_EQ(DeviceAction::PressButton(c.name, pressed, state), c.ok);
        EXPECT_EQ(scanner.queries, c.queries);
        EXPECT_EQ(pressed.failed, c.failed);
        Strings read;
        for (const auto& [name, value] : pressed.values)
            read.push_back(name);
        EXPECT_EQ(read, c.read);
    }
}

TEST_F(DeviceActionsTest, GroupButtonSavesFirstThenSendsAndReadsEverything) {
    state.SetDataFormatSupported(true);
    ASSERT_TRUE(DeviceAction::ChooseGroupValue("SYSDEF", "0", false, result, state));
    EXPECT_EQ(scanner.queries, (Strings{"@SYSDEF0", "@*", "@DFMQCU"}));
    EXPECT_EQ(result.values.at("GRBVLL"), "2");
    EXPECT_EQ(result.values.at("DFMADD"), "F0");
    EXPECT_TRUE(scanner.frames.empty()) << "nothing to save was asked";

    // A pending change is saved first; when the scanner refuses it, the
    // button's command is never sent and the message names the refusal.
    test::RegisteredSetting("GRBVLL").SetNewValue("0");
    scanner.refused = {"GRBVLL"};
    scanner.queries.clear();
    DeviceActionResult refused;
    EXPECT_FALSE(DeviceAction::ChooseGroupValue("SYSDEF", "0", true, refused, state));
    EXPECT_EQ(scanner.SentCommands(), Strings{"GRBVLL0"});
    for (const std::string& query : scanner.queries)
        EXPECT_EQ(query.find("SYSDEF"), std::string::npos) << query;
    EXPECT_EQ(refused.failed, Strings{"GRBVLL"});
    EXPECT_EQ(refused.message, DeviceAction::SaveErrorText({"GRBVLL"}));

    // The read-back failing is named too.
    scanner.refused.clear();
    scanner.failedQueries = {"@*"};
    DeviceActionResult unread;
    EXPECT_FALSE(DeviceAction::ChooseGroupValue("SYSDEF", "2", false, unread, state));
    EXPECT_EQ(unread.failed, Strings{"*"});
    EXPECT_EQ(unread.message, DeviceAction::SaveErrorText({"*"}));
}

TEST_F(DeviceActionsTest, ValuesReadReachRecordsHistoryAndControls) {
    CCmdNameXmlInfo& volume = test::RegisteredSetting("GRBVLL");
    CCmdNameXmlInfo& beep = test::RegisteredSetting("GRBENA");
    std::vector<int> volumeShown, beepShown;
    volume.Control = std::make_unique<RecordingControl>(volumeShown);
    beep.Control = std::make_unique<RecordingControl>(beepShown);
    volume.SetNewValue("0", "Low");
    beep.SetNewValue("0", "Off");
    ASSERT_TRUE(ConfigHistory::Instance().Contains(volume));
    ASSERT_TRUE(ConfigHistory::Instance().Contains(beep));

    ApplyReadValues({{"GRBVLL", "1"}, {"NOTHERE", "5"}}, state);
    EXPECT_EQ(volume.CurrentValue, "1");
    EXPECT_EQ(volume.NewValue, "1");
    EXPECT_EQ(volume.LoadedValue, "1");
    EXPECT_EQ(volume.NewValueText, "Medium");
    EXPECT_EQ(volumeShown, std::vector<int>{SettingControl::kCurrent});
    EXPECT_EQ(state.Commands().FindDeviceCommand("GRBVLL")->Value, "1");
    EXPECT_FALSE(state.Commands().FindDeviceCommand("NOTHERE"));
    // A setting that was not read keeps its edit.
    EXPECT_EQ(beep.NewValue, "0");
    EXPECT_TRUE(beepShown.empty());
    EXPECT_FALSE(ConfigHistory::Instance().Contains(volume));
    EXPECT_TRUE(ConfigHistory::Instance().Contains(beep));
}

// The same steps against a simulated scanner: its real replies, refusals
// and the group queries the in-memory one does not answer.
TEST(DeviceActionsSimulatorTest, RefusalsReadBacksAndDefaults) {
    test::ProgramFolder folder(true);
    SimulatorProcess simulator;
    ASSERT_TRUE(simulator.Start(SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR),
                                {"--model", "HS300DL", "--config-dir",
                                 std::string(TOVARIN_DATA_DIR) + "/Config", "--exit-after", "60"}))
        << simulator.Error();
    CZADaruVuzovuMnt manager;
    DeviceLink& link = manager.AddDevice(test::SerialLinkTo(simulator.Paths().front()));
    CSaveCfg state(manager);
    state.SetBatchPause(0);
    ASSERT_TRUE(state.ReadDeviceSettings(link));
    state.SetOnline(true);
    ASSERT_TRUE(state.LoadPageInfo());

    DeviceActionResult result;
    EXPECT_FALSE(DeviceAction::SendCommand("GRBVLL", "9", result, state));
    EXPECT_EQ(result.failed, Strings{"GRBVLL"}) << "the scanner's refusal is named";
    ASSERT_TRUE(DeviceAction::SendCommand("GRBVLL", "0", result, state));
    EXPECT_EQ(result.reply, "0");
    ASSERT_TRUE(DeviceAction::ReadAllSettings(result, state));
    EXPECT_EQ(result.values.at("GRBVLL"), "0");
    EXPECT_GT(result.values.size(), 150u);

    // Restoring the code identifiers reads every one back.
    ASSERT_TRUE(DeviceAction::SendCommand("C39CID", "x", result, state));
    DeviceActionResult codes;
    ASSERT_TRUE(DeviceAction::PressButton("CIDDEF", codes, state));
    EXPECT_EQ(codes.values.at("C39CID"), "b");
    EXPECT_EQ(codes.values.at("QRCCID"), "Q");
    EXPECT_FALSE(codes.values.count("GRBVLL")) << "only the code identifiers";

    // Factory defaults through the group button, applied to the pages.
    CCmdNameXmlInfo& volume = test::RegisteredSetting("GRBVLL");
    DeviceActionResult defaults;
    ASSERT_TRUE(DeviceAction::ChooseGroupValue("SYSDEF", "0", false, defaults, state));
    EXPECT_EQ(defaults.values.at("GRBVLL"), "2");
    ApplyReadValues(defaults.values, state);
    EXPECT_EQ(volume.CurrentValue, "2");
    EXPECT_EQ(volume.NewValueText, "High");

    // A pending change the scanner refuses stops the button before it sends.
    volume.SetNewValue("77");
    DeviceActionResult refused;
    EXPECT_FALSE(DeviceAction::ChooseGroupValue("SYSDEF", "1", true, refused, state));
    EXPECT_EQ(refused.failed, Strings{"GRBVLL"});
    manager.CloseDevice(0);
}

} // namespace
} // namespace tovarin
