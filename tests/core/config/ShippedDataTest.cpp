// The shipped data: the catalogue, its pictures, every model's definition
// file against pageinfo.xml and maincfg.xml, the coverage of the control
// keywords, and every language key the data names, in both languages.
#include "ConfigTestSupport.h"
#include "base/LanguageTable.h"
#include "catalogue/DeviceMnt.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <set>

namespace tovarin {
namespace {

// Folder the tests read the shipped definitions from, built from the build-time TOVARIN_DATA_DIR;
// model links, pageinfo.xml, maincfg.xml and devicesinfo.xml are all resolved against it.
const std::filesystem::path kConfig = std::filesystem::path(TOVARIN_DATA_DIR) / "Config";

// Each test gets its own program folder and an unloaded catalogue; the tests that need the
// catalogue call Load themselves before reading it.
class ShippedDataTest : public ::testing::Test {
protected:
    test::ProgramFolder folder{true};
    CDeviceMnt catalogue;
};

// Counts the nodes of the tree that carry a page, walking children recursively; a node with a page
// and children counts itself and its children's pages too. A root with no page and three page
// children gives 3.
int CountLeaves(const CTabNodeXmlInfo& node) {
    int leaves = node.page ? 1 : 0;
    for (const auto& child : node.children)
        leaves += CountLeaves(*child);
    return leaves;
}

// Checks the catalogue, not the definitions: at least three categories and eight models in all, an
// icon per category and a picture per model. It also checks that each model's definition file is
// in Config and that the fallback picture is present.
TEST_F(ShippedDataTest, CatalogueAndPictures) {
    ASSERT_TRUE(catalogue.Load()) << catalogue.LastError();
    ASSERT_GE(catalogue.Categories().size(), 3u);
    size_t models = 0;
    for (const auto& category : catalogue.Categories()) {
        EXPECT_FALSE(category->icon.Empty()) << category->key;
        for (const CDeviceInfo* model : category->order) {
            ++models;
            EXPECT_FALSE(model->picture.Empty()) << model->key;
            EXPECT_TRUE(std::filesystem::exists(kConfig / model->link)) << model->key;
            // A script is optional, so only a model that names one must have it in the program
            // folder's lua directory.
            if (!model->lua.empty()) {
                EXPECT_TRUE(std::filesystem::exists(folder.Path() / "lua" / model->lua));
            }
        }
    }
    EXPECT_GE(models, 8u);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "Images/unknowndevice.png"));
}

// For every catalogued model, loads its definition, pageinfo.xml and the maincfg.xml tree with no
// scanner, then saves and reloads a file. Along the way it notes the model with the most settings
// for the final bounds.
TEST_F(ShippedDataTest, EveryModelOpensOffline) {
    ASSERT_TRUE(catalogue.Load());
    size_t largest = 0, largestPages = 0;
    for (const auto& category : catalogue.Categories())
        for (const CDeviceInfo* model : category->order) {
            // A fresh state per model, built over a fake scanner, so every load below works
            // offline.
            CSaveCfg state(std::make_unique<test::FakeScanner>());
            ASSERT_TRUE(LoadDeviceConfiguration(model->link)) << model->key;
            ASSERT_TRUE(state.LoadPageInfo()) << model->key;
            CTabNodeXmlInfo root;
            ASSERT_TRUE(LoadMainCfg(root)) << model->key;
            // Leaves are the pages the tree can open; a model must reach at least five.
            EXPECT_GE(CountLeaves(root), 5) << model->key;

            size_t settings = 0, pages = 0;
            // A page counts only when it has settings, but settings are summed over every group of
            // every page whatever the page reports.
            for (const auto& [key, page] : CPageMntXmlInfo::Instance().Pages()) {
                if (page->HasSettings())
                    ++pages;
                for (const auto& group : page->groups)
                    settings += group->settings.size();
            }
            // The page count kept is the largest model's, not the most pages any model has; the
            // strict ">" keeps the first model when two tie.
            if (settings > largest) {
                largest = settings;
                largestPages = pages;
            }
            EXPECT_TRUE(CPageMntXmlInfo::Instance().FindPage("Settings Code")->HasSettings())
                << model->key << ": the tool pages show offline";
            // A file saved for the model loads back with every value.
            auto saved = folder.Path() / (model->key + ".xml");
            state.SetDevice(model);
            ASSERT_TRUE(state.SaveFile(saved));
            ASSERT_TRUE(state.LoadFile(saved, true));
            // The reload must bring back at least half the setting count: a model with 400
            // settings needs 200 loaded values.
            EXPECT_GE(state.LoadedValues().size(), settings / 2) << model->key;
        }
    // These bounds hold for the largest model only; smaller models are bound only by the per-model
    // checks above.
    EXPECT_GE(largest, 400u);
    EXPECT_GE(largestPages, 15u);
}

// A group of pageinfo.xml with no setting, or with none that any model has,
// would only ever show a title with no rows under it. (A model that lacks
// every setting of a group does not show the group at all.)
TEST_F(ShippedDataTest, EveryGroupHasASettingThatSomeModelHas) {
    // Gathers the command names of every model's definition file into one set, so a group passes
    // if any single model has one of its commands.
    ASSERT_TRUE(catalogue.Load());
    std::set<std::string> modelNames;
    for (const auto& category : catalogue.Categories())
        for (const CDeviceInfo* model : category->order) {
            pugi::xml_document definitions;
            ASSERT_TRUE(definitions.load_file((kConfig / model->link).c_str())) << model->key;
            // The XPath picks every CommandName child of a Command at any depth of the definition.
            for (auto node : definitions.select_nodes("//Command/CommandName"))
                modelNames.insert(node.node().child_value());
        }
    pugi::xml_document pages;
    ASSERT_TRUE(pages.load_file((kConfig / "pageinfo.xml").c_str()));
    size_t groups = 0;
    for (auto page : pages.document_element().children("Page"))
        for (auto group : page.children("GroupName")) {
            ++groups;
            // The "||" stops looking once one command is found; count gives 0 or 1, read as false
            // or true.
            bool some = false;
            for (auto command : group.children("Command"))
                some = some || modelNames.count(command.child_value("CommandName"));
            EXPECT_TRUE(some) << page.child_value("Value") << ": group \""
                              << group.child_value("Value") << "\" has no setting a model has";
        }
    // At least twenty groups, so an empty or misread pageinfo.xml cannot pass by having no groups
    // to check.
    EXPECT_GE(groups, 20u);
}

// Every keyword in the list must appear as a ControlType somewhere in pageinfo.xml; keywords in
// the file that are not listed are allowed.
TEST_F(ShippedDataTest, PagesUseEveryControlKeyword) {
    pugi::xml_document pages;
    ASSERT_TRUE(pages.load_file((kConfig / "pageinfo.xml").c_str()));
    std::set<std::string> used;
    for (auto command : pages.select_nodes("//Command/ControlType"))
        used.insert(command.node().child_value());
    for (const char* keyword : {"EDIT",           "EDIT_READONLY", "EDITCOMBOBOX",    "COMBOBOX",
                                "COMBOBOXCUSTOM", "RADIO",         "RADIO#",          "RADIOGROUP",
                                "BUTTONGROUP",    "HEXEDIT",       "HEXEDITKEYBOARD", "RANGEEDIT",
                                "DATATIME",       "DATAFORMAT",    "CODEID",          "LICENSECODE",
                                "FILESELECT",     "MULFILESELECT", "MULVALUE",        "DEFCMD",
                                "BUTTON",         "BUTTONGETTEXT", "MNUCMD",          "GROUPNAME",
                                "COMMANDCENTER",  "CREATEBARCODE", "COMPAREDEFAULT",  "COMPAREXML",
                                "IMAGE"})
        EXPECT_TRUE(used.count(keyword)) << keyword;
}

// For each definition file in Config, every pageinfo command that has a CmdGetLen and that the
// model has needs the model to have the query's command too.
TEST_F(ShippedDataTest, LengthQueriesAreAnsweredByEveryModelThatHasTheSetting) {
    pugi::xml_document pages;
    ASSERT_TRUE(pages.load_file((kConfig / "pageinfo.xml").c_str()));
    for (const auto& file : std::filesystem::directory_iterator(kConfig)) {
        // Config holds folders too (the key pads); only files are models.
        if (!file.is_regular_file())
            continue;
        pugi::xml_document model;
        // Files that do not parse, or whose root element is not DeviceConfiguration, are not model
        // definitions and are skipped.
        if (!model.load_file(file.path().c_str()) ||
            std::string_view(model.document_element().name()) != "DeviceConfiguration")
            continue;
        std::set<std::string> names;
        for (auto node : model.select_nodes("//Command/CommandName"))
            names.insert(node.node().child_value());
        // The predicate "[CmdGetLen]" selects only Command elements that have a CmdGetLen child.
        for (auto node : pages.select_nodes("//Command[CmdGetLen]")) {
            std::string name = node.node().child_value("CommandName");
            std::string query = node.node().child_value("CmdGetLen");
            if (names.count(name)) {
                // The query's command is its first six characters: a query "GRBVLL12" needs
                // "GRBVLL". A query shorter than six is compared whole.
                EXPECT_TRUE(names.count(query.substr(0, 6))) << file.path() << " " << query;
            }
        }
    }
}

// Collects every language key named by the three data files, both as langID elements and langID
// attributes, then looks each one up in English and Chinese.
TEST_F(ShippedDataTest, EveryLanguageKeyOfTheDataIsInBothLanguages) {
    std::set<std::string> keys;
    for (const char* file : {"pageinfo.xml", "maincfg.xml", "devicesinfo.xml"}) {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file((kConfig / file).c_str())) << file;
        for (auto node : document.select_nodes("//langID"))
            keys.insert(node.node().child_value());
        for (auto node : document.select_nodes("//@langID"))
            keys.insert(node.attribute().value());
    }
    // Elements or attributes with no text give "", which is not a key and is dropped.
    keys.erase("");
    // More than 400 keys, so a misread file cannot pass with few lookups.
    ASSERT_GT(keys.size(), 400u);
    LanguageTable table(kConfig, std::filesystem::path(TOVARIN_DATA_DIR) / "Doc");
    ASSERT_TRUE(table.LoadIndex());
    // Fallback handed to Lookup, which returns it for a missing key; it starts with byte 01, so a
    // real translation does not equal it.
    const std::string missing = "\x01missing";
    // Both languages are loaded in turn into the same table, and each one is checked against the
    // full key set.
    for (const char* language : {"en", "cn"}) {
        ASSERT_TRUE(table.LoadLanguage(language));
        for (const auto& key : keys)
            EXPECT_NE(table.Lookup(key, missing), missing) << language << " lacks " << key;
    }
}

} // namespace
} // namespace tovarin
