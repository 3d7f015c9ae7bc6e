// Saved configuration files: the exact format written offline and online,
// reading back, the model check, and files that must be refused.
#include "ConfigTestSupport.h"
#include "catalogue/DeviceMnt.h"
#include "config/SaveCfg.h"
#include "support/RegisteredSetting.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace tovarin {
namespace {

// PRESET's default is written with XML escapes and reads as 41&". ORTSET is not a model command.
// It exists only on the pages and through the device registry.
const char* const kModel = R"(<DeviceConfiguration>
 <Command><CommandName>GRBENA</CommandName><ControlType>RADIO</ControlType><SettingsList>0|1</SettingsList><Default>1</Default></Command>
 <Command><CommandName>CIDSET</CommandName><ControlType>CODEID</ControlType><Default/></Command>
 <Command><CommandName>BEPTST</CommandName><ControlType>BUTTON</ControlType><Default/></Command>
 <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType><Default/></Command>
 <Command><CommandName>SCNTMO</CommandName><ControlType>RANGEEDIT</ControlType><Default>3000</Default></Command>
 <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType><Default>41&amp;"</Default></Command>
</DeviceConfiguration>)";

// Page B is listed before page A. GRBENA's list gives display texts ("0:Off"), which
// RoundTripTurnsTheFileIntoPendingEdits expects as "Off".
const char* const kPages = R"(<Pages>
 <Page><Value>B</Value><GroupName><Value>G</Value>
  <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType></Command>
  <Command><CommandName>ORTSET</CommandName><ControlType>RANGEEDIT</ControlType></Command>
 </GroupName></Page>
 <Page><Value>A</Value><GroupName><Value>G</Value>
  <Command><CommandName>GRBENA</CommandName><ControlType>RADIO</ControlType><SettingsList>0:Off|1:On</SettingsList></Command>
  <Command><CommandName>CIDSET</CommandName><ControlType>CODEID</ControlType></Command>
  <Command><CommandName>BEPTST</CommandName><ControlType>BUTTON</ControlType></Command>
  <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType></Command>
 </GroupName></Page>
</Pages>)";

// SetUp writes the model, the pages and the two command tables that CommandTables exercises, then
// loads the model and points the state at the HS200 model.
class SavedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("Config/m.xml", kModel);
        folder.Write("Config/pageinfo.xml", kPages);
        // Pass table nodes, one per kind of Type value: "2" with an empty Cmd, "1", "0" and an
        // empty Type. See CommandTables for what each makes IsPassCommand return.
        folder.Write("Config/PassCmd.xml", R"(<setting>
 <node Type="2" Cmd=""/><node Type="1" Cmd="QRY"/><node Type="0" Cmd="USBVID"/><node Type="" Cmd="GRBVLL"/>
</setting>)");
        // ORTSET is mapped three times. TranslateCommandName("ORTSET") is expected to return
        // "SCNTMO", the first non-empty new name.
        folder.Write("Config/transCmd.xml", R"(<setting>
 <node oldcmd="ORTSET" newcmd=""/><node oldcmd="ORTSET" newcmd="SCNTMO"/><node oldcmd="ORTSET" newcmd="OTHER"/>
</setting>)");
        ASSERT_TRUE(LoadDeviceConfiguration("m.xml"));
        // The model key is the type written to saved files and compared by the model check.
        model.key = "HS200";
        model.lua = "";
        state.SetDevice(&model);
    }
    void LoadPages() { ASSERT_TRUE(state.LoadPageInfo()); }
    CCmdNameXmlInfo& Setting(const std::string& name) { return test::RegisteredSetting(name); }

    test::ProgramFolder folder;
    std::unique_ptr<test::FakeScanner> owned = std::make_unique<test::FakeScanner>();
    test::FakeScanner& scanner = *owned;
    CSaveCfg state{std::move(owned)};
    CDeviceInfo model;
};

// ORTSET gets an empty device value so that it is written. The CODEID and BUTTON settings are left
// out. Page A's settings come before page B's, although B is listed first. PRESET's default is
// escaped back as "41&amp;&quot;". Saving into a folder that does not exist fails.
TEST_F(SavedFileTest, OfflineFileHoldsThePagesSettingsWithTheirEdits) {
    CDeviceCmdNameMntXmlInfo::Instance().SetDeviceValue("ORTSET", "");
    LoadPages();
    Setting("GRBENA").SetNewValue("0");
    auto path = folder.Path() / "saved.xml";
    EXPECT_FALSE(state.SaveFile(folder.Path() / "no-such-folder" / "x.xml"));
    ASSERT_TRUE(state.SaveFile(path));
    EXPECT_EQ(test::ReadFile(path), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<TovarinCfg DeviceType=\"HS200\">\n"
                                    " <Command CommandName=\"GRBENA\" Value=\"0\" />\n"
                                    " <Command CommandName=\"DFMSET\" Value=\"\" />\n"
                                    " <Command CommandName=\"PRESET\" Value=\"41&amp;&quot;\" />\n"
                                    " <Command CommandName=\"ORTSET\" Value=\"\" />\n"
                                    "</TovarinCfg>\n");
    EXPECT_TRUE(scanner.queries.empty()) << "offline nothing is asked of a scanner";
}

// Online, scanner settings that are not on the pages follow them, so KBWDLY comes last. DFMSIN,
// QRYPDN, USBVID and the empty EMPTYV are left out. PRESET keeps its page value and is not
// repeated with the scanner's "41".
TEST_F(SavedFileTest, OnlineFileAddsTheScannersOtherSettings) {
    LoadPages();
    state.SetOnline(true);
    using V = test::FakeScanner::Values;
    scanner.values =
        V{{"GRBENA", "1"}, {"DFMSIN", "0"},  {"QRYPDN", "ZVS-HS200"}, {"USBVID", "2F1E"},
          {"EMPTYV", ""},  {"KBWDLY", "20"}, {"PRESET", "41"}};
    ASSERT_TRUE(state.SaveFile(folder.Path() / "online.xml"));
    std::string text = test::ReadFile(folder.Path() / "online.xml");
    EXPECT_NE(text.find("<Command CommandName=\"KBWDLY\" Value=\"20\" />\n</TovarinCfg>"),
              std::string::npos)
        << text;
    for (const char* left : {"DFMSIN", "QRYPDN", "USBVID", "EMPTYV"})
        EXPECT_EQ(text.find(left), std::string::npos) << left;
    EXPECT_EQ(text.find("PRESET\" Value=\"41\""), std::string::npos)
        << "a page setting is written once, with its own value";
}

// Reverting the edits empties the history, so the two entries after the apply come only from the
// file. GRBENA's "0" also gets its display text "Off" from the page list.
TEST_F(SavedFileTest, RoundTripTurnsTheFileIntoPendingEdits) {
    LoadPages();
    const std::string format = "Data Format 0:199999999900;\r\nData Format 1:;\r\n"
                               "Data Format 2:;\r\nData Format 3:;\r\n";
    Setting("GRBENA").SetNewValue("0");
    Setting("DFMSET").SetNewValue(format);
    ASSERT_TRUE(state.SaveFile(folder.Path() / "saved.xml"));

    Setting("GRBENA").SetNewValue("1");
    Setting("DFMSET").SetNewValue("");
    ASSERT_TRUE(ConfigHistory::Instance().Empty());
    ASSERT_TRUE(state.LoadFile(folder.Path() / "saved.xml", true));
    EXPECT_EQ(state.FileDeviceType(), "HS200");
    ASSERT_TRUE(state.ApplyFileValues());
    EXPECT_EQ(Setting("GRBENA").NewValue, "0");
    EXPECT_EQ(Setting("GRBENA").NewValueText, "Off");
    EXPECT_EQ(Setting("DFMSET").NewValue, format) << "line ends survive the attribute";
    EXPECT_EQ(ConfigHistory::Instance().Entries().size(), 2u);
}

// A DFMSET with an empty value is applied as the four empty slots. Offline the current value stays
// empty, and no history entry is made. Online the current value also becomes the four slots, still
// without a history entry.
TEST_F(SavedFileTest, EmptyDataFormatBecomesTheTemplate) {
    LoadPages();
    const std::string empty =
        "Data Format 0:;\r\nData Format 1:;\r\nData Format 2:;\r\nData Format 3:;\r\n";
    folder.Write(
        "df.xml",
        R"(<TovarinCfg DeviceType="HS200"><Command CommandName="DFMSET" Value=""/></TovarinCfg>)");
    ASSERT_TRUE(state.LoadFile(folder.Path() / "df.xml", true));
    ASSERT_TRUE(state.ApplyFileValues());
    EXPECT_EQ(Setting("DFMSET").NewValue, empty);
    EXPECT_EQ(Setting("DFMSET").CurrentValue, "") << "offline the current value stays empty";
    EXPECT_TRUE(ConfigHistory::Instance().Empty())
        << "an empty current value counts as the template";

    state.SetOnline(true);
    ASSERT_TRUE(state.LoadFile(folder.Path() / "df.xml", true));
    ASSERT_TRUE(state.ApplyFileValues());
    EXPECT_EQ(Setting("DFMSET").CurrentValue, empty);
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
}

// ORTSET is given a device value before the pages load. The file repeats GRBENA, gives PRESET no
// Value, has a Command with no name and a non-Command element. Only the first GRBENA is kept,
// PRESET is read as "", and the last two are skipped.
TEST_F(SavedFileTest, ReadingKeepsTheFirstValueAndTranslatesOldNames) {
    CDeviceCmdNameMntXmlInfo::Instance().SetDeviceValue("ORTSET", "3000");
    LoadPages();
    folder.Write("in.xml", R"(<TovarinCfg DeviceType="HS200">
 <Command CommandName="GRBENA" Value="0"/>
 <Command CommandName="GRBENA" Value="1"/>
 <Command CommandName="SCNTMO" Value="1500"/>
 <Command CommandName="PRESET"/>
 <Command Value="orphan"/>
 <Other CommandName="DFMSET" Value="x"/>
</TovarinCfg>)");
    // Offline the model's definitions tell what is supported.
    ASSERT_TRUE(state.LoadFile(folder.Path() / "in.xml", true));
    EXPECT_EQ(state.FileUnsupportedList(), "");
    // With the device registry cleared, every named Command is unsupported, and the duplicate
    // GRBENA is listed twice.
    CDeviceCmdNameMntXmlInfo::Instance().Clear();
    ASSERT_TRUE(state.LoadFile(folder.Path() / "in.xml", true));
    EXPECT_EQ(state.FileUnsupportedList(), "GRBENA,GRBENA,SCNTMO,PRESET");
    // Online the scanner's list does.
    state.SetOnline(true);
    state.SetDeviceCommandList("GRBENA,PRESET");
    ASSERT_TRUE(state.LoadFile(folder.Path() / "in.xml", true));
    EXPECT_EQ(state.LoadedValues(), (std::map<std::string, std::string>{
                                        {"GRBENA", "0"}, {"SCNTMO", "1500"}, {"PRESET", ""}}));
    // Online, a name missing from the scanner's list is reported as unsupported but still kept in
    // the loaded values.
    EXPECT_EQ(state.FileUnsupportedList(), "SCNTMO");
    state.SetOnline(false);
    // ORTSET gets 1500 from the SCNTMO entry, because ORTSET translates to SCNTMO.
    ASSERT_TRUE(state.ApplyFileValues());
    EXPECT_EQ(Setting("ORTSET").NewValue, "1500") << "found under its newer name";
    EXPECT_EQ(Setting("PRESET").NewValue, "");
}

// Declining the prompt loads nothing, and the question is asked once. With the check off, the file
// loads without asking. Accepting loads GRBENA.
TEST_F(SavedFileTest, ModelCheck) {
    LoadPages();
    folder.Write(
        "other.xml",
        R"(<TovarinCfg DeviceType="PR500"><Command CommandName="GRBENA" Value="0"/></TovarinCfg>)");
    std::vector<std::string> asked;
    state.SetPrompt([&](const std::string& question) {
        asked.push_back(question);
        return false;
    });
    EXPECT_FALSE(state.LoadFile(folder.Path() / "other.xml", true));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], "当前设备名称不匹配,是否强行载入配置文件？");
    EXPECT_TRUE(state.LoadedValues().empty());
    EXPECT_TRUE(state.LoadFile(folder.Path() / "other.xml", false)) << "no check, no question";
    EXPECT_EQ(asked.size(), 1u);
    state.SetPrompt([](const std::string&) { return true; });
    EXPECT_TRUE(state.LoadFile(folder.Path() / "other.xml", true));
    EXPECT_EQ(state.LoadedValues().at("GRBENA"), "0");

    // The maker prefix does not make a mismatch; a match through it makes
    // the file's type the one written next.
    model.key = "ZVS-HS200";
    state.SetDevice(&model);
    EXPECT_TRUE(state.MatchFileModel("HS200"));
    EXPECT_EQ(state.DeviceType(), "HS200");
    model.key = "HS200";
    state.SetDevice(&model);
    EXPECT_TRUE(state.MatchFileModel("ZVS-HS200W"));
    EXPECT_EQ(state.DeviceType(), "ZVS-HS200W");
    state.SetDevice(&model);
    EXPECT_FALSE(state.MatchFileModel("EM30"));
}

// All four files fail LoadFile, and so does a missing file. The condition also lets
// LoadCommandList accept the childless file, but it must refuse the other three.
TEST_F(SavedFileTest, BadFilesAreRefused) {
    LoadPages();
    const std::pair<const char*, const char*> cases[] = {
        {"malformed.xml", "<TovarinCfg><Command"},
        {"root.xml", "<Devices><Command CommandName=\"A\" Value=\"1\"/></Devices>"},
        {"empty.xml", ""},
        {"childless.xml", "<TovarinCfg DeviceType=\"HS200\"></TovarinCfg>"},
    };
    for (const auto& [name, content] : cases) {
        folder.Write(name, content);
        EXPECT_FALSE(state.LoadFile(folder.Path() / name, true)) << name;
        EXPECT_FALSE(state.LoadCommandList(folder.Path() / name) &&
                     std::string(name) != "childless.xml")
            << name;
    }
    EXPECT_FALSE(state.LoadFile(folder.Path() / "missing.xml", true));
}

// A value one character over the limit is dropped with one message naming the setting and the
// file. A value exactly at the limit is kept. The load as a whole still succeeds.
TEST_F(SavedFileTest, OverlongValuesAreRefusedByName) {
    LoadPages();
    std::string longValue(CSaveCfg::kMaxValueLength + 1, 'A');
    std::string okValue(CSaveCfg::kMaxValueLength, 'B');
    folder.Write("long.xml",
                 "<TovarinCfg DeviceType=\"HS200\"><Command CommandName=\"PRESET\" Value=\"" +
                     longValue + "\"/><Command CommandName=\"GRBENA\" Value=\"" + okValue +
                     "\"/></TovarinCfg>");
    ASSERT_TRUE(state.LoadFile(folder.Path() / "long.xml", true));
    EXPECT_EQ(state.LoadedValues().count("PRESET"), 0u);
    EXPECT_EQ(state.LoadedValues().at("GRBENA").size(), CSaveCfg::kMaxValueLength);
    ASSERT_EQ(state.FileMessages().size(), 1u);
    EXPECT_NE(state.FileMessages()[0].find("PRESET"), std::string::npos);
    EXPECT_NE(state.FileMessages()[0].find("long.xml"), std::string::npos);

    // The command list joins name and value and holds only the accepted GRBENA. There is still one
    // message after it.
    ASSERT_TRUE(state.LoadCommandList(folder.Path() / "long.xml"));
    EXPECT_EQ(state.CommandList(), (std::vector<std::string>{"GRBENA" + okValue}));
    EXPECT_EQ(state.FileMessages().size(), 1u);
}

// INTERF and DFMSIN are left out of the list. 232BAD, 232PAR and KBWPOR stay in it, but
// SendCommandList sends only GRBENA0 and GRBVLL1. A silent scanner makes the send fail.
TEST_F(SavedFileTest, CommandListSkipsLinkSettings) {
    folder.Write("list.xml", R"(<TovarinCfg DeviceType="HS200">
 <Command CommandName="INTERF" Value="1"/><Command CommandName="DFMSIN" Value="0"/>
 <Command CommandName="GRBENA" Value="0"/><Command CommandName="232BAD" Value="8"/>
 <Command CommandName="232PAR" Value="0"/><Command CommandName="GRBVLL" Value="1"/>
 <Command CommandName="KBWPOR" Value="0"/>
</TovarinCfg>)");
    ASSERT_TRUE(state.LoadCommandList(folder.Path() / "list.xml"));
    EXPECT_EQ(state.CommandList(),
              (std::vector<std::string>{"GRBENA0", "232BAD8", "232PAR0", "GRBVLL1", "KBWPOR0"}));
    state.SetBatchPause(0);
    ASSERT_TRUE(state.SendCommandList());
    EXPECT_EQ(scanner.SentCommands(), (std::vector<std::string>{"GRBENA0", "GRBVLL1"}));
    scanner.silent = true;
    EXPECT_FALSE(state.SendCommandList());
}

// With an empty first argument any name passes. A "QRY" node passes "QRYPSN", so it matches on the
// start of the name. "USBVID" matches only whole, so "USBVI" does not. The results follow the
// table files as they are at each call. A missing, wrongly rooted, malformed or empty file leaves
// no entries.
TEST_F(SavedFileTest, CommandTables) {
    EXPECT_TRUE(state.IsPassCommand("", "ANYONE"));
    EXPECT_TRUE(state.IsPassCommand("x", "QRYPSN"));
    EXPECT_TRUE(state.IsPassCommand("x", "USBVID"));
    EXPECT_FALSE(state.IsPassCommand("x", "USBVI"));
    EXPECT_FALSE(state.IsPassCommand("x", "GRBVLL")) << "a node without a type does nothing";
    EXPECT_EQ(state.TranslateCommandName("ORTSET"), "SCNTMO");
    EXPECT_EQ(state.TranslateCommandName("GRBENA"), "");
    std::filesystem::remove(folder.Path() / "Config/PassCmd.xml");
    folder.Write("Config/transCmd.xml", "<wrong><node oldcmd=\"ORTSET\" newcmd=\"X\"/></wrong>");
    EXPECT_FALSE(state.IsPassCommand("", "ANYONE"));
    EXPECT_EQ(state.TranslateCommandName("ORTSET"), "");
    folder.Write("Config/PassCmd.xml", "<setting><node Type=\"2\" Cmd=\"\"></setting");
    folder.Write("Config/transCmd.xml", "");
    EXPECT_FALSE(state.IsPassCommand("", "ANYONE")) << "a malformed table is an empty one";
    EXPECT_EQ(state.TranslateCommandName("ORTSET"), "");
}

} // namespace
} // namespace tovarin
