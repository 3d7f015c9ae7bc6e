// The value controls on pages of records made by hand and of the shipped
// data: choice lists with unsupported and missing choices, the custom
// number, edit boxes, number boxes with leading zeros, ranges and paired
// limits, hexadecimal boxes with ranges, lengths, odd digits, paste and the
// "3F" refusal, the date and the code identifier table.
#include "controls/ui/ValueControls.h"
#include "ControlsTestSupport.h"
#include "config/ConfigHistory.h"
#include "config/SaveCfg.h"
#include "controls/ControlRules.h"
#include "controls/ui/DateCodeControls.h"
#include "controls/ui/HexControls.h"
#include "device/DeviceText.h"

#include <wx/dateevt.h>
#include <wx/stattext.h>

namespace tovarin::test {
namespace {

// SetSelection alone does not raise wxEVT_CHOICE, so the event is built and sent through the
// list's own handler to run the control's selection code, as a user's pick would.
void Choose(wxChoice* list, int index) {
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, list->GetId());
    event.SetInt(index);
    event.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(event);
}

// Converts each item to UTF-8 so whole lists compare against std::string vectors, including
// non-ASCII labels.
std::vector<std::string> Labels(wxChoice* list) {
    std::vector<std::string> labels;
    for (unsigned i = 0; i < list->GetCount(); ++i)
        labels.push_back(Utf8(list->GetString(i)));
    return labels;
}

class ValueControlsTest : public ControlsTest {};

// The fourth argument lists every known choice as value:label pairs, the fifth the values offered,
// and UnSupportSettingsList is set to "2" for every case.
TEST_F(ValueControlsTest, ChoiceListsFilterUnsupportedChoicesAndRepairMissingValues) {
    struct Case {
        const char* type;
        const char* value;
        std::vector<std::string> labels;
        const char* selected;
        const char* valueAfter; // NewValue, CurrentValue and DefaultValue
    };
    const Case cases[] = {
        {"COMBOBOX", "1", {"Zero", "One"}, "One", "1"},
        {"COMBOBOX", "2", {"Zero", "One", "Two"}, "Two", "2"}, // unsupported but current
        {"COMBOBOX", "3", {"Zero", "One"}, "Zero", "0"},       // in neither list: first item
        {"EDITCOMBOBOX", "3", {"Zero", "One", "Two", "Three"}, "Three", "3"},
    };
    // Each pass builds a fresh page holding one setting; the loop end deletes the frame and clears
    // the group so the next case does not find the previous setting's control.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        auto& setting = AddSetting("CHOSET", c.type, c.value, "0:Zero|1:One|2:Two|3:Three", "0|1");
        setting.UnSupportSettingsList = "2";
        ShowPage(HandPage());
        auto* control = ControlOf<CComboBoxControl>(setting);
        ASSERT_TRUE(control);
        // Value 2 is in neither the offered list nor supported, yet it still appears because it is
        // the current value; value 3 on a plain list falls back to the first item and rewrites all
        // three values to "0".
        EXPECT_EQ(Labels(control->List()), c.labels);
        EXPECT_EQ(Utf8(control->List()->GetStringSelection()), c.selected);
        EXPECT_EQ(setting.NewValue, c.valueAfter);
        EXPECT_EQ(setting.CurrentValue, c.valueAfter);
        EXPECT_EQ(setting.DefaultValue, c.valueAfter);
        delete frame;
        frame = nullptr;
        HandPage().groups[0]->settings.clear();
    }
}

// The record holds 1 as current and 2 as default, so each ShowValue kind has a different item to
// select.
TEST_F(ValueControlsTest, ChoiceListCommitsToTheHistoryAndShowsEachValueKind) {
    auto& setting = AddSetting("CHOSET", "COMBOBOX", "1", "0:Zero|1:One|2:Two", "0|1|2");
    setting.DefaultValue = "2";
    ShowPage(HandPage());
    auto* control = ControlOf<CComboBoxControl>(setting);
    // Picking "Zero" stores both the value and its label text, and the differing value puts the
    // setting in the history.
    Choose(control->List(), 0);
    EXPECT_EQ(setting.NewValue, "0");
    EXPECT_EQ(setting.NewValueText, "Zero");
    EXPECT_TRUE(InHistory(setting));
    control->ShowValue(SettingControl::kDefault);
    EXPECT_EQ(control->List()->GetStringSelection(), "Two");
    control->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(control->List()->GetStringSelection(), "One");
    control->ShowValue(SettingControl::kNew);
    EXPECT_EQ(control->List()->GetStringSelection(), "Zero");
    // Index 1 is the current value again, so the history entry is dropped rather than kept.
    Choose(control->List(), 1);
    EXPECT_FALSE(InHistory(setting)) << "changed back to the current value";
}

// The shipped GRBFRQ record, loaded offline, gets the custom item as its last label and a number
// box under the list, which doubles the height from 34 to 68.
TEST_F(ValueControlsTest, CustomNumberOfferedOfflineAndWithARangeList) {
    LoadOffline();
    CCmdNameXmlInfo& tone = Setting("GRBFRQ");
    ShowPageOf("5.FEEDBACK");
    auto* control = ControlOf<CComboBoxCustomControl>(tone);
    ASSERT_TRUE(control && control->CustomBox());
    EXPECT_EQ(control->Height(), 68);
    EXPECT_EQ(Labels(control->List()),
              (std::vector<std::string>{"1600", "2700", "4000", "自定义"}));
    EXPECT_EQ(control->List()->GetStringSelection(), "2700");
    EXPECT_FALSE(control->CustomBox()->IsEnabled());
    EXPECT_GT(control->CustomBox()->GetPosition().y, control->List()->GetPosition().y);

    // Only choosing the custom item enables the box; the value is committed when focus leaves, not
    // while typing.
    Choose(control->List(), 3);
    EXPECT_TRUE(control->CustomBox()->IsEnabled());
    control->CustomBox()->ChangeValue("");
    TypeText(control->CustomBox(), "3150");
    KillFocus(control->CustomBox());
    EXPECT_EQ(tone.NewValue, "3150");
    EXPECT_TRUE(InHistory(tone));
    // 3150 is not among the listed values, so showing the new value selects the custom item.
    control->ShowValue(SettingControl::kNew);
    EXPECT_EQ(Utf8(control->List()->GetStringSelection()), "自定义");
    EXPECT_EQ(control->CustomBox()->GetValue(), tone.CurrentValue) << "the box shows CurrentValue";
    // Choosing a preset copies its number into the box and disables the box again.
    Choose(control->List(), 0);
    EXPECT_EQ(tone.NewValue, "1600");
    EXPECT_EQ(control->CustomBox()->GetValue(), "1600");
    EXPECT_FALSE(control->CustomBox()->IsEnabled());
}

// Online and with an empty range list, no custom box is created, and the labels come from the
// label part of each pair.
TEST_F(ValueControlsTest, CustomNumberNotOfferedOnlineWithoutARangeList) {
    CSaveCfg::GetInstance().SetOnline(true);
    auto& setting = AddSetting("GRBFRQ", "COMBOBOXCUSTOM", "2700", "", "Low:1600|Mid:2700");
    ShowPage(HandPage());
    auto* control = ControlOf<CComboBoxCustomControl>(setting);
    EXPECT_FALSE(control->CustomBox());
    EXPECT_EQ(control->Height(), 34);
    EXPECT_EQ(Labels(control->List()), (std::vector<std::string>{"Low", "Mid"}));
    EXPECT_EQ(control->List()->GetStringSelection(), "Mid");
}

// The box is yellow only while focused; losing focus restores the colour and commits the typed
// text.
TEST_F(ValueControlsTest, EditBoxIsYellowWhileFocusedAndCommitsOnLeaving) {
    auto& edit = AddSetting("USRNAM", "EDIT", "Scanner");
    auto& readOnly = AddSetting("QRYFWV", "EDIT_READONLY", "2.4.7");
    ShowPage(HandPage());
    auto* box = ControlOf<CEditControl>(edit)->Box();
    EXPECT_EQ(box->GetValue(), "Scanner");
    SetFocusEvent(box);
    EXPECT_EQ(box->GetBackgroundColour(), wxColour(255, 255, 0));
    box->ChangeValue("Till 4");
    KillFocus(box);
    EXPECT_NE(box->GetBackgroundColour(), wxColour(255, 255, 0));
    EXPECT_EQ(edit.NewValue, "Till 4");
    EXPECT_TRUE(InHistory(edit));

    auto* fixed = dynamic_cast<wxTextCtrl*>(ControlOf<CControlBase>(readOnly)->GetMainWindow());
    ASSERT_TRUE(fixed);
    EXPECT_FALSE(fixed->IsEditable());
    EXPECT_EQ(fixed->GetValue(), "2.4.7");
    // Leaving a read-only box commits nothing, so the setting stays out of the history.
    KillFocus(fixed);
    EXPECT_FALSE(InHistory(readOnly));
}

// Values are stored through DeviceBytesToValue and read back through ValueToDeviceBytes, so each
// case checks the round trip from device bytes to the box and back.
TEST_F(ValueControlsTest, EditBoxesShowUtf8AndKeepTheBytesOfUneditedValues) {
    struct Case {
        const char* what;
        std::string bytes; // as the device holds them
        wxString shown;    // what the box shows
        wxString typed;    // typed over it, or empty
        std::string sent;  // the bytes NewValue stands for after leaving
    };
    const Case cases[] = {
        {"UTF-8 shown decoded", "\xC3\xA9", wxString::FromUTF8("\xC3\xA9"), "", "\xC3\xA9"},
        {"other bytes shown one by one", "\xB0\xA1", wxString::FromUTF8("\xC2\xB0\xC2\xA1"), "",
         "\xB0\xA1"},
        {"a stray byte beside UTF-8", "\xC3\xA9\xFF",
         wxString::FromUTF8("\xC3\x83\xC2\xA9\xC3\xBF"), "", "\xC3\xA9\xFF"},
        {"typed text as UTF-8", "\xB0\xA1", wxString::FromUTF8("\xC2\xB0\xC2\xA1"),
         wxString::FromUTF8("\xC3\xA9"), "\xC3\xA9"},
    };
    // In the stray-byte case one byte that is not valid UTF-8 makes the whole value show one
    // character per byte, so the valid pair is split as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& edit = AddSetting("USRNAM", "EDIT", DeviceBytesToValue(c.bytes));
        auto& readOnly = AddSetting("QRYFWV", "EDIT_READONLY", DeviceBytesToValue(c.bytes));
        ShowPage(HandPage());
        auto* box = ControlOf<CEditControl>(edit)->Box();
        EXPECT_EQ(box->GetValue(), c.shown);
        auto* fixed = dynamic_cast<wxTextCtrl*>(ControlOf<CControlBase>(readOnly)->GetMainWindow());
        ASSERT_TRUE(fixed);
        EXPECT_EQ(fixed->GetValue(), c.shown);
        SetFocusEvent(box);
        // An empty typed text means the box is only focused and left, which must give back the
        // device bytes unchanged.
        if (!c.typed.empty())
            box->ChangeValue(c.typed);
        KillFocus(box);
        EXPECT_EQ(ValueToDeviceBytes(edit.NewValue), c.sent);
        delete frame;
        frame = nullptr;
        HandPage().groups[0]->settings.clear();
    }
}

// The three records cover a minimum of 0, a minimum of 5, and equal limits, which the box treats
// as having no range.
TEST_F(ValueControlsTest, NumberBoxTypingZerosAndRange) {
    auto& zeroBased = AddSetting("AAALEN", "RANGEEDIT", "10");
    zeroBased.Minimum = 0;
    zeroBased.Maximum = 300;
    auto& fiveBased = AddSetting("BBBLEN", "RANGEEDIT", "10");
    fiveBased.Minimum = 5;
    fiveBased.Maximum = 300;
    auto& unbounded = AddSetting("CCCLEN", "RANGEEDIT", "10");
    unbounded.Minimum = unbounded.Maximum = 7;
    ShowPage(HandPage());
    CRangeEdit* zero = ControlOf<CEditRangeControl>(zeroBased)->Box();
    CRangeEdit* five = ControlOf<CEditRangeControl>(fiveBased)->Box();

    zero->ChangeValue("");
    // Typing "007" keeps only "7", since leading zeros are dropped while typing.
    TypeText(zero, "007");
    EXPECT_EQ(zero->GetValue(), "7");
    zero->SetValue("000");
    EXPECT_EQ(zero->GetValue(), "0");
    // All zeros become the minimum, so "000" reads 5 here but 0 in the zero-based box.
    five->SetValue("000");
    EXPECT_EQ(five->GetValue(), "5") << "zeros only become the minimum";
    five->ChangeValue("");
    TypeText(five, "1a-x2");
    EXPECT_EQ(five->GetValue(), "12") << "only digits are typed";
    // Appending 99 to "12" gives 1299, which is above 300 and is replaced by the maximum.
    TypeText(five, "99");
    EXPECT_EQ(five->GetValue(), "300") << "a number above the maximum becomes the maximum";
    // Equal minimum and maximum (7 and 7) give the box the full range 0 to 65535.
    EXPECT_EQ(ControlOf<CEditRangeControl>(unbounded)->Box()->Maximum(), 65535);
    EXPECT_EQ(ControlOf<CEditRangeControl>(unbounded)->Box()->Minimum(), 0);

    KillFocus(five);
    EXPECT_EQ(fiveBased.NewValue, "300");
    EXPECT_TRUE(messages.empty());
    // ChangeValue bypasses the typing filter, so an empty box or 3 (below 5) reaches the check on
    // leaving, which reports the range once and resets both box and record to the minimum.
    for (const char* bad : {"", "3"}) {
        five->ChangeValue(bad);
        KillFocus(five);
        ASSERT_EQ(messages.size(), 1u) << bad;
        EXPECT_EQ(messages[0], "BBBLEN caption-> Range: 5-300");
        EXPECT_EQ(five->GetValue(), "5");
        EXPECT_EQ(fiveBased.NewValue, "5");
        messages.clear();
    }
}

// Setting() returns the records loaded offline, which outlive each frame, so each case ends by
// putting both records back to their current values.
TEST_F(ValueControlsTest, PairedLimitsRefuseALowAboveItsHigh) {
    LoadOffline();
    struct Case {
        const char* edited;
        const char* typed;
        const char* partnerValue;
        const char* editedDefault;
        const char* expected;
        bool refused;
    };
    // CADTOP 0..99 default 0, CADBOT 1..100 default 100.
    const Case cases[] = {
        {"CADTOP", "50", "40", "0", "0", true},    // low: the default when it is below high
        {"CADTOP", "50", "40", "60", "39", true},  // low: high - 1 when the default is above
        {"CADBOT", "5", "50", "100", "100", true}, // high: its default when above low
        {"CADBOT", "5", "50", "30", "51", true},   // high: low + 1 when the default is below
        {"CADTOP", "40", "40", "0", "40", false},  // equal values are accepted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.edited) + " " + c.typed + " " + c.editedDefault);
        // CADTOP is the low limit of the pair and CADBOT the high; the partner is the other one.
        bool low = std::string(c.edited) == "CADTOP";
        CCmdNameXmlInfo& edited = Setting(c.edited);
        CCmdNameXmlInfo& partner = Setting(low ? "CADBOT" : "CADTOP");
        edited.DefaultValue = c.editedDefault;
        partner.SetNewValue(c.partnerValue);
        ShowPageOf("4.IMAGING");
        CRangeEdit* box = ControlOf<CEditRangeControl>(edited)->Box();
        box->ChangeValue(c.typed);
        KillFocus(box);
        EXPECT_EQ(edited.NewValue, c.expected);
        EXPECT_EQ(box->GetValue(), c.expected);
        // Refusal traced: CADTOP 50 above CADBOT 40 falls back to default 0, or to 40 - 1 = 39
        // when the default 60 is not below 40; CADBOT 5 below 50 takes default 100, or 50 + 1 = 51
        // when the default 30 is not above 50.
        if (c.refused) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0],
                      Setting("CADBOT").Caption() + " 必须大于 " + Setting("CADTOP").Caption())
                << "the bottom setting is named first";
        } else {
            EXPECT_TRUE(messages.empty());
        }
        messages.clear();
        delete frame;
        frame = nullptr;
        edited.SetNewValue(edited.CurrentValue);
        partner.SetNewValue(partner.CurrentValue);
    }
}

// HexLimits holds minimum, maximum and a length in bytes, where 0 leaves the length open.
TEST(HexRules, TypingLeavingAndPasting) {
    HexLimits printable{"20", "7E", 0};
    HexLimits bytes{"00", "FF", 0};
    HexLimits twoBytes{"", "", 2};
    EXPECT_TRUE(HexTypingAllowed("7", printable));
    // 7F is already above 7E, but "7" alone can still end at or below 7E, so it is allowed.
    EXPECT_FALSE(HexTypingAllowed("7F", printable));
    EXPECT_FALSE(HexTypingAllowed("6", HexLimits{"00", "05", 0})) << "an odd 6 reads as 06";
    EXPECT_TRUE(HexTypingAllowed("5", HexLimits{"00", "05", 0}));
    // Values below the minimum are allowed while typing; "411" is 41 followed by an unfinished
    // byte.
    EXPECT_TRUE(HexTypingAllowed("411", printable)) << "values below the minimum while typing";
    // Five digits need three bytes, one more than the two-byte limit.
    EXPECT_FALSE(HexTypingAllowed("41424", twoBytes));
    EXPECT_TRUE(HexTypingAllowed("4142", twoBytes));

    // On leaving, an odd last digit becomes its own byte with a leading zero and each byte below
    // the minimum is raised: "1041" gives 10 → 20 and 41 kept, so "2041".
    EXPECT_EQ(NormaliseHexOnLeave("1", printable), "20");
    EXPECT_EQ(NormaliseHexOnLeave("41", printable), "41");
    EXPECT_EQ(NormaliseHexOnLeave("1041", printable), "2041");
    EXPECT_EQ(NormaliseHexOnLeave("3", bytes), "03");
    // "1a3" splits as 1A and 3, upper-cased and padded to "1A03".
    EXPECT_EQ(NormaliseHexOnLeave("1a3", bytes), "1A03");
    EXPECT_EQ(NormaliseHexOnLeave("1A3", HexLimits()), "1A03") << "whole bytes without a range";

    // A paste drops a 0x or 0X prefix and spaces, is cut to the byte length ("414243" to two bytes
    // gives "4142"), and is refused whole when any character is not hex.
    EXPECT_EQ(ParseHexPaste("0x41 42", bytes), "4142");
    EXPECT_EQ(ParseHexPaste("0X6162", bytes), "6162");
    EXPECT_EQ(ParseHexPaste("414243", twoBytes), "4142");
    EXPECT_FALSE(ParseHexPaste("4G", bytes));
    EXPECT_FALSE(ParseHexPaste("x41", bytes));
}

TEST_F(ValueControlsTest, HexBoxTypingRangeOddDigitsAndCompanion) {
    auto& printable = AddSetting("PRTSET", "HEXEDIT", "41");
    printable.MinimumHex = "20";
    printable.MaximumHex = "7E";
    auto& bytes = AddSetting("BYTSET", "HEXEDIT", "0d");
    bytes.MinimumHex = "00";
    bytes.MaximumHex = "FF";
    // CmdGetLen gives the byte length, which the help line shows.
    bytes.CmdGetLen = "2";
    ShowPage(HandPage());
    auto* printableControl = ControlOf<CEdidHexControl>(printable);
    CHexEdit* box = printableControl->Box();
    EXPECT_EQ(box->GetValue(), "41");
    EXPECT_EQ(printableControl->Companion()->GetValue(), "A");

    box->ChangeValue("");
    // Type reports false for a hex digit the control inserts itself, as '7' still appears; true
    // only means the key went on to the box, as for backspace.
    EXPECT_FALSE(Type(box, '7'));
    Type(box, 'F');
    EXPECT_EQ(box->GetValue(), "7") << "7F is above 7E";
    Type(box, 'e');
    EXPECT_EQ(box->GetValue(), "7E") << "lower case goes in as upper case";
    Type(box, 'z');
    EXPECT_EQ(box->GetValue(), "7E");
    EXPECT_TRUE(Type(box, 8)) << "control characters pass to the box";
    // SetValue skips the typing rules, so the short "1" reaches the normalising on leave and
    // becomes 20.
    box->SetValue("1");
    KillFocus(box);
    EXPECT_EQ(box->GetValue(), "20");
    EXPECT_EQ(printable.NewValue, "20");
    EXPECT_EQ(printableControl->Companion()->GetValue(), " ");

    auto* bytesControl = ControlOf<CEdidHexControl>(bytes);
    CHexEdit* second = bytesControl->Box();
    EXPECT_EQ(second->GetValue(), "0D") << "shown upper-cased";
    // 0D is not printable, so the companion shows 0xB7 in its place.
    EXPECT_EQ(bytesControl->Companion()->GetValue(), wxString(wxUniChar(0xB7)));
    EXPECT_NE(bytesControl->HelpLine()->GetLabel().Find(": 2"), wxNOT_FOUND)
        << "the length in bytes is in the help line";
    second->ChangeValue("");
    TypeText(second, "1A3");
    KillFocus(second);
    EXPECT_EQ(bytes.NewValue, "1A03");
    TypeText(second, "4");
    EXPECT_EQ(second->GetValue(), "1A03") << "two bytes at most";

    second->PasteText("0x41 42");
    EXPECT_EQ(second->GetValue(), "4142");
    // A paste with a non-hex character reports once and leaves the earlier value unchanged.
    second->PasteText("41 4G");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "粘贴内容不全为十六进制");
    EXPECT_EQ(second->GetValue(), "4142");
}

TEST_F(ValueControlsTest, HexBoxRefuses3FAndKeepsTheOnlyCharacter) {
    auto& header = AddSetting("SCNTCP", "HEXEDITKEYBOARD", "41");
    header.MinimumHex = "00";
    header.MaximumHex = "FF";
    auto& guard = AddSetting("NGRSET", "HEXEDIT", "4");
    auto& other = AddSetting("PRESET", "HEXEDIT", "4");
    ShowPage(HandPage());
    CHexEdit* box = ControlOf<CEdidHexKayboardControl>(header)->Box();
    // A value starting with 3F is refused on leaving: one message, and the box and NewValue are
    // emptied, which differs from the current 41 and so goes into the history.
    box->ChangeValue("3F41");
    KillFocus(box);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "SCNTCP caption 开头不能包含 3F");
    EXPECT_EQ(box->GetValue(), "");
    EXPECT_EQ(header.NewValue, "");
    EXPECT_TRUE(InHistory(header));
    // Only a leading 3F is refused; 413F is committed.
    box->ChangeValue("413F");
    KillFocus(box);
    EXPECT_EQ(header.NewValue, "413F");

    CHexEdit* single = ControlOf<CEdidHexControl>(guard)->Box();
    // NGRSET's box refuses backspace and delete over its only character, while PRESET, holding the
    // same "4", allows it, so the guard depends on the setting and not on the length.
    single->SetSelection(0, 1);
    EXPECT_FALSE(KeyDown(single, WXK_BACK));
    EXPECT_FALSE(KeyDown(single, WXK_DELETE));
    single->ChangeValue("41");
    single->SetSelection(0, 1);
    EXPECT_TRUE(KeyDown(single, WXK_BACK));
    CHexEdit* free = ControlOf<CEdidHexControl>(other)->Box();
    free->SetSelection(0, 1);
    EXPECT_TRUE(KeyDown(free, WXK_BACK));
}

// The shipped records, loaded offline, give PRESET ten bytes with maximum FF and TERSET two bytes
// holding 0D0A.
TEST_F(ValueControlsTest, ShippedHexSettingsTakeRangeAndLengthOffline) {
    LoadOffline();
    ShowPageOf("8.MESSAGE");
    auto* prefix = ControlOf<CEdidHexControl>(Setting("PRESET"));
    ASSERT_TRUE(prefix);
    EXPECT_EQ(prefix->Box()->Limits().lengthBytes, 10);
    EXPECT_EQ(prefix->Box()->Limits().maximum, "FF");
    auto* terminator = ControlOf<CEdidHexKayboardControl>(Setting("TERSET"));
    ASSERT_TRUE(terminator);
    EXPECT_EQ(terminator->Box()->GetValue(), "0D0A");
    EXPECT_EQ(terminator->Box()->Limits().lengthBytes, 2);
}

TEST_F(ValueControlsTest, DateReportsEveryChangeAndShowsTheDayItWasMade) {
    auto& date = AddSetting("MFGDAT", "DATATIME", CDateTimeControl::DateText(wxDateTime::Today()));
    ShowPage(HandPage());
    auto* control = ControlOf<CDateTimeControl>(date);
    ASSERT_TRUE(control && control->Picker());
    // The date control is 20 high and has no help line.
    EXPECT_EQ(control->Height(), 20);
    EXPECT_FALSE(control->HelpLine());
    wxDateTime day(4, wxDateTime::Mar, 2027);
    control->Picker()->SetValue(day);
    // Setting the picker's value raises no event here, so wxEVT_DATE_CHANGED is sent by hand; the
    // new value is written as year-month-day.
    wxDateEvent event(control->Picker(), day, wxEVT_DATE_CHANGED);
    control->Picker()->GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(date.NewValue, "2027-03-04");
    EXPECT_TRUE(InHistory(date));
    control->ShowValue(SettingControl::kNew);
    EXPECT_TRUE(control->Picker()->GetValue().IsSameDate(wxDateTime::Today()));
}

// The shipped CIDSET list has ten rows, each with a label, a command and both the current and
// initial text, with the current text in column 1.
TEST_F(ValueControlsTest, CodeIdentifierEditsMarkTheRecordChanged) {
    LoadOffline();
    CCmdNameXmlInfo& codes = Setting("CIDSET");
    ShowPageOf("8.MESSAGE");
    auto* control = ControlOf<CCodeIDControl>(codes);
    ASSERT_TRUE(control);
    CCodeIDListBox* list = control->List();
    EXPECT_EQ(control->Height(), 200);
    ASSERT_EQ(list->rows.size(), 10u);
    EXPECT_EQ(list->rows[0].label, "Code 128");
    EXPECT_EQ(list->rows[0].command, "128CID");
    EXPECT_EQ(Utf8(list->GetItemText(0, 1)), list->rows[0].current);
    const std::string initial = list->rows[0].initial;

    list->BeginEdit(0);
    ASSERT_TRUE(list->Editor());
    list->Editor()->ChangeValue("xy");
    // EndEdit commits the editor's text to the row and marks the record changed with the text
    // "change".
    list->EndEdit();
    EXPECT_EQ(list->rows[0].current, "xy");
    EXPECT_EQ(Utf8(list->GetItemText(0, 1)), "xy");
    EXPECT_TRUE(InHistory(codes));
    EXPECT_EQ(codes.NewValueText, "change");
    list->BeginEdit(0);
    list->Editor()->ChangeValue(initial);
    // Putting back the initial text removes the record from the history.
    list->EndEdit();
    EXPECT_FALSE(InHistory(codes));

    list->BeginEdit(1);
    list->Editor()->ChangeValue("Q");
    list->EndEdit();
    EXPECT_TRUE(InHistory(codes));
    // Showing the current value resets every row to its initial text and clears the history entry.
    control->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(list->rows[1].current, list->rows[1].initial);
    EXPECT_FALSE(InHistory(codes));
}

} // namespace
} // namespace tovarin::test
