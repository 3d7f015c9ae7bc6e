// What the model asks of setting controls: creation through the factory the
// windows register, stacking rows in a group, collapsing a group, and the
// show-value requests of undo, restore and opened files.
#include "ConfigTestSupport.h"
#include "config/SaveCfg.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// Records what the model asks of a control: Show sets visible, each ShowValue argument is kept in
// order, MarkError and the page events are counted, and MoveTo stores y. y starts at -1, so a
// control that was never moved shows up in an assertion. The height is fixed when the control is
// built and is what the group adds up.
struct FakeControl : SettingControl {
    explicit FakeControl(int height) : height(height) {}
    bool Show(bool flag) override {
        visible = flag;
        return true;
    }
    void ShowValue(int which) override { shown.push_back(which); }
    void MarkError() override { ++errors; }
    void SetFocus() override {}
    int Height() const override { return height; }
    void MoveTo(int at) override { y = at; }
    bool OnPageShown() override {
        ++pageShown;
        return true;
    }
    bool OnPageHidden() override {
        ++pageHidden;
        return true;
    }
    int height;
    int y = -1;
    bool visible = true;
    int errors = 0, pageShown = 0, pageHidden = 0;
    std::vector<int> shown;
};

// An "UNKNOWN" keyword gets no control, like a keyword no window registered. "DATAFORMAT" gets a
// control 240 high and every other keyword one 30 high. These two heights are what the stacking
// figures in RowsStackAndCollapse are built from.
struct FakeFactory : SettingControlFactory {
    std::unique_ptr<SettingControl> CreateControl(const std::string& keyword, CCmdNameXmlInfo&,
                                                  CGroupNameXmlInfo*, void*, int, int,
                                                  int) override {
        if (keyword == "UNKNOWN")
            return nullptr;
        return std::make_unique<FakeControl>(keyword == "DATAFORMAT" ? 240 : 30);
    }
};

class GroupLayoutTest : public ::testing::Test {
protected:
    // The factory is a fixture member, so it is registered for each test and cleared afterwards.
    // Otherwise a later test would create controls through a factory that no longer exists.
    void SetUp() override { SetSettingControlFactory(&factory); }
    void TearDown() override { SetSettingControlFactory(nullptr); }
    // This static_cast only holds for controls made by FakeFactory or set as FakeControl by the
    // test. It dereferences Control, so the setting must already have one.
    FakeControl& ControlOf(CCmdNameXmlInfo& setting) {
        return static_cast<FakeControl&>(*setting.Control);
    }
    test::ProgramFolder folder;
    FakeFactory factory;
};

TEST_F(GroupLayoutTest, RowsStackAndCollapse) {
    CGroupNameXmlInfo group;
    group.header = std::make_unique<FakeControl>(30);
    group.settings.push_back(test::MakeSetting("GRBENA", "RADIO", "1"));
    group.settings.push_back(test::MakeSetting("DFMSET", "DATAFORMAT", ""));
    group.settings.push_back(test::MakeSetting("XXXXXX", "UNKNOWN", ""));
    for (auto& setting : group.settings)
        setting->CreateControl(&group, nullptr, 0, 0, 600);
    EXPECT_FALSE(group.settings[2]->Control) << "an unregistered keyword gets no control";
    // Each row takes its control's height plus 10: the header 30+10, GRBENA 30+10 and DFMSET
    // 240+10. The UNKNOWN setting adds nothing because it has no control.
    EXPECT_EQ(group.GroupHeight(), 40 + 40 + 250);
    // The header sits at 100 and rows follow in order: GRBENA at 100+40=140, then DFMSET at
    // 140+40=180.
    group.MoveTo(100);
    EXPECT_EQ(ControlOf(*group.settings[0]).y, 140);
    EXPECT_EQ(ControlOf(*group.settings[1]).y, 180);

    // When collapsed, the rows are hidden and only the header's 40 counts toward the height.
    group.SetExpanded(false);
    EXPECT_FALSE(ControlOf(*group.settings[0]).visible);
    EXPECT_EQ(group.GroupHeight(), 40);
    group.SetExpanded(true);
    EXPECT_TRUE(ControlOf(*group.settings[1]).visible);

    // Each broadcast must reach each row's control exactly once.
    group.BroadcastPageShown();
    group.BroadcastPageHidden();
    EXPECT_EQ(ControlOf(*group.settings[0]).pageShown, 1);
    EXPECT_EQ(ControlOf(*group.settings[1]).pageHidden, 1);
}

TEST_F(GroupLayoutTest, ControlsAreToldWhichValueToShow) {
    CGroupNameXmlInfo group;
    auto setting = test::MakeSetting("GRBVLL", "COMBOBOX", "1");
    setting->DefaultValue = "2";
    ASSERT_TRUE(setting->CreateControl(&group, nullptr, 0, 0, 600));
    // Calling CreateControl on a setting that already has a control still succeeds.
    ASSERT_TRUE(setting->CreateControl(&group, nullptr, 0, 0, 600)) << "a second call keeps it";
    FakeControl& control = ControlOf(*setting);
    // shown must hold exactly kDefault then kCurrent. So RestoreDefault asks for the default
    // value, and neither CreateControl call asked the control to show anything.
    setting->RestoreDefault();
    setting->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(control.shown,
              (std::vector<int>{SettingControl::kDefault, SettingControl::kCurrent}));
}

// CADLEF defaults to 60 and CADRIG to 50, a pair that CheckCutArea rejects.
TEST_F(GroupLayoutTest, CutAreaErrorIsMarkedOnTheUpperSetting) {
    folder.Write("Config/m.xml",
                 "<DeviceConfiguration>"
                 "<Command><CommandName>CADLEF</CommandName><Default>60</Default></Command>"
                 "<Command><CommandName>CADRIG</CommandName><Default>50</Default></Command>"
                 "</DeviceConfiguration>");
    folder.Write(
        "Config/pageinfo.xml",
        "<Pages><Page><Value>P</Value><GroupName><Value>G</Value>"
        "<Command><CommandName>CADLEF</CommandName><ControlType>RANGEEDIT</ControlType></Command>"
        "<Command><CommandName>CADRIG</CommandName><ControlType>RANGEEDIT</ControlType></Command>"
        "</GroupName></Page></Pages>");
    CSaveCfg state(std::make_unique<test::FakeScanner>());
    ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
    ASSERT_TRUE(state.LoadPageInfo());
    CCmdNameXmlInfo* right = CPageMntXmlInfo::Instance().FindSetting("CADRIG");
    // Only CADRIG gets a control, and it has no group. The one error mark is expected on it.
    ASSERT_TRUE(right->CreateControl(nullptr, nullptr, 0, 0, 600));
    std::string message;
    EXPECT_FALSE(state.CheckCutArea(message));
    EXPECT_EQ(ControlOf(*right).errors, 1);
}

} // namespace
} // namespace tovarin
