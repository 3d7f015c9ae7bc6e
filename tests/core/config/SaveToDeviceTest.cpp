// Turning edits into command batches: which settings are sent, in which
// order, how they are packed, and what a refusal or a communication change
// does to the state afterwards. The scanner is played in memory.
#include "ConfigTestSupport.h"
#include "config/SaveCfg.h"
#include "support/RegisteredSetting.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tovarin {
namespace {

// One page of settings in the order given; each (name, type, value).
struct Row {
    // A page setting as Load expects it: the value is both the model default and what the fake
    // scanner answers.
    std::string name, type, value;
};

// Each row's value becomes the model's Default for that command.
std::string ModelFile(const std::vector<Row>& rows) {
    std::string text = "<DeviceConfiguration>";
    for (const auto& row : rows)
        text += "<Command><CommandName>" + row.name + "</CommandName><ControlType>" + row.type +
                "</ControlType><Default>" + row.value + "</Default></Command>";
    return text + "</DeviceConfiguration>";
}

// Puts every row on one page "P" in one group "G", in the order given, with the friendly text
// equal to the name. Page order is what LoweredLowerLimitIsSentInPageOrder depends on.
std::string PageFile(const std::vector<Row>& rows) {
    std::string text = "<Pages><Page><Value>P</Value><GroupName><Value>G</Value>";
    for (const auto& row : rows)
        text += "<Command><CommandName>" + row.name + "</CommandName><FriendlyText>" + row.name +
                "</FriendlyText><ControlType>" + row.type + "</ControlType></Command>";
    return text + "</GroupName></Page></Pages>";
}

class SaveToDeviceTest : public ::testing::Test {
protected:
    // The scanner is seeded with the same values so that a read-back after a save matches. A batch
    // pause of 0 keeps saves from waiting between frames.
    void Load(const std::vector<Row>& rows) {
        folder.Write("Config/m.xml", ModelFile(rows));
        folder.Write("Config/pageinfo.xml", PageFile(rows));
        ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
        ASSERT_TRUE(state.LoadPageInfo());
        for (const auto& row : rows)
            test::FakeScanner::Set(scanner.values, row.name, row.value);
        state.SetBatchPause(0);
    }
    // Looks up the registered setting, so edits made here are the ones SaveToDevice sees.
    CCmdNameXmlInfo& Setting(const std::string& name) { return test::RegisteredSetting(name); }

    test::ProgramFolder folder;
    std::unique_ptr<test::FakeScanner> owned = std::make_unique<test::FakeScanner>();
    test::FakeScanner& scanner = *owned;
    CSaveCfg state{std::move(owned)};
};

// CADTOP rises from 10 to 50, above CADBOT's old value of 40. It is therefore held back until
// after GRBENA, and CADBOT100 goes first.
TEST_F(SaveToDeviceTest, RaisedLowerLimitGoesAfterItsUpperPartner) {
    Load({{"CADTOP", "RANGEEDIT", "10"}, {"CADBOT", "RANGEEDIT", "40"}, {"GRBENA", "RADIO", "1"}});
    Setting("CADTOP").SetNewValue("50");
    Setting("CADBOT").SetNewValue("100");
    Setting("GRBENA").SetNewValue("0");
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(),
              (std::vector<std::string>{"CADBOT100", "GRBENA0", "CADTOP50"}));
}

// CADTOP falls to 5, which stays below CADBOT's old 40, so nothing is reordered and both go in
// page order.
TEST_F(SaveToDeviceTest, LoweredLowerLimitIsSentInPageOrder) {
    Load({{"CADTOP", "RANGEEDIT", "30"}, {"CADBOT", "RANGEEDIT", "40"}});
    Setting("CADTOP").SetNewValue("5");
    Setting("CADBOT").SetNewValue("20");
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(), (std::vector<std::string>{"CADTOP5", "CADBOT20"}));
}

// GRBENA is unchanged and is not sent. The edited format is preceded by DFMCAL. Only slots 0 and 2
// produce a DFMSET command. Slot 1 is not sent, nor is the empty slot 3.
TEST_F(SaveToDeviceTest, DataFormatSlotsBecomeCommandsAfterAClear) {
    Load({{"GRBENA", "RADIO", "1"}, {"DFMSET", "DATAFORMAT", ""}});
    Setting("DFMSET").SetNewValue("Data Format 0:199999999900;\r\n"
                                  "Data Format 1:12345678901;\r\n"
                                  "Data Format 2:29999999991234F1;\r\n"
                                  "Data Format 3:;\r\n");
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(),
              (std::vector<std::string>{"DFMCAL", "DFMSET199999999900", "DFMSET29999999991234F1"}));
}

// Thirty 10-character commands at limit 300 split into 13, 13 and 4. At 1024 they all fit in one
// batch. An empty list gives no batches.
TEST_F(SaveToDeviceTest, BatchesStayBelowTheFrameLimit) {
    std::vector<std::string> list(30, "ABCDEF1234");
    auto batches = CSaveCfg::FormBatches(list, 300);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(batches[0].size(), 13u);
    EXPECT_EQ(batches[1].size(), 13u);
    EXPECT_EQ(batches[2].size(), 4u);
    EXPECT_EQ(CSaveCfg::FormBatches(list, 1024).size(), 1u);
    EXPECT_TRUE(CSaveCfg::FormBatches({}, 300).empty());

    // A larger frame limit reported by the scanner makes fewer frames.
    std::vector<Row> rows;
    // Thirty names "C10ENA" to "C39ENA", each sent as a 10-character command such as "C10ENA1111".
    for (int i = 0; i < 30; ++i)
        rows.push_back({"C" + std::to_string(10 + i) + "ENA", "EDIT", "0000"});
    Load(rows);
    for (auto& row : rows)
        Setting(row.name).SetNewValue("1111");
    ASSERT_TRUE(state.SaveToDevice());
    // At the starting buffer size the 30 commands take three frames.
    EXPECT_EQ(scanner.frames.size(), 3u);
    // The values must change again (1111 to 2222), because after the first save 1111 is the loaded
    // value and would not be sent.
    for (auto& row : rows)
        Setting(row.name).SetNewValue("2222");
    scanner.frames.clear();
    state.SetBufferSize(1024);
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.frames.size(), 1u);
}

// A CODEID edit and a FILESELECT edit are not sent either, and a BUTTON row has no value to send.
// After the save the loaded and current values come from the read-back, so AnyChange turns false.
TEST_F(SaveToDeviceTest, OnlyValuesThatDifferFromTheLoadedValueAreSent) {
    Load({{"GRBENA", "RADIO", "1"},
          {"GRBVLL", "COMBOBOX", "2"},
          {"CIDSET", "CODEID", ""},
          {"LOGFIL", "FILESELECT", ""},
          {"AMLTST", "BUTTON", ""}});
    // Equal to the loaded value but not to the current one: not sent.
    Setting("GRBENA").CurrentValue = "0";
    Setting("GRBVLL").SetNewValue("0");
    Setting("CIDSET").SetNewValue("z");
    Setting("LOGFIL").SetNewValue("/tmp/log");
    EXPECT_TRUE(state.AnyChange());
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(), (std::vector<std::string>{"GRBVLL0"}));
    EXPECT_FALSE(state.AnyChange());
    EXPECT_EQ(Setting("GRBVLL").LoadedValue, "0");
    EXPECT_EQ(Setting("GRBVLL").CurrentValue, "0");
    EXPECT_EQ(state.LoadedValues().at("GRBVLL"), "0") << "the values are read back";

    scanner.frames.clear();
    // A second save with nothing different writes no frame and still returns true.
    ASSERT_TRUE(state.SaveToDevice()) << "nothing to send is success";
    EXPECT_TRUE(scanner.frames.empty());
}

// Over an open serial link, a baud rate change is counted as both an interface change and a serial
// change. It is sent after GRBENA, no "@*" read-back follows, and loaded values are not updated,
// leaving a communication change pending.
TEST_F(SaveToDeviceTest, BaudRateOverSerialIsSentLastWithoutReadBack) {
    Load({{"232BAD", "COMBOBOX", "8"}, {"GRBENA", "RADIO", "1"}, {"232PAR", "COMBOBOX", "0"}});
    scanner.serialOpen = scanner.linkOpen = true;
    Setting("232BAD").SetNewValue("3");
    Setting("GRBENA").SetNewValue("0");
    EXPECT_TRUE(state.InterfaceChangePending());
    EXPECT_TRUE(state.SerialChangePending());
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(), (std::vector<std::string>{"GRBENA0", "232BAD3"}));
    EXPECT_TRUE(state.CommChangePending());
    EXPECT_EQ(std::count(scanner.queries.begin(), scanner.queries.end(), "@*"), 0);
    EXPECT_EQ(Setting("GRBENA").LoadedValue, "1") << "no state update after a link change";
}

// The page order is 232BAD, KBWPOR, INTERF, but they are sent after GRBENA as INTERF, KBWPOR,
// 232BAD.
TEST_F(SaveToDeviceTest, CommunicationSettingsComeLastInTheirOwnOrder) {
    Load({{"232BAD", "COMBOBOX", "8"},
          {"KBWPOR", "COMBOBOX", "0"},
          {"INTERF", "COMBOBOX", "1"},
          {"GRBENA", "RADIO", "1"}});
    Setting("232BAD").SetNewValue("3");
    Setting("KBWPOR").SetNewValue("1");
    Setting("INTERF").SetNewValue("0");
    Setting("GRBENA").SetNewValue("0");
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_EQ(scanner.SentCommands(),
              (std::vector<std::string>{"GRBENA0", "INTERF0", "KBWPOR1", "232BAD3"}));
}

// One refused command makes the whole save fail and names it in SendErrors. GRBENA's loaded value
// is not updated. The history keeps its two entries, as many as the edits made.
TEST_F(SaveToDeviceTest, RefusedCommandsFailAndKeepTheHistory) {
    Load({{"GRBENA", "RADIO", "1"}, {"GRBVLL", "COMBOBOX", "2"}});
    scanner.refused.insert("GRBVLL");
    Setting("GRBENA").SetNewValue("0");
    Setting("GRBVLL").SetNewValue("0");
    EXPECT_FALSE(state.SaveToDevice());
    EXPECT_EQ(state.SendErrors(), (std::vector<std::string>{"GRBVLL"}));
    EXPECT_EQ(Setting("GRBENA").LoadedValue, "1");
    EXPECT_EQ(ConfigHistory::Instance().Entries().size(), 2u);
}

// Forty 13-character commands such as "C10ENA1234567" need more than one frame. A write failure
// stops after the first frame, and every command in that frame is listed as an error. A silent
// scanner also stops after one frame.
TEST_F(SaveToDeviceTest, UnwritableFrameAndSilentScannerStopTheSave) {
    std::vector<Row> rows;
    for (int i = 0; i < 40; ++i)
        rows.push_back({"C" + std::to_string(10 + i) + "ENA", "EDIT", "0"});
    Load(rows);
    for (auto& row : rows)
        Setting(row.name).SetNewValue("1234567");
    scanner.writeFails = true;
    EXPECT_FALSE(state.SaveToDevice());
    EXPECT_EQ(scanner.frames.size(), 1u) << "sending stops at the first failed frame";
    EXPECT_EQ(state.SendErrors().size(), scanner.frames[0].size());

    scanner.writeFails = false;
    scanner.silent = true;
    scanner.frames.clear();
    EXPECT_FALSE(state.SaveToDevice());
    EXPECT_EQ(scanner.frames.size(), 1u);
}

// A RADIO# setting is sent as the query "#SCNTRG1", before any batch. If it is refused, no frame
// is written. The edit stays pending, so the next save sends it again and then GRBENA0 in a batch.
TEST_F(SaveToDeviceTest, RefusedRadioCommandStopsBeforeAnyBatch) {
    Load({{"SCNTRG", "RADIO#", "0"}, {"GRBENA", "RADIO", "1"}});
    scanner.refused.insert("SCNTRG");
    Setting("SCNTRG").SetNewValue("1");
    Setting("GRBENA").SetNewValue("0");
    EXPECT_FALSE(state.SaveToDevice());
    EXPECT_TRUE(scanner.frames.empty());
    EXPECT_EQ(state.SendErrors(), (std::vector<std::string>{"SCNTRG"}));

    scanner.refused.clear();
    ASSERT_TRUE(state.SaveToDevice());
    EXPECT_NE(std::find(scanner.queries.begin(), scanner.queries.end(), "#SCNTRG1"),
              scanner.queries.end());
    EXPECT_EQ(scanner.SentCommands(), (std::vector<std::string>{"GRBENA0"}));
}

// The pairs start in order (0 to 100). Making CADTOP equal to CADBOT (100, 100) already fails, so
// the second value must be strictly larger. The message names CADBOT first and is also appended to
// SendErrors.
TEST_F(SaveToDeviceTest, CutAreaPairsMustBeInOrder) {
    Load({{"CADTOP", "RANGEEDIT", "0"},
          {"CADBOT", "RANGEEDIT", "100"},
          {"CADLEF", "RANGEEDIT", "0"},
          {"CADRIG", "RANGEEDIT", "100"}});
    std::string message;
    EXPECT_TRUE(state.CheckCutArea(message));
    Setting("CADTOP").SetNewValue("100");
    EXPECT_FALSE(state.CheckCutArea(message));
    EXPECT_EQ(message, "CADBOT 必须大于 CADTOP");
    EXPECT_EQ(state.SendErrors().back(), message);
    // CADTOP is still 100 here, yet the message is about the left-right pair.
    Setting("CADLEF").SetNewValue("60");
    Setting("CADRIG").SetNewValue("50");
    EXPECT_FALSE(state.CheckCutArea(message));
    EXPECT_EQ(message, "CADRIG 必须大于 CADLEF") << "the left-right pair is checked first";
}

// With nothing loaded and no name, the call succeeds and reports no change. After the loaded
// GRBVLL is set to "0", the first apply moves it into the current and loaded values and reports a
// change. A second apply finds them already equal.
TEST_F(SaveToDeviceTest, ApplyLoadedValuesTellsWhetherANamedSettingChanged) {
    Load({{"GRBENA", "RADIO", "1"}, {"GRBVLL", "COMBOBOX", "2"}});
    bool changed = true;
    EXPECT_TRUE(state.ApplyLoadedValues("", changed)) << "nothing loaded";
    EXPECT_FALSE(changed);
    state.SetLoadedValue("GRBVLL", "0");
    ASSERT_TRUE(state.ApplyLoadedValues("GRBVLL", changed));
    EXPECT_TRUE(changed);
    EXPECT_EQ(Setting("GRBVLL").CurrentValue, "0");
    EXPECT_EQ(Setting("GRBVLL").LoadedValue, "0");
    ASSERT_TRUE(state.ApplyLoadedValues("GRBVLL", changed));
    EXPECT_FALSE(changed);
}

} // namespace
} // namespace tovarin
