// The controls with a scanner: the simulator plays the largest shipped
// model; command buttons run in the wait dialog through the settings
// state, the button group asks about pending changes, switches take the
// scanner's bounds and the custom number follows the scanner's range list.
#include "ControlsTestSupport.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "controls/ui/ButtonControls.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/ValueControls.h"

namespace tovarin::test {
namespace {

class OnlineControlsTest : public ControlsTest {
protected:
    std::string DeviceValue(const std::string& name) {
        // An empty optional from QueryValue becomes the text <no answer>, so a missing reply shows
        // up in the comparison instead of matching any value.
        return CSaveCfg::GetInstance().QueryValue("@", name, "*").value_or("<no answer>");
    }
    size_t ButtonIndex(CGroupButtonControl& group, const std::string& value) {
        // Gives the index of the first button whose value equals the text. A value not in the list
        // gives Values().size(), one past the last button.
        auto found = std::find(group.Values().begin(), group.Values().end(), value);
        return static_cast<size_t>(found - group.Values().begin());
    }
};

TEST_F(OnlineControlsTest, CommandButtonsAndTheReplyArea) {
    ASSERT_TRUE(LoadOnline());
    ShowPageOf("5.FEEDBACK");
    auto* beep = ControlOf<CButtonControl>(Setting("BEPTST"));
    ASSERT_TRUE(beep);
    EXPECT_TRUE(beep->Button()->IsEnabled());
    Click(beep->Button());
    EXPECT_TRUE(messages.empty()) << (messages.empty() ? "" : messages[0]);
    auto* tone = ControlOf<CComboBoxCustomControl>(Setting("GRBFRQ"));
    // RangeWithList is 1 only after the online read-out. Together with the next check, this ties
    // the custom item to the scanner's reply.
    EXPECT_EQ(Setting("GRBFRQ").RangeWithList, 1);
    EXPECT_TRUE(tone->HasCustomItem()) << "the scanner answered a range with a list";
    // The frame is deleted before the next page, so the next ShowPageOf builds its own.
    delete frame;
    frame = nullptr;

    ShowPageOf("9.SYSTEM");
    auto* query = ControlOf<CButtonGetTextControl>(Setting("QRYSYS"));
    ASSERT_TRUE(query);
    Click(query->Button());
    EXPECT_NE(query->ReplyText().find("Product Name: ZVS-HS300DL"), std::string::npos)
        << query->ReplyText();
    EXPECT_NE(query->ReplyArea()->GetLabel().Find("Serial Number"), wxNOT_FOUND);
    delete frame;
    frame = nullptr;

    // A command the scanner does not know fails with its name.
    AddSetting("XYZABC", "BUTTON", "");
    ShowPage(HandPage());
    Click(ControlOf<CButtonControl>(*HandPage().groups[0]->settings[0])->Button());
    ASSERT_EQ(messages.size(), 1u);
    // rfind from position 0 checks that the message starts with the expected prefix.
    EXPECT_EQ(messages[0].rfind("保存失败", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("命令 :[XYZABC] "), std::string::npos) << messages[0];
}

TEST_F(OnlineControlsTest, ResetButtonsReadTheirValuesBack) {
    ASSERT_TRUE(LoadOnline());
    CSaveCfg& state = CSaveCfg::GetInstance();
    CDeviceCmdNameMntXmlInfo& commands = state.Commands();
    ASSERT_TRUE(commands.FindDeviceCommand("128CID"));
    const std::string factoryCode = commands.FindDeviceCommand("128CID")->Value;
    // Sets the code identifier to Z on the device and in the local table, and gives the
    // data-format entry a stale text. The reset buttons can only pass by reading both back from
    // the device.
    ASSERT_TRUE(state.QueryValue("@", "128CID", "Z"));
    commands.FindDeviceCommand("128CID")->Value = "Z";
    ASSERT_TRUE(commands.FindDeviceCommand("DFMSET"));
    commands.FindDeviceCommand("DFMSET")->Value = "stale";

    auto& codes = AddSetting("CIDDEF", "BUTTON", "");
    auto& formats = AddSetting("DFMDEF", "BUTTON", "");
    ShowPage(HandPage());
    Click(ControlOf<CButtonControl>(codes)->Button());
    Click(ControlOf<CButtonControl>(formats)->Button());
    EXPECT_TRUE(messages.empty());
    // factoryCode was captured before the change, so a match shows the reset re-read the device's
    // value.
    EXPECT_EQ(commands.FindDeviceCommand("128CID")->Value, factoryCode)
        << "CIDDEF re-reads every code identifier";
    EXPECT_EQ(commands.FindDeviceCommand("DFMSET")->Value.rfind("Data Format 0:", 0), 0u)
        << "DFMDEF re-reads the data formats";
}

TEST_F(OnlineControlsTest, ButtonGroupAsksAboutPendingChanges) {
    ASSERT_TRUE(LoadOnline());
    ShowPageOf("9.SYSTEM");
    CCmdNameXmlInfo& name = Setting("USRNAM");
    auto* group = ControlOf<CGroupButtonControl>(Setting("SYSDEF"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Values(), (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(group->Buttons()[0]->IsEnabled());
    const std::string original = DeviceValue("USRNAM");

    // Cancel: nothing happens.
    name.SetNewValue("Later");
    answer = wxCANCEL;
    // On cancel, the question is the only message, the pending change stays in the history and the
    // device keeps its value.
    group->Click(ButtonIndex(*group, "0"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("取消:不操作"), std::string::npos);
    EXPECT_TRUE(InHistory(name));
    EXPECT_EQ(DeviceValue("USRNAM"), original);

    // No: the command goes, the pending change does not, the history empties.
    answer = wxNO;
    messages.clear();
    group->Click(ButtonIndex(*group, "0"));
    EXPECT_EQ(messages.size(), 1u) << "only the question";
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
    EXPECT_EQ(DeviceValue("USRNAM"), original);
    EXPECT_EQ(name.NewValue, original);
    EXPECT_EQ(name.CurrentValue, original);
    EXPECT_EQ(Utf8(ControlOf<CEditControl>(name)->Box()->GetValue()), original)
        << "the row shows the value read back";

    // Yes: the pending change is written first.
    answer = wxYES;
    messages.clear();
    // The new pending change is made after messages is cleared, so the one message counted is the
    // question this click asks.
    name.SetNewValue("Till 7");
    group->Click(ButtonIndex(*group, "1"));
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
    EXPECT_EQ(DeviceValue("USRNAM"), "Till 7");
    EXPECT_EQ(name.CurrentValue, "Till 7");
    EXPECT_EQ(name.LoadedValue, "Till 7");

    // Without pending changes nothing is asked.
    messages.clear();
    // The Yes branch emptied the history, so this click finds nothing pending and asks nothing.
    group->Click(ButtonIndex(*group, "0"));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(DeviceValue("USRNAM"), original) << "factory defaults restored";
}

TEST_F(OnlineControlsTest, SwitchesTakeTheScannersBounds) {
    ASSERT_TRUE(LoadOnline());
    ShowPageOf("3.READING");
    CCmdNameXmlInfo& trigger = Setting("SCNTRG");
    auto* control = ControlOf<CToggleButtonControl>(trigger);
    ASSERT_TRUE(control);
    // The switch's off and on numbers come from the scanner's minimum and maximum for the setting,
    // not from fixed values.
    EXPECT_EQ(control->OffNumber(), trigger.Minimum);
    EXPECT_EQ(control->OnNumber(), trigger.Maximum);
    EXPECT_EQ(control->Switch()->IsOn(), NumberOf(trigger.CurrentValue) != trigger.Minimum);
    control->Switch()->Toggle();
    EXPECT_TRUE(InHistory(trigger));
    // Toggling back to the start value takes the setting out of the history instead of recording a
    // second change.
    control->Switch()->Toggle();
    EXPECT_FALSE(InHistory(trigger));
}

} // namespace
} // namespace tovarin::test
