// The data-format list of a "DATAFORMAT" setting on a settings page: values
// loaded into the four slots or the growing list, the symbologies of
// Symbologies.xml, every change composing the value into the record and the
// history, and values that do not parse kept as read.
#include "dataformat/ui/DataFormatControl.h"
#include "../controls/ControlsTestSupport.h"
#include "dataformat/ui/DataFormatControlDlg.h"
#include "dataformat/ui/DataFormatUnitDlg.h"

#include <fstream>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin::test {
namespace {

// Builds a value of four records, slot 0 to 3, each ending in ";\r\n", the layout the tests
// compose and compare against.
std::string Value(const std::string& slot0, const std::string& slot1, const std::string& slot2,
                  const std::string& slot3) {
    return "Data Format 0:" + slot0 + ";\r\nData Format 1:" + slot1 +
           ";\r\nData Format 2:" + slot2 + ";\r\nData Format 3:" + slot3 + ";\r\n";
}

// One row as seen on screen: the selected slot index, symbology label, length and sequence text.
struct RowView {
    int slot;
    std::string symbology, length, sequence;
    bool operator==(const RowView&) const = default;
};

// Lets gtest print rows when the vectors differ.
void PrintTo(const RowView& row, std::ostream* out) {
    *out << "{" << row.slot << ", " << row.symbology << ", " << row.length << ", " << row.sequence
         << "}";
}

class DataFormatControlTest : public ControlsTest {
protected:
    // Writes the symbology table before any page is shown; the value "  8" keeps its padding, as
    // the three-character field does in "36999  80012F10D".
    DataFormatControlTest() {
        std::ofstream(folder / "Config" / "Symbologies.xml")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<setting><Symbologies>"
               "<node name=\"Code 128\" value=\"  8\"/><node name=\"QR Code\" value=\"199\"/>"
               "</Symbologies></setting>\n";
    }

    CDataFormatControlDlg* Show(const std::string& command, const std::string& value) {
        setting = &AddSetting(command, "DATAFORMAT", value);
        ShowPage(HandPage());
        auto* control = ControlOf<CDataFormatControl>(*setting);
        EXPECT_TRUE(control);
        // Returns nullptr when the control is missing, so callers ASSERT on it before use.
        return control ? control->List() : nullptr;
    }
    static std::vector<RowView> Rows(const CDataFormatControlDlg& list) {
        std::vector<RowView> rows;
        for (const CDataFormatUnitDlg* row : list.Rows())
            rows.push_back(
                {row->SlotList()->GetSelection(), Utf8(row->SymbologyList()->GetStringSelection()),
                 Utf8(row->LengthBox()->GetValue()), Utf8(row->SequenceBox()->GetValue())});
        return rows;
    }
    static void Choose(wxChoice* list, int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetInt(index);
        event.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(event);
    }

    CCmdNameXmlInfo* setting = nullptr;
};

TEST_F(DataFormatControlTest, SetFormShowsEachRecordInTheRowOfItsSlot) {
    const std::string value = Value("", "", "069999999999F141", "36999  80012F10D");
    CDataFormatControlDlg* list = Show("DFMSET", value);
    ASSERT_TRUE(list);
    // In set mode each row's slot list holds only its own slot, so every selection reads 0 and the
    // slot shows in the label.
    EXPECT_EQ(list->Mode(), DataFormatMode::Set);
    const std::vector<RowView> expected = {
        {0, "All Symbologies", "9999", ""},
        {0, "All Symbologies", "9999", ""},
        {0, "All Symbologies", "9999", "F141"},
        {0, "Code 128", "12", "F10D"},
    };
    // Empty slots show All Symbologies with length 9999 and no sequence, and "  8" maps to Code
    // 128 with length 0012 shown as 12.
    EXPECT_EQ(Rows(*list), expected);
    for (std::size_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(list->Rows()[slot]->SlotList()->GetCount(), 1u);
    EXPECT_EQ(Utf8(list->Rows()[3]->SlotList()->GetString(0)), "Data Format 3");
    // Showing is not changing.
    EXPECT_EQ(setting->NewValue, value);
    EXPECT_FALSE(InHistory(*setting));
    EXPECT_EQ(Utf8(list->Preview()->GetValue()), value);
    EXPECT_TRUE(list->ProblemLine()->GetLabel().empty());
    Screenshot(frame, "dataformat-list-set.png");
}

TEST_F(DataFormatControlTest, EveryChangeComposesTheValueIntoTheRecordAndTheHistory) {
    const std::string value = Value("", "", "269999999999F141", "");
    CDataFormatControlDlg* list = Show("DFMSET", value);
    ASSERT_TRUE(list);
    CDataFormatUnitDlg* row0 = list->Rows()[0];
    // Giving the empty slot 0 a sequence composes a full record with the default "999" symbology
    // and "9999" length.
    row0->SequenceBox()->SetValue("F10D");
    std::string expected = Value("069999999999F10D", "", "269999999999F141", "");
    EXPECT_EQ(setting->NewValue, expected);
    EXPECT_EQ(Utf8(list->Preview()->GetValue()), expected);
    // The text form drops the space between "Data Format" and the slot digit.
    EXPECT_EQ(setting->NewValueText.find("Data Format "), std::string::npos);
    EXPECT_EQ(setting->NewValueText.substr(0, 13), "Data Format0:");
    EXPECT_TRUE(InHistory(*setting));

    // Index 2 picks QR Code, whose value 199 replaces 999 in the record, and length 12 is written
    // as 0012.
    Choose(row0->SymbologyList(), 2);
    row0->LengthBox()->SetValue("12");
    EXPECT_EQ(setting->NewValue, Value("069991990012F10D", "", "269999999999F141", ""));
    row0->LengthBox()->SetValue("1a2"); // pasted: only the digits stay
    EXPECT_EQ(Utf8(row0->LengthBox()->GetValue()), "12");

    // Back to what the scanner holds: no longer a change.
    row0->SequenceBox()->SetValue("");
    // Emptying the sequence again gives back exactly the current value, so the history entry is
    // dropped.
    EXPECT_EQ(setting->NewValue, value);
    EXPECT_FALSE(InHistory(*setting));
    // Emptying every row gives the four empty records.
    list->Rows()[2]->SequenceBox()->SetValue("");
    // With every row empty the value is the four empty records, which differs from the current
    // value and so stays in the history.
    EXPECT_EQ(setting->NewValue, DataFormatValue::EmptyValue());
    EXPECT_TRUE(InHistory(*setting));
}

// In add mode each '|'-separated entry of a slot gets its own row, with one free row at the end,
// and every slot list offers all four slots.
TEST_F(DataFormatControlTest, AddFormListsEveryEntryAndKeepsARowFree) {
    const std::string value = Value("", "169999999999F141|16999  80012F10D", "", "");
    CDataFormatControlDlg* list = Show("DFMADD", value);
    ASSERT_TRUE(list);
    const std::vector<RowView> expected = {
        {1, "All Symbologies", "9999", "F141"},
        {1, "Code 128", "12", "F10D"},
        {0, "All Symbologies", "9999", ""},
    };
    EXPECT_EQ(Rows(*list), expected);
    EXPECT_EQ(list->Rows()[0]->SlotList()->GetCount(), 4u);
    EXPECT_EQ(list->ComposeValue(), value);
    EXPECT_FALSE(InHistory(*setting));

    // The free row takes a new data format for slot 3, and another row is
    // left free.
    CDataFormatUnitDlg* free = list->Rows()[2];
    // Filling the free row adds a new free row, giving four rows.
    Choose(free->SlotList(), 3);
    free->SequenceBox()->SetValue("B4");
    EXPECT_EQ(list->Rows().size(), 4u);
    EXPECT_EQ(setting->NewValue,
              Value("", "169999999999F141|16999  80012F10D", "", "369999999999B4"));
    // Moving the first entry to slot 0.
    Choose(list->Rows()[0]->SlotList(), 0);
    EXPECT_EQ(setting->NewValue,
              Value("069999999999F141", "16999  80012F10D", "", "369999999999B4"));
    EXPECT_TRUE(InHistory(*setting));
    Screenshot(frame, "dataformat-list-add.png");
}

TEST_F(DataFormatControlTest, UnknownSymbologyIsShownAsAllSymbologiesAndWrittenSo) {
    // "ABC" is not in the table, so the row shows All Symbologies and any later compose writes 999
    // in its place.
    CDataFormatControlDlg* list = Show("DFMSET", Value("06999ABC0005F141", "", "", ""));
    ASSERT_TRUE(list);
    EXPECT_EQ(Utf8(list->Rows()[0]->SymbologyList()->GetStringSelection()), "All Symbologies");
    list->Rows()[0]->LengthBox()->SetValue("6");
    // Length 6 is written as 0006.
    EXPECT_EQ(setting->NewValue, Value("069999990006F141", "", "", ""));
}

// The slot 1 entry fails at character 15, the first Z, and the slot 7 record lies beyond the four
// slots; both are named in the problem line.
TEST_F(DataFormatControlTest, ValueThatDoesNotParseIsShownRawAndKeptUntilEdited) {
    const std::string bad = "169999999999F1ZZ";
    const std::string value =
        Value("069999999999F141", bad, "", "") + "Data Format 7:769999999999F141;\r\n";
    CDataFormatControlDlg* list = Show("DFMSET", value);
    ASSERT_TRUE(list);
    EXPECT_EQ(Utf8(list->Rows()[1]->SequenceBox()->GetValue()), bad);
    const std::string problems = Utf8(list->ProblemLine()->GetLabel());
    EXPECT_NE(problems.find("Data Format 1, character 15"), std::string::npos) << problems;
    EXPECT_NE(problems.find("Data Format 7"), std::string::npos) << problems;

    // Another row's change writes the raw entry and the extra record back
    // as they were read.
    list->Rows()[0]->SequenceBox()->SetValue("F100");
    EXPECT_EQ(setting->NewValue,
              Value("069999999999F100", bad, "", "") + "Data Format 7:769999999999F141;\r\n");
    // Editing the row itself replaces the raw text.
    list->Rows()[1]->SequenceBox()->SetValue("F10D");
    EXPECT_EQ(setting->NewValue, Value("069999999999F100", "169999999999F10D", "", "") +
                                     "Data Format 7:769999999999F141;\r\n");
    EXPECT_EQ(Utf8(list->ProblemLine()->GetLabel()).find("Data Format 1"), std::string::npos);

    // A sequence the user types wrong is named with its slot and place.
    list->Rows()[2]->SequenceBox()->SetValue("F1");
    EXPECT_NE(Utf8(list->ProblemLine()->GetLabel()).find("Data Format 2, character 15"),
              std::string::npos)
        << Utf8(list->ProblemLine()->GetLabel());
}

TEST_F(DataFormatControlTest, ShowValueLoadsTheRowsOfTheChosenValue) {
    CDataFormatControlDlg* list = Show("DFMSET", Value("069999999999F141", "", "", ""));
    ASSERT_TRUE(list);
    setting->DefaultValue = Value("", "", "", "369999999999F10D");
    // ShowValue reloads every row from the chosen value, so the default's slot 3 sequence appears
    // and slot 0 empties; showing current brings back F141.
    setting->Control->ShowValue(SettingControl::kDefault);
    EXPECT_EQ(Utf8(list->Rows()[0]->SequenceBox()->GetValue()), "");
    EXPECT_EQ(Utf8(list->Rows()[3]->SequenceBox()->GetValue()), "F10D");
    setting->Control->ShowValue(SettingControl::kCurrent);
    EXPECT_EQ(Utf8(list->Rows()[0]->SequenceBox()->GetValue()), "F141");
    EXPECT_EQ(Utf8(list->Rows()[3]->SequenceBox()->GetValue()), "");
}

} // namespace
} // namespace tovarin::test
