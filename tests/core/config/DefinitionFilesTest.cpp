// Loading the model file, pageinfo.xml and maincfg.xml: the merge, the tab
// tree, and bad files that must leave the earlier content in place.
#include "ConfigTestSupport.h"
#include "base/LanguageTable.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"
#include "config/ValueLists.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// Eight Command elements describe seven names: 232BAD is defined twice with different defaults.
// DLPSET and DFMSET have types whose defaults the offline tests expect to come out empty.
const char* const kModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceConfiguration>
 <Command><CommandName>232BAD</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList>0-3|8</SettingsList><Default>8</Default></Command>
 <Command><CommandName>232BAD</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList>0|1</SettingsList><Default>1</Default></Command>
 <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType>
  <Minimum>0</Minimum><Maximum>FFF</Maximum><Default>41</Default><CmdGetLen>10</CmdGetLen></Command>
 <Command><CommandName>ORTSET</CommandName><ControlType>RANGEEDIT</ControlType>
  <SettingsList>0-3600</SettingsList><Minimum>0</Minimum><Maximum>3600</Maximum><Default>3000</Default></Command>
 <Command><CommandName>MFGDAT</CommandName><ControlType>DATATIME</ControlType><Default>2020-01-01</Default></Command>
 <Command><CommandName>DLPSET</CommandName><ControlType>LICENSECODE</ControlType><Default>abc</Default></Command>
 <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType><Default>x</Default></Command>
 <Command><CommandName>GRBFRQ</CommandName><ControlType>COMBOBOXCUSTOM</ControlType>
  <SettingsList>20-22</SettingsList><Minimum>20</Minimum><Maximum>20000</Maximum><Default>21</Default></Command>
</DeviceConfiguration>
)";

const char* const kPages = R"(<?xml version="1.0" encoding="UTF-8"?>
<Pages>
 <Page><Value>B.SERIAL</Value>
  <GroupName><Value>Serial</Value>
   <Command><CommandName>232BAD</CommandName><FriendlyText>Baud rate</FriendlyText><ControlType>COMBOBOX</ControlType>
    <SettingsList>0:1200|1:2400|2:4800|3:9600|8:115200</SettingsList></Command>
   <Command><CommandName>NOTHERE</CommandName><ControlType>EDIT</ControlType></Command>
   <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType><CmdGetLen>PRELEN*</CmdGetLen></Command>
  </GroupName>
  <GroupName><Value>Empty</Value></GroupName>
 </Page>
 <Page><Value>A.MISC</Value>
  <GroupName><Value>Misc</Value>
   <Command><CommandName>ORTSET</CommandName><ControlType>RANGEEDIT</ControlType></Command>
   <Command><CommandName>MFGDAT</CommandName><ControlType>DATATIME</ControlType></Command>
   <Command><CommandName>DLPSET</CommandName><ControlType>LICENSECODE</ControlType></Command>
   <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType></Command>
   <Command><CommandName>GRBFRQ</CommandName><ControlType>COMBOBOXCUSTOM</ControlType>
    <SettingsList>Low:20|High:22</SettingsList></Command>
  </GroupName>
 </Page>
 <Page><Value>A.MISC</Value><GroupName><Value>Duplicate</Value></GroupName></Page>
 <Page><Value>C.NONE</Value>
  <GroupName><Value>Unsupported only</Value>
   <Command><CommandName>NOTHERE</CommandName><ControlType>EDIT</ControlType></Command>
  </GroupName>
 </Page>
</Pages>
)";

// Members are built in the order they are declared, so folder deletes the old registries before
// pages and commands bind to new ones through Instance().
class DefinitionFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder.Write("Config/model.xml", kModel);
        folder.Write("Config/pageinfo.xml", kPages);
    }
    // The && stops after a failed model load, so the page file is never merged without the model's
    // commands.
    bool LoadOffline() { return LoadDeviceConfiguration("model.xml") && state.LoadPageInfo(); }
    test::ProgramFolder folder;
    // This scanner is never put online, so the page loads of this fixture take their lengths from
    // the model file.
    CSaveCfg state{std::make_unique<test::FakeScanner>()};
    CPageMntXmlInfo& pages = CPageMntXmlInfo::Instance();
    CDeviceCmdNameMntXmlInfo& commands = CDeviceCmdNameMntXmlInfo::Instance();
};

// The second 232BAD, whose default is 1, is ignored: the default stays 8 and only seven entries
// exist.
TEST_F(DefinitionFilesTest, ModelFileKeepsTheFirstCommandOfAName) {
    ASSERT_TRUE(LoadDeviceConfiguration("model.xml"));
    CDeviceCmdNameXmlInfo* baud = commands.FindDeviceCommand("232BAD");
    ASSERT_TRUE(baud);
    EXPECT_EQ(baud->Default, "8");
    EXPECT_EQ(baud->Value, "8") << "the value starts as the default";
    EXPECT_EQ(commands.Size(), 7u);
}

TEST_F(DefinitionFilesTest, RegistryEntriesStayPutAndFindableAsItGrows) {
    // A scanner may report far more commands than a model file holds: the
    // registry grows past its first blocks and its index past its first size.
    ASSERT_TRUE(LoadDeviceConfiguration("model.xml"));
    CDeviceCmdNameXmlInfo* baud = commands.FindDeviceCommand("232BAD");
    ASSERT_TRUE(baud);
    // A thousand new names make the registry grow well past the seven entries the model file gave
    // it.
    for (int i = 0; i < 1000; ++i)
        commands.SetDeviceValue("X" + std::to_string(i), std::to_string(i));
    commands.SetDeviceValue("232BAD", "3");
    EXPECT_EQ(commands.Size(), 1007u) << "a known name adds no entry";
    // The pointer taken before the registry grew must still be the entry the lookup finds.
    EXPECT_EQ(commands.FindDeviceCommand("232BAD"), baud) << "entries keep their addresses";
    EXPECT_EQ(baud->Value, "3");
    for (int i = 0; i < 1000; ++i) {
        CDeviceCmdNameXmlInfo* entry = commands.FindDeviceCommand("X" + std::to_string(i));
        ASSERT_TRUE(entry) << i;
        EXPECT_EQ(entry->CommandName, "X" + std::to_string(i));
        EXPECT_EQ(entry->Value, std::to_string(i));
    }
    EXPECT_FALSE(commands.FindDeviceCommand("X1000"));
    EXPECT_FALSE(commands.FindDeviceCommand("x1")) << "names are compared exactly";
    std::vector<std::string> order;
    commands.ForEachCommand(
        [&](CDeviceCmdNameXmlInfo& entry) { order.push_back(entry.CommandName); });
    ASSERT_EQ(order.size(), 1007u);
    // X0 is at index 7 because the model's seven commands come first.
    EXPECT_EQ(order[7], "X0") << "entries are visited in the order they were added";
    // Reading the file again starts from its commands alone.
    ASSERT_TRUE(LoadDeviceConfiguration("model.xml"));
    EXPECT_EQ(commands.Size(), 7u);
    EXPECT_FALSE(commands.FindDeviceCommand("X0"));
}

TEST_F(DefinitionFilesTest, OfflineMerge) {
    ASSERT_TRUE(LoadOffline()) << pages.LastError();
    // Four Page elements give three pages, because the second A.MISC is not registered again.
    ASSERT_EQ(pages.Pages().size(), 3u) << "every page is registered, a duplicate key once";
    CPageXmlInfo* serial = pages.FindPage("B.SERIAL");
    ASSERT_TRUE(serial);
    ASSERT_EQ(serial->groups.size(), 2u) << "an empty group stays";
    // NOTHERE has no model command and is left out, which keeps 232BAD and PRESET.
    ASSERT_EQ(serial->groups[0]->settings.size(), 2u) << "unsupported commands are left out";

    CCmdNameXmlInfo* baud = pages.FindSetting("232bad");
    ASSERT_TRUE(baud) << "settings are found ignoring case";
    // The model's "0-3|8" expands to "0|1|2|3|8", with bounds 0 and 8. DefaultText is the page
    // label of the default 8, which is "115200".
    EXPECT_EQ(baud->DeviceSettingsList, "0|1|2|3|8");
    EXPECT_EQ(baud->Minimum, 0);
    EXPECT_EQ(baud->Maximum, 8);
    EXPECT_EQ(baud->DefaultText, "115200");
    EXPECT_EQ(baud->Page, serial);
    EXPECT_EQ(baud->NewValue, "8");
    EXPECT_EQ(baud->LoadedValue, "8");

    CCmdNameXmlInfo* prefix = pages.FindSetting("PRESET");
    // The model maximum "FFF" is odd in length, so a 0 goes before its last digit, giving "FF0F".
    EXPECT_EQ(prefix->MaximumHex, "FF0F");
    EXPECT_EQ(prefix->MinimumHex, "00");
    EXPECT_EQ(prefix->CmdGetLen, "10") << "offline the model file gives the length";

    // Offline, a DATATIME setting starts at today's date, while DLPSET and DFMSET end up empty
    // even though the model file gives them defaults.
    EXPECT_EQ(pages.FindSetting("MFGDAT")->NewValue, TodayText());
    EXPECT_EQ(pages.FindSetting("DLPSET")->DefaultValue, "");
    EXPECT_EQ(pages.FindSetting("DFMSET")->NewValue, "");
    CCmdNameXmlInfo* tone = pages.FindSetting("GRBFRQ");
    // The model's "20-22" expands to three values, while the maximum 20000 comes from the model's
    // Maximum element.
    EXPECT_EQ(tone->DeviceSettingsList, "20|21|22");
    EXPECT_EQ(tone->Maximum, 20000) << "a custom list keeps its bounds";
    EXPECT_EQ(tone->DefaultText, "21") << "a value that is not listed shows itself";
    EXPECT_EQ(pages.FindPage("C.NONE")->HasSettings(), false);
}

// Each list points to a language key: one key is translated, one is missing from the table and one
// has an empty text.
TEST_F(DefinitionFilesTest, ChoiceListsAreTranslatedByTheirKey) {
    folder.Write("Config/language.xml",
                 R"(<language><property name="en" file="en.xml">English</property></language>)");
    folder.Write("Config/en.xml", R"(<language>
 <property name="ID_LIST_BAUD">0:1200 baud|8:115200 baud</property>
 <property name="ID_LIST_EMPTY"></property>
</language>)");
    folder.Write("Config/pageinfo.xml", R"(<Pages><Page><Value>P</Value><GroupName><Value>G</Value>
 <Command><CommandName>232BAD</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList langID="ID_LIST_BAUD">0:1200|8:115200</SettingsList></Command>
 <Command><CommandName>GRBFRQ</CommandName><ControlType>COMBOBOX</ControlType>
  <SettingsList langID="ID_LIST_MISSING">20:Low|22:High</SettingsList></Command>
 <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType>
  <SettingsList langID="ID_LIST_EMPTY">kept</SettingsList></Command>
</GroupName></Page></Pages>)");
    LanguageTable table(folder.Path() / "Config", folder.Path() / "Doc");
    ASSERT_TRUE(table.LoadIndex() && table.LoadLanguage("en"));
    // The table is current only during the load and is cleared before any assertion can fail, so
    // no pointer to this local table outlives the test.
    LanguageTable::SetCurrent(&table);
    const bool loaded = LoadOffline();
    LanguageTable::SetCurrent(nullptr);
    ASSERT_TRUE(loaded) << pages.LastError();
    CCmdNameXmlInfo* baud = pages.FindSetting("232BAD");
    ASSERT_TRUE(baud);
    EXPECT_EQ(baud->SettingsList, "0:1200 baud|8:115200 baud");
    EXPECT_EQ(baud->DefaultText, "115200 baud") << "the default shows its translated label";
    ASSERT_TRUE(pages.FindSetting("GRBFRQ") && pages.FindSetting("PRESET"));
    EXPECT_EQ(pages.FindSetting("GRBFRQ")->SettingsList, "20:Low|22:High")
        << "a key the table lacks keeps the file's list";
    EXPECT_EQ(pages.FindSetting("PRESET")->SettingsList, "kept")
        << "an empty text is no translation";
}

TEST_F(DefinitionFilesTest, OnlineMergeQueriesLengthsAndRanges) {
    auto scanner = std::make_unique<test::FakeScanner>();
    // The reference is taken before the pointer moves into CSaveCfg, so the test can still
    // configure the device.
    test::FakeScanner& device = *scanner;
    CSaveCfg online(std::move(scanner));
    online.SetOnline(true);
    // The page's length text "PRELEN*" is answered from the PRELEN value and cached under the page
    // text itself.
    test::FakeScanner::Set(device.values, "PRELEN", "12");
    test::FakeScanner::Set(device.values, "ORTSET", "2500");
    test::FakeScanner::Set(device.defaults, "ORTSET", "3000");
    commands.SetDeviceValue("232BAD", "3");
    commands.SetDeviceValue("PRESET", "41");
    // An empty value together with a range makes the merge read the setting from the device, so
    // its default 3000 comes from the device defaults.
    commands.SetDeviceValue("ORTSET", "");
    commands.SetDeviceRange("ORTSET", "0-3600");
    ASSERT_TRUE(online.LoadPageInfo());
    EXPECT_EQ(pages.FindSetting("PRESET")->CmdGetLen, "PRELEN*");
    const std::string* cached = CCmdGetRangeLenMnt::Instance().Cached("PRELEN*");
    ASSERT_TRUE(cached);
    EXPECT_EQ(*cached, "12");
    CCmdNameXmlInfo* timeout = pages.FindSetting("ORTSET");
    ASSERT_TRUE(timeout);
    EXPECT_EQ(timeout->DefaultValue, "3000");
    EXPECT_EQ(timeout->Maximum, 3600);
    EXPECT_TRUE(online.ReadErrors().empty());

    // A range setting whose value cannot be read: it and every later
    // command of the file are left out.
    device.refused.insert("ORTSET");
    commands.SetDeviceValue("ORTSET", "");
    commands.SetDeviceDefault("ORTSET", "");
    commands.SetDeviceValue("MFGDAT", "");
    ASSERT_TRUE(online.LoadPageInfo());
    EXPECT_EQ(online.ReadErrors(), (std::vector<std::string>{"ORTSET"}));
    EXPECT_TRUE(pages.FindSetting("232BAD"));
    EXPECT_FALSE(pages.FindSetting("ORTSET"));
    EXPECT_FALSE(pages.FindSetting("MFGDAT"));

    // A new merge starts afresh.
    device.refused.clear();
    // Once nothing is refused, a reload clears the read errors and MFGDAT returns.
    ASSERT_TRUE(online.LoadPageInfo());
    EXPECT_TRUE(online.ReadErrors().empty());
    EXPECT_TRUE(pages.FindSetting("MFGDAT"));
}

// The case named "missing" is the one whose file is not written, so its content is never used.
struct BadFileCase {
    std::string name;
    std::string content; // empty name means the file is missing
};

// The malformed text opens the root and a Command element but never closes the root.
std::vector<BadFileCase> BadFiles(const std::string& goodRoot) {
    return {
        {"missing", ""},
        {"malformed", "<" + goodRoot + "><Command></" + goodRoot},
        {"wrong root", "<Other><Command/></Other>"},
        {"empty", " "},
    };
}

// A good model, page file and tab tree are loaded first, and each bad file after that must fail
// while leaving all three as they were.
TEST_F(DefinitionFilesTest, BadFilesKeepTheEarlierContent) {
    ASSERT_TRUE(LoadOffline());
    CTabNodeXmlInfo root;
    folder.Write("Config/maincfg.xml",
                 "<MainCfg><TabNode name='t'><Page name='B.SERIAL'/></TabNode></MainCfg>");
    ASSERT_TRUE(LoadMainCfg(root));
    ASSERT_EQ(root.children.size(), 1u);

    for (const auto& bad : BadFiles("DeviceConfiguration")) {
        // The file is removed before each case so that "missing" stays missing after an earlier
        // case wrote it.
        std::filesystem::remove(folder.Path() / "Config/model2.xml");
        if (bad.name != "missing")
            folder.Write("Config/model2.xml", bad.content);
        EXPECT_FALSE(LoadDeviceConfiguration("model2.xml")) << bad.name;
        // The error message must name the file that failed.
        EXPECT_NE(commands.LastError().find("model2.xml"), std::string::npos) << bad.name;
        EXPECT_TRUE(commands.FindDeviceCommand("232BAD")) << bad.name;
    }
    for (const auto& bad : BadFiles("Pages")) {
        std::filesystem::remove(folder.Path() / "Config/pageinfo.xml");
        if (bad.name != "missing")
            folder.Write("Config/pageinfo.xml", bad.content);
        EXPECT_FALSE(state.LoadPageInfo()) << bad.name;
        EXPECT_TRUE(pages.FindSetting("232BAD")) << bad.name;
    }
    std::vector<BadFileCase> mainCfg = BadFiles("MainCfg");
    // A tree with no tabs at all also counts as a failed load.
    mainCfg.push_back({"no children", "<MainCfg></MainCfg>"});
    for (const auto& bad : mainCfg) {
        std::filesystem::remove(folder.Path() / "Config/maincfg.xml");
        if (bad.name != "missing")
            folder.Write("Config/maincfg.xml", bad.content);
        EXPECT_FALSE(LoadMainCfg(root)) << bad.name;
        EXPECT_EQ(root.children.size(), 1u) << bad.name;
    }
}

TEST_F(DefinitionFilesTest, TabTree) {
    ASSERT_TRUE(LoadOffline());
    folder.Write("Images/a.png", "icon bytes");
    // The root property gives top-level tabs a height of 36, and Comm's own property gives its
    // children 40. Comm loses "Nothing supported" and "Missing" and keeps two children. "Dropped"
    // is removed because its page C.NONE has no settings, and "Leaf over children" keeps its page.
    // Comm's missing langID leaves its caption as the name.
    folder.Write("Config/maincfg.xml", R"(<MainCfg>
 <property height="36"/>
 <TabNode name="Comm" langID="ID_NOT_THERE" key="COMM" icon="a.png">
  <property height="40"/>
  <TabNode name="Serial" key="S"><Page name="B.SERIAL"/></TabNode>
  <TabNode name="Misc" key="M"><Page name="A.MISC"/></TabNode>
  <TabNode name="Nothing supported" key="N"><Page name="C.NONE"/></TabNode>
  <TabNode name="Missing" key="X"><Page name="NO.PAGE"/></TabNode>
 </TabNode>
 <TabNode name="Dropped" key="D">
  <TabNode name="Child" key="C"><Page name="A.MISC"/></TabNode>
  <Page name="C.NONE"/>
 </TabNode>
 <TabNode name="Leaf over children" key="L">
  <TabNode name="Child" key="C2"><Page name="A.MISC"/></TabNode>
  <Page name="B.SERIAL"/>
 </TabNode>
</MainCfg>)");
    CTabNodeXmlInfo root;
    ASSERT_TRUE(LoadMainCfg(root)) << root.LastError();
    EXPECT_EQ(root.height, 36);
    ASSERT_EQ(root.children.size(), 2u) << "a tab with an empty page is dropped with its children";
    CTabNodeXmlInfo& comm = *root.children[0];
    EXPECT_EQ(comm.height, 36);
    EXPECT_EQ(comm.Caption(), "Comm");
    EXPECT_EQ(comm.parent, nullptr);
    // No selected icon is given, so iconsPath falls back to iconPath and both load the same bytes.
    EXPECT_EQ(comm.iconPath, (folder.Path() / "Images/a.png").string());
    EXPECT_EQ(comm.iconsPath, comm.iconPath) << "the selected icon falls back to the icon";
    EXPECT_EQ(comm.icon.bytes, "icon bytes");
    EXPECT_EQ(comm.icons.bytes, "icon bytes");
    EXPECT_TRUE(root.children[1]->icon.Empty() && root.children[1]->icons.Empty());
    ASSERT_EQ(comm.children.size(), 2u);
    EXPECT_EQ(comm.children[0]->height, 40);
    EXPECT_EQ(comm.children[0]->parent, &comm);
    ASSERT_TRUE(comm.children[1]->page);
    EXPECT_EQ(comm.children[1]->page->page, pages.FindPage("A.MISC"));
    CTabNodeXmlInfo& leaf = *root.children[1];
    EXPECT_TRUE(leaf.page);
    EXPECT_TRUE(leaf.children.empty()) << "a valid page discards the children read before it";
}

// 100000 nested tabs must load without deep recursion. The result has two top-level tabs, the
// first of them "ok".
TEST_F(DefinitionFilesTest, EndlesslyNestedTabsDoNotExhaustTheStack) {
    ASSERT_TRUE(LoadOffline());
    std::string text = "<MainCfg><TabNode name='ok'><Page name='B.SERIAL'/></TabNode>";
    for (int i = 0; i < 100000; ++i)
        text += "<TabNode name='deep'>";
    for (int i = 0; i < 100000; ++i)
        text += "</TabNode>";
    folder.Write("Config/maincfg.xml", text + "</MainCfg>");
    CTabNodeXmlInfo root;
    ASSERT_TRUE(LoadMainCfg(root));
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0]->Caption(), "ok");
}

// DLPSET and DFMSET have no default offline, so they are counted, and their names are joined by
// "\r" in page order.
TEST_F(DefinitionFilesTest, RestoreDefaultsCountsWhatCannotBeRestored) {
    ASSERT_TRUE(LoadOffline());
    pages.FindSetting("232BAD")->SetNewValue("3");
    pages.RestoreDefaults();
    EXPECT_EQ(pages.FindSetting("232BAD")->NewValue, "8");
    // DLPSET and DFMSET have no default offline.
    EXPECT_EQ(pages.failedCount, 2);
    EXPECT_EQ(pages.failedNames, "DLPSET\rDFMSET");
}

} // namespace
} // namespace tovarin
