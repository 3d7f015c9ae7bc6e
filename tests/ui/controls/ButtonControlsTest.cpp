// Switches, radio groups, command buttons offline, the Default button, the
// file box and the list controls, on hand-made and shipped records.
#include "controls/ui/ButtonControls.h"
#include "ControlsTestSupport.h"
#include "config/ConfigHistory.h"
#include "config/SaveCfg.h"
#include "controls/ControlRules.h"
#include "controls/ui/ChoiceControls.h"
#include "controls/ui/ListControls.h"

namespace tovarin::test {
namespace {

class ButtonControlsTest : public ControlsTest {};

// Offline, a two-item list gives the switch its off and on numbers, 0 and 1 here. Toggling back to
// the current value removes the setting's history entry.
TEST_F(ButtonControlsTest, SwitchOfflineUsesTheListNumbers) {
    auto& beep = AddSetting("BEPENA", "RADIO", "0", "0:Off|1:On");
    auto& odd = AddSetting("ODDSET", "RADIO", "0", "0:A|1:B|2:C");
    ShowPage(HandPage());
    auto* control = ControlOf<CToggleButtonControl>(beep);
    ASSERT_TRUE(control && control->Switch());
    EXPECT_EQ(control->Height(), 32);
    EXPECT_LE(control->Switch()->GetSize().x, 180);
    EXPECT_FALSE(control->Switch()->IsOn());
    control->Switch()->Toggle();
    EXPECT_TRUE(control->Switch()->IsOn());
    EXPECT_EQ(beep.NewValue, "1");
    EXPECT_EQ(beep.NewValueText, "On");
    EXPECT_TRUE(InHistory(beep));
    control->Switch()->Toggle();
    EXPECT_EQ(beep.NewValue, "0");
    EXPECT_FALSE(InHistory(beep));
    // ShowValue selects which of the setting's values the switch shows: default "1" turns it on,
    // and current "0" turns it off again.
    beep.DefaultValue = "1";
    control->ShowValue(SettingControl::kDefault);
    EXPECT_TRUE(control->Switch()->IsOn());
    control->ShowValue(SettingControl::kCurrent);
    EXPECT_FALSE(control->Switch()->IsOn());

    // Three items: both states are 0 with empty labels.
    auto* three = ControlOf<CToggleButtonControl>(odd);
    // A list of three items gives neither state its own number, so off and on are both 0. Toggling
    // then writes "0", which equals the current value, so nothing enters the history.
    EXPECT_EQ(three->OffNumber(), 0);
    EXPECT_EQ(three->OnNumber(), 0);
    three->Switch()->Toggle();
    EXPECT_EQ(odd.NewValue, "0") << "the state's number equals the value: nothing to report";
    EXPECT_FALSE(InHistory(odd));
}

TEST_F(ButtonControlsTest, SwitchOnlineUsesMinimumAndMaximum) {
    // Online, the list numbers 5 and 9 are ignored and Minimum 0 and Maximum 1 become off and on.
    // The labels still follow the list order, so off reads "Off".
    CSaveCfg::GetInstance().SetOnline(true);
    auto& illumination = AddSetting("ILLENA", "RADIO#", "7", "5:Off|9:On");
    illumination.Minimum = 0;
    illumination.Maximum = 1;
    ShowPage(HandPage());
    auto* control = ControlOf<CToggleButtonControl>(illumination);
    EXPECT_EQ(control->OffNumber(), 0);
    EXPECT_EQ(control->OnNumber(), 1);
    EXPECT_TRUE(control->Switch()->IsOn()) << "any value other than 0 is on";
    control->Switch()->Toggle();
    EXPECT_EQ(illumination.NewValue, "0");
    EXPECT_EQ(illumination.NewValueText, "Off");
    control->Switch()->Toggle();
    EXPECT_EQ(illumination.NewValue, "1");
}

TEST_F(ButtonControlsTest, RadioGroupChoosesItsButtons) {
    // The list holds 0..3, the supported list is "0|1" and 3 is marked unsupported. Buttons are
    // made for 0 and 1 and for the current value 2, but not for 3.
    auto& mode =
        AddSetting("SCNMOD", "RADIOGROUP", "2", "0:Manual|1:Auto|2:Serial|3:Hidden", "0|1");
    mode.UnSupportSettingsList = "3";
    ShowPage(HandPage());
    auto* control = ControlOf<CGroupRadioControl>(mode);
    ASSERT_TRUE(control);
    ASSERT_EQ(control->Values(), (std::vector<std::string>{"0", "1", "2"}))
        << "the current value is shown although not supported; other unsupported are not";
    // The height is 34 plus 29 per button: three buttons give 121.
    EXPECT_EQ(control->Height(), 34 + 3 * 29);
    auto checked = [&] {
        std::vector<bool> state;
        for (wxRadioButton* button : control->Buttons())
            state.push_back(button->GetValue());
        return state;
    };
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    control->Click(1);
    EXPECT_EQ(checked(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(mode.NewValue, "1");
    EXPECT_EQ(mode.NewValueText, "Auto");
    EXPECT_TRUE(InHistory(mode));
    control->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, true}));
    // A default of "9" matches no button, so showing the default leaves all three unchecked.
    mode.DefaultValue = "9";
    control->ShowValue(SettingControl::kDefault);
    EXPECT_EQ(checked(), (std::vector<bool>{false, false, false})) << "no button matches";
    // Each button sits 29 pixels below the one before it.
    EXPECT_EQ(control->Buttons()[0]->GetPosition().y - control->Buttons()[1]->GetPosition().y, -29);
}

TEST_F(ButtonControlsTest, DeviceButtonsAreDisabledOfflineAndDefaultRestoresTheGroup) {
    // On the shipped model offline, the system page's device buttons and all three SYSDEF group
    // buttons are disabled. A click on the group shows no message. The group's height is 42 plus
    // 37 per button, 153 for three.
    LoadOffline();
    ShowPageOf("9.SYSTEM");
    for (const char* name : {"QRYSYS", "SYSREF"}) {
        auto* control = ControlOf<CButtonControl>(Setting(name));
        ASSERT_TRUE(control) << name;
        EXPECT_FALSE(control->Button()->IsEnabled()) << name;
    }
    auto* group = ControlOf<CGroupButtonControl>(Setting("SYSDEF"));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->Buttons().size(), 3u);
    EXPECT_EQ(group->Height(), 42 + 3 * 37);
    for (wxButton* button : group->Buttons())
        EXPECT_FALSE(button->IsEnabled());
    group->Click(0);
    EXPECT_TRUE(messages.empty()) << "nothing happens offline";
    EXPECT_EQ(ControlOf<CButtonGetTextControl>(Setting("QRYSYS"))->Height(), 130);
    delete frame;
    frame = nullptr;

    ShowPageOf("1.COMMUNICATION");
    CCmdNameXmlInfo& baud = Setting("232BAD");
    CCmdNameXmlInfo& restore = Setting("232DEF");
    auto* button = ControlOf<CDefaultButtonControl>(restore);
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->Button()->IsEnabled());
    EXPECT_EQ(button->Button()->GetLabel(), "Default");
    auto* list = ControlOf<CControlBase>(baud);
    baud.SetNewValue("5");
    baud.ShowValue(SettingControl::kNew);
    ASSERT_TRUE(InHistory(baud));
    // The Default button restores the setting it serves: baud goes back to its default, its
    // history entry goes, and the choice shows the default's display text.
    Click(button->Button());
    EXPECT_EQ(baud.NewValue, baud.DefaultValue);
    EXPECT_FALSE(InHistory(baud));
    auto* choice = dynamic_cast<wxChoice*>(list->GetMainWindow());
    ASSERT_TRUE(choice);
    EXPECT_EQ(Utf8(choice->GetStringSelection()), baud.DisplayText(baud.DefaultValue));
}

// Each label L becomes "(*.L)|*.L", keeping its case, followed by the all-files entry and a
// closing "||". An empty list gives the all-files entry alone.
TEST(FileFilter, OneEntryPerLabelThenAllFiles) {
    EXPECT_EQ(FileDialogFilter({}), "All Files (*.*)|*.*||");
    EXPECT_EQ(FileDialogFilter({"BMP", "wav"}),
              "(*.BMP)|*.BMP|(*.wav)|*.wav|All Files (*.*)|*.*||");
}

// The box starts with CurrentValue, not the pending NewValue. Browse passes a filter built from
// the list labels BMP and PNG and puts the chosen path in the box. NewValue and the history change
// only when the box loses focus.
TEST_F(ButtonControlsTest, FileBoxBrowsesAndCommitsOnLeaving) {
    auto& file = AddSetting("IMGFIL", "FILESELECT", "/tmp/old.bmp", "bmp:BMP|png:PNG");
    file.NewValue = "/tmp/pending.bmp";
    std::string filterAsked;
    SetFileChooser([&](wxWindow*, const std::string& filter) {
        filterAsked = filter;
        return std::string("/data/new.png");
    });
    ShowPage(HandPage());
    auto* control = ControlOf<CFileSelectControl>(file);
    ASSERT_TRUE(control && control->BrowseButton());
    EXPECT_EQ(control->Box()->GetValue(), "/tmp/old.bmp") << "the box shows CurrentValue";
    EXPECT_LE(control->BrowseButton()->GetSize().x, 100);
    Click(control->BrowseButton());
    EXPECT_EQ(filterAsked, "(*.BMP)|*.BMP|(*.PNG)|*.PNG|All Files (*.*)|*.*||");
    EXPECT_EQ(control->Box()->GetValue(), "/data/new.png");
    KillFocus(control->Box());
    EXPECT_EQ(file.NewValue, "/data/new.png");
    EXPECT_TRUE(InHistory(file));
}

TEST_F(ButtonControlsTest, ValueListAddsAndDeletes) {
    // The value list has no browse button. Text of spaces alone adds nothing, surrounding spaces
    // are trimmed, and entries are joined with "|". Each Delete here removes the later entry
    // first.
    auto& list = AddSetting("BLKLST", "MULVALUE", "");
    auto& files = AddSetting("SNDFIL", "MULFILESELECT", "");
    files.NewValue = "a.wav|b.wav";
    SetFileChooser([](wxWindow*, const std::string&) { return std::string("/s/c.wav"); });
    ShowPage(HandPage());
    auto* control = ControlOf<CMulValueControl>(list);
    ASSERT_TRUE(control && control->Panel());
    EXPECT_EQ(control->Height(), 100);
    CMulListDlg* panel = control->Panel();
    EXPECT_FALSE(panel->BrowseButton());
    EXPECT_EQ(panel->List()->GetItemCount(), 0);

    panel->Entry()->ChangeValue("   ");
    Click(panel->AddButton());
    EXPECT_EQ(panel->List()->GetItemCount(), 0);
    EXPECT_FALSE(InHistory(list)) << "spaces only add nothing";
    panel->Entry()->ChangeValue("  4006381333931 ");
    Click(panel->AddButton());
    panel->Entry()->ChangeValue("9780201379624");
    Click(panel->AddButton());
    EXPECT_EQ(list.NewValue, "4006381333931|9780201379624");
    EXPECT_EQ(panel->Entry()->GetValue(), "");
    EXPECT_TRUE(InHistory(list));
    Click(panel->DeleteButton());
    EXPECT_EQ(list.NewValue, "4006381333931");
    Click(panel->DeleteButton());
    EXPECT_EQ(list.NewValue, "");
    EXPECT_FALSE(InHistory(list)) << "added and deleted again";

    // The file list starts with the two entries of the pending NewValue. Browse fills the entry
    // and Add appends it. Showing the current value, which is empty, empties the list.
    auto* fileControl = ControlOf<CMulFileSelectControl>(files);
    CMulListDlg* filePanel = fileControl->Panel();
    ASSERT_TRUE(filePanel->BrowseButton());
    EXPECT_EQ(filePanel->List()->GetItemCount(), 2);
    Click(filePanel->BrowseButton());
    EXPECT_EQ(filePanel->Entry()->GetValue(), "/s/c.wav");
    Click(filePanel->AddButton());
    EXPECT_EQ(files.NewValue, "a.wav|b.wav|/s/c.wav");
    fileControl->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(filePanel->List()->GetItemCount(), 0);
}

} // namespace
} // namespace tovarin::test
