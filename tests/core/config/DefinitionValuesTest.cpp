// Value specifications, list expansion, display texts, help lines and the
// history rules of a setting record.
#include "ConfigTestSupport.h"
#include "config/CmdNameXmlInfo.h"
#include "config/ValueLists.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

struct RangeCase {
    std::string text;
    std::string minimum, maximum, list;
    int rangeWithList;
};

TEST(DeviceRange, RangesListsAndBoth) {
    // "1-3|9" expands its range item. Text after "_" becomes the list and sets the flag to 1. A
    // leading minus in "-5-10" gives no bounds. The trailing empty item of "a|b|" is dropped.
    const RangeCase cases[] = {
        {"0-255", "0", "255", "0-255", 0}, {"1-3|9", "1", "9", "1|2|3|9", 0},
        {"0-5_a|b", "0", "5", "a|b", 1},   {"-5-10", "", "", "-5-10", 0},
        {"a|b|", "a", "b", "a|b", 0},      {"", "", "", "", 0},
    };
    for (const auto& c : cases) {
        CDeviceCmdNameXmlInfo entry;
        entry.SetRange(c.text);
        EXPECT_EQ(entry.Minimum, c.minimum) << c.text;
        EXPECT_EQ(entry.Maximum, c.maximum) << c.text;
        EXPECT_EQ(entry.SettingsList, c.list) << c.text;
        EXPECT_EQ(entry.RangeWithList, c.rangeWithList) << c.text;
    }
}

// The two-billion-value range item is kept as written, and an empty text gives no list at all.
TEST(DeviceRange, HugeRangeIsNotExpanded) {
    // A device that reports a range of two billion values must not exhaust
    // memory: such an item stays as it is.
    auto list = ExpandList("0-2147483647|5");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->values, "0-2147483647|5");
    EXPECT_FALSE(ExpandList(""));
}

TEST(DeviceRange, PlainListsAreAnsweredWithoutExpanding) {
    // Whenever the shortcut answers, expanding gives the list back unchanged
    // with the same first and last item; lists it declines are the ones
    // expansion changes (or may change).
    struct Case {
        std::string text;
        bool plain;
    };
    // "a|b|" is declined because expansion drops its trailing empty item, yet empty items inside
    // or at the front, as in "a||b" and "|a", stay plain.
    const Case cases[] = {
        {"0|1|2|3|4", true}, {"7", true},      {"a||b", true},
        {"|a", true},        {"-5|-6", true},  {"0-3", false},
        {"1|2-4", false},    {"5-3|1", false}, {"a|b|", false},
        {"|", false},        {"", false},      {"0:Off|1:On", false},
        {"ID_X(1)", false},  {"-5-10", false}, {"0-2147483647|5", false},
    };
    for (const auto& c : cases) {
        auto bounds = PlainListBounds(c.text);
        EXPECT_EQ(bounds.has_value(), c.plain) << c.text;
        if (!bounds)
            continue;
        auto expanded = ExpandList(c.text);
        ASSERT_TRUE(expanded) << c.text;
        EXPECT_EQ(expanded->values, c.text);
        EXPECT_EQ(expanded->display, c.text);
        EXPECT_EQ(bounds->first, expanded->minimum) << c.text;
        EXPECT_EQ(bounds->last, expanded->maximum) << c.text;
    }
}

TEST(DeviceRange, HexPadding) {
    // Odd-length text gets a 0 before its last digit and trailing spaces are dropped, so "ABC "
    // becomes "AB0C". Even-length text stays as it is.
    EXPECT_EQ(PadHex("FFF"), "FF0F");
    EXPECT_EQ(PadHex("ABC "), "AB0C");
    EXPECT_EQ(PadHex("7F"), "7F");
    EXPECT_EQ(PadHex(""), "");
}

TEST(DeviceRange, DecimalParsing) {
    // Reads a leading integer and ignores the rest. Text with no digits gives 0, and an overflow
    // is clamped to INT32_MAX.
    EXPECT_EQ(ParseDecimal("42"), 42);
    EXPECT_EQ(ParseDecimal("-7x"), -7);
    EXPECT_EQ(ParseDecimal("abc"), 0);
    EXPECT_EQ(ParseDecimal("99999999999"), INT32_MAX);
    EXPECT_TRUE(IsNumber("-12"));
    EXPECT_FALSE(IsNumber("12a"));
    EXPECT_FALSE(IsNumber(""));
}

struct DisplayCase {
    std::string type, list, value, expected;
};

TEST(SettingRecord, DisplayTextOfChoices) {
    const DisplayCase cases[] = {
        {"COMBOBOX", "0:Off|1:On", "1", "On"},
        {"COMBOBOX", "0:Off|1:On", "7", "7"},
        {"RADIO", "0:Off|1:On", "0", "Off"},
        // "0" must not match inside "10:".
        {"COMBOBOX", "10:Ten|0:Zero", "0", "Zero"},
        {"COMBOBOXCUSTOM", "Low:1600|Medium:2700|High:4000", "2700", "Medium"},
        {"COMBOBOXCUSTOM", "Low:1600|Medium:2700", "2000", "2000"},
        {"EDIT", "0:Off|1:On", "1", "1"},
        // Every keyword whose list is value:label shows the label; a group
        // of command buttons and a hex box show the value itself.
        {"RADIO#", "0:Off|1:On", "1", "On"},
        {"RADIOGROUP", "0:Manual|1:Auto", "1", "Auto"},
        {"EDITCOMBOBOX", "0:Off|1:On", "0", "Off"},
        {"BUTTONGROUP", "0:Off|1:On", "1", "1"},
        {"HEXEDIT", "41:A", "41", "41"},
    };
    for (const auto& c : cases) {
        CCmdNameXmlInfo setting;
        setting.ControlType = c.type;
        setting.SettingsList = c.list;
        EXPECT_EQ(setting.DisplayText(c.value), c.expected) << c.type << " " << c.value;
    }
}

TEST(SettingRecord, HelpTextWithDefaultAndRange) {
    CCmdNameXmlInfo setting;
    setting.ControlType = "RANGEEDIT";
    setting.Minimum = 1;
    setting.Maximum = 48;
    setting.DefaultValue = "4";
    // The range part appears only when the first argument is true. An empty default shows a
    // placeholder, and a hex box shows its hex bounds and a length of 10.
    EXPECT_EQ(setting.GetHelpText(true, 0), "Default: 4 Range: 1-48");
    EXPECT_EQ(setting.GetHelpText(false, 0), "Default: 4");
    setting.DefaultValue.clear();
    EXPECT_EQ(setting.GetHelpText(false, 0), "Default: 未设置");

    CCmdNameXmlInfo hex;
    hex.ControlType = "HEXEDIT";
    hex.DefaultValue = "0D";
    hex.MinimumHex = "00";
    hex.MaximumHex = "7F";
    EXPECT_EQ(hex.GetHelpText(true, 10), "Default: 0D 范围: 00-7F 字符长度: 10");
}

TEST(SettingRecord, ParsesListsValueFirstAndLabelFirst) {
    // With false the value comes first. A third field goes to Extra, and a value that is not a
    // number gives Number 0.
    auto items = CCmdNameXmlInfo::ParseSettingsList("0:Off|1:On:extra|x", false);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].ValueText, "1");
    EXPECT_EQ(items[1].Number, 1);
    EXPECT_EQ(items[1].Label, "On");
    EXPECT_EQ(items[1].Extra, "extra");
    EXPECT_EQ(items[2].ValueText, "x");
    EXPECT_EQ(items[2].Number, 0);

    // With true the label comes first. An item without a colon is both its own label and its own
    // value.
    items = CCmdNameXmlInfo::ParseSettingsList("Low:1600|Single", true);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Label, "Low");
    EXPECT_EQ(items[0].ValueText, "1600");
    EXPECT_EQ(items[0].Number, 1600);
    EXPECT_EQ(items[1].Label, "Single");
    EXPECT_EQ(items[1].ValueText, "Single");
}

// The folder member clears the history singleton before and after each test.
class HistoryTest : public ::testing::Test {
protected:
    test::ProgramFolder folder;
    ConfigHistory& history = ConfigHistory::Instance();
};

TEST_F(HistoryTest, ChangingAndChangingBackRemovesTheEntry) {
    auto setting = test::MakeSetting("232BAD", "COMBOBOX", "8");
    int notified = 0;
    // The observer is removed at the end because the lambda holds a reference to notified, which
    // is local to this test.
    int observer = history.AddObserver([&] { ++notified; });
    setting->SetNewValue("3", "9600");
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].text, "3");
    EXPECT_EQ(setting->NewValueText, "9600");
    setting->SetNewValue("5");
    EXPECT_EQ(history.Entries().size(), 1u) << "one entry per setting";
    EXPECT_EQ(history.Entries()[0].text, "5") << "the entry holds the value pending now";
    EXPECT_EQ(setting->NewValueText, "5");
    EXPECT_EQ(notified, 2) << "the second change is told too";
    // Setting the value back to the starting "8" removes the entry, and observers are still told.
    setting->SetNewValue("8");
    EXPECT_TRUE(history.Empty());
    EXPECT_EQ(notified, 3);
    history.RemoveObserver(observer);
}

TEST_F(HistoryTest, RemovingOneRemovesEverySettingOfTheName) {
    auto first = test::MakeSetting("GRBENA", "RADIO", "1");
    auto second = test::MakeSetting("GRBENA", "RADIO", "1");
    first->SetNewValue("0");
    second->SetNewValue("0");
    EXPECT_EQ(history.Entries().size(), 2u);
    // Reverting one record also removes the entry of the other record with the same name.
    first->SetNewValue("1");
    EXPECT_TRUE(history.Empty());
}

TEST_F(HistoryTest, DestroyedSettingsLeaveTheList) {
    auto kept = test::MakeSetting("GRBENA", "RADIO", "1");
    auto dropped = test::MakeSetting("GRBVLL", "COMBOBOX", "1");
    kept->SetNewValue("0");
    dropped->SetNewValue("2");
    ASSERT_EQ(history.Entries().size(), 2u);
    // Destroying a record removes its entry, so the history keeps no pointer to freed memory.
    dropped.reset();
    ASSERT_EQ(history.Entries().size(), 1u);
    EXPECT_EQ(history.Entries()[0].setting, kept.get());
}

TEST_F(HistoryTest, RestoreDefault) {
    auto setting = test::MakeSetting("GRBVLL", "COMBOBOX", "1");
    setting->DefaultValue = "2";
    setting->DefaultText = "High";
    // The default value and its text become the pending value and text, and an entry is added.
    EXPECT_TRUE(setting->RestoreDefault());
    EXPECT_EQ(setting->NewValue, "2");
    EXPECT_EQ(setting->NewValueText, "High");
    EXPECT_TRUE(history.Contains(*setting));

    // Back at the current value: no entry.
    setting->DefaultValue = "1";
    EXPECT_TRUE(setting->RestoreDefault());
    EXPECT_TRUE(history.Empty());

    // A DEFCMD record and an EDIT record with no default cannot be restored. A HEXEDIT record
    // restores the empty text and records the change.
    auto button = test::MakeSetting("UPCDEF", "DEFCMD", "");
    EXPECT_FALSE(button->RestoreDefault());
    auto noDefault = test::MakeSetting("USRNAM", "EDIT", "name");
    noDefault->DefaultValue.clear();
    EXPECT_FALSE(noDefault->RestoreDefault());
    auto prefix = test::MakeSetting("CPRSET", "HEXEDIT", "41");
    prefix->DefaultValue.clear();
    EXPECT_TRUE(prefix->RestoreDefault());
    EXPECT_EQ(prefix->NewValue, "");
    EXPECT_TRUE(history.Contains(*prefix));
}

} // namespace
} // namespace tovarin
