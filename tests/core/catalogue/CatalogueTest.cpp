// The device catalogue: loading devicesinfo.xml, matching product names to
// models, searching, copies with the placeholder picture, and bad files.
#include "base/AppEnvironment.h"
#include "catalogue/DeviceMnt.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// Points the program folder of the process-wide AppEnvironment at a temporary folder holding two
// pictures, and restores the earlier folder afterwards so later tests are unaffected.
class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = AppEnvironment::Instance().ProgramFolder();
        AppEnvironment::Instance().SetProgramFolder(folder.Path());
        folder.Write("Images/a.png", "picture a");
        // unknowndevice.png is the placeholder picture that CopyModel switches to when asked.
        folder.Write("Images/unknowndevice.png", "placeholder");
    }
    void TearDown() override { AppEnvironment::Instance().SetProgramFolder(previous); }
    // Writes the text as Config/devicesinfo.xml and reloads the same catalogue, so a failed load
    // can be checked against what an earlier load left.
    bool Load(const std::string& content) {
        folder.Write("Config/devicesinfo.xml", content);
        return catalogue.Load();
    }

    test::TempFolder folder;
    std::filesystem::path previous;
    CDeviceMnt catalogue;
};

// The catalogue has an unknown langID, a model with every attribute, one with barcode 0 and a
// missing picture, a duplicate key, a model without a key, and elements other than Category and
// Device that add nothing. A second category holds HS200W2, which begins with HS200W.
const char* const kCatalogue = R"(<?xml version="1.0" encoding="UTF-8"?>
<Devices>
 <Category name="Handheld" langID="ID_NOT_IN_TABLE" key="hand" icon="a.png">
  <Device name="First" key="HS200" filename="a.png" link="HS200.xml" lua="s.lua" SET="SETUPN"/>
  <Device name="Second" key="HS200W" barcode="0" filename="missing.png" link="HS200W.xml"/>
  <Device name="Duplicate" key="HS200" link="other.xml"/>
  <Device name="No key" filename="a.png"/>
  <Other key="IGNORED"/>
 </Category>
 <Ignored/>
 <Category name="Engines" key="oem">
  <Device name="Engine" key="EM20" link="EM20.xml"/>
  <Device name="Also W" key="HS200W2" link="x.xml"/>
 </Category>
</Devices>)";

TEST_F(CatalogueTest, LoadsCategoriesAndModels) {
    ASSERT_TRUE(Load(kCatalogue)) << catalogue.LastError();
    ASSERT_EQ(catalogue.Categories().size(), 2u);
    const CDeviceCategory& hand = *catalogue.Categories()[0];
    EXPECT_EQ(hand.name, "Handheld") << "an unknown langID keeps the name";
    EXPECT_EQ(hand.icon.bytes, "picture a");
    ASSERT_EQ(hand.order.size(), 2u) << "duplicates and keyless models are dropped";
    const CDeviceInfo& first = *hand.order[0];
    EXPECT_EQ(first.name, "First") << "the first model of a key wins";
    EXPECT_EQ(first.link, "HS200.xml");
    EXPECT_EQ(first.barcode, 1) << "barcodes are offered when the attribute is missing";
    EXPECT_EQ(first.setupCommand, "SETUPN");
    EXPECT_EQ(first.matchedName, "HS200");
    EXPECT_EQ(first.imagePath, (folder.Path() / "Images/a.png").string());
    EXPECT_EQ(first.picture.bytes, "picture a");
    const CDeviceInfo& second = *hand.order[1];
    EXPECT_EQ(second.barcode, 0);
    // The second model has no SET attribute and so gets SETUPE.
    EXPECT_EQ(second.setupCommand, "SETUPE");
    // missing.png does not exist, so the picture stays empty rather than failing the load.
    EXPECT_TRUE(second.picture.Empty());
}

TEST_F(CatalogueTest, MatchingProductNames) {
    ASSERT_TRUE(Load(kCatalogue));
    struct Case {
        const char* product;
        const char* model; // expected key, "" for none
    };
    // Product names match a key whole or after a ZVS prefix, with or without a dash. ZVS-HS200W2
    // gives HS200W from Handheld, not the exact HS200W2 in Engines.
    const Case cases[] = {
        {"HS200", "HS200"},
        {"ZVS-HS200", "HS200"},
        {"ZVS-HS200W", "HS200W"},
        {"ZVSEM20", "EM20"},
        {"ZVS-HS200W2", "HS200W"}, // first category with a match wins
        {"ZVS-XX", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const CDeviceInfo* model = catalogue.FindModel(c.product);
        EXPECT_EQ(model ? model->key : std::string(), c.model) << c.product;
    }
    // matchedName holds the product name as given, prefix included, while a direct lookup of HS200
    // left the key itself there.
    EXPECT_EQ(catalogue.FindModel("ZVS-HS200W")->matchedName, "ZVS-HS200W");

    CDeviceInfo model;
    model.key = "HS200W";
    // Strict matching refuses HS20 for key HS200W because it is not the whole key.
    EXPECT_FALSE(CDeviceMnt::MatchModel("HS20", model, false));
    EXPECT_TRUE(CDeviceMnt::MatchModel("HS20", model, true)) << "loose: the key contains it";
}

TEST_F(CatalogueTest, SearchAndCopies) {
    ASSERT_TRUE(Load(kCatalogue));
    std::map<std::string, const CDeviceInfo*> found;
    // hs2 finds HS200, HS200W and HS200W2 but not EM20, so the search ignores case; no model name
    // contains hs2.
    EXPECT_TRUE(catalogue.SearchModels("hs2", found));
    EXPECT_EQ(found.size(), 3u);
    found.clear();
    // No match returns false and adds nothing to the map.
    EXPECT_FALSE(catalogue.SearchModels("zz", found));
    EXPECT_TRUE(found.empty());

    const CDeviceInfo& source = *catalogue.ModelByKey("HS200");
    CDeviceInfo copy;
    // A plain copy keeps the source's fields and picture, while passing true swaps in the
    // placeholder's path and bytes.
    CopyModel(source, copy, false);
    EXPECT_EQ(copy.key, "HS200");
    EXPECT_EQ(copy.lua, "s.lua");
    EXPECT_EQ(copy.picture.bytes, "picture a");
    CopyModel(source, copy, true);
    EXPECT_EQ(copy.imagePath, (folder.Path() / "Images/unknowndevice.png").string());
    EXPECT_EQ(copy.picture.bytes, "placeholder");
}

TEST_F(CatalogueTest, BadFilesKeepTheCatalogue) {
    ASSERT_TRUE(Load(kCatalogue));
    // These are empty text, unclosed elements, the wrong root element, and a root with no
    // categories. Each must fail with an error naming devicesinfo.xml and keep the categories of
    // the last good load.
    const char* const bad[] = {"", "<Devices><Category>", "<Catalogue><Category/></Catalogue>",
                               "<Devices/>"};
    for (const char* content : bad) {
        EXPECT_FALSE(Load(content)) << content;
        EXPECT_NE(catalogue.LastError().find("devicesinfo.xml"), std::string::npos);
        EXPECT_EQ(catalogue.Categories().size(), 2u) << content;
    }
    // A missing file fails as well, and models loaded earlier can still be found by key.
    std::filesystem::remove(folder.Path() / "Config/devicesinfo.xml");
    EXPECT_FALSE(catalogue.Load());
    EXPECT_TRUE(catalogue.ModelByKey("EM20"));
}

} // namespace
} // namespace tovarin
