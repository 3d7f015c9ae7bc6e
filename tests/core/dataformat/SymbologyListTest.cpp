// The symbology list of Symbologies.xml: "All Symbologies" first, the file's
// entries in order, and only the first when the file cannot be used.
#include "dataformat/SymbologyList.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace tovarin {
namespace {

TEST(SymbologyList, AllSymbologiesThenTheFileInOrder) {
    test::TempFolder folder;
    auto file = folder.Write("Symbologies.xml",
                             "<setting><Other><node name=\"X\" value=\"XXX\"/></Other>"
                             "<Symbologies><node name=\"Code 128\" value=\"J01\"/>"
                             "<node name=\"EAN-13\" value=\"d02\"/><node value=\"J01\"/>"
                             "<node name=\"No id\"/><other name=\"skip\"/></Symbologies>"
                             "<Symbologies><node name=\"Late\" value=\"L01\"/></Symbologies>"
                             "</setting>");
    SymbologyList list = SymbologyList::Load(file);
    EXPECT_EQ(list.Items(), (std::vector<Symbology>{{"All Symbologies", "999"},
                                                    {"Code 128", "J01"},
                                                    {"EAN-13", "d02"},
                                                    {"", "J01"},
                                                    {"No id", ""}}));
    EXPECT_EQ(list.IndexOf("J01"), 1u); // the first with that identifier
    EXPECT_EQ(list.IndexOf("zzz"), 0u);
    EXPECT_EQ(list.NameOf("d02"), "EAN-13");
    EXPECT_EQ(list.NameOf("999"), "All Symbologies");
    EXPECT_EQ(list.NameOf("zzz"), "zzz");

    for (const char* bad : {"<Symbologies/>", "<setting", ""}) {
        std::string error;
        SymbologyList only = SymbologyList::Load(folder.Write("bad.xml", bad), &error);
        EXPECT_EQ(only.Items().size(), 1u) << bad;
        EXPECT_NE(error.find("bad.xml"), std::string::npos) << error;
    }
    EXPECT_EQ(SymbologyList::Load(folder.Write("none.xml", "<setting/>")).Items().size(), 1u);
    EXPECT_EQ(SymbologyList::Load(folder.Path() / "missing.xml").Items().size(), 1u);
}

// The shipped list: it loads, every entry has a name and a three-digit
// identifier of its own, and none stands in for "999".
TEST(SymbologyList, TheShippedListNamesEachSymbologyOnce) {
    std::string error;
    const SymbologyList list = SymbologyList::Load(
        std::filesystem::path(TOVARIN_DATA_DIR) / "Config" / "Symbologies.xml", &error);
    ASSERT_TRUE(error.empty()) << error;
    ASSERT_GT(list.Items().size(), 10u);
    std::set<std::string> identifiers;
    for (size_t i = 1; i < list.Items().size(); ++i) {
        const Symbology& item = list.Items()[i];
        EXPECT_FALSE(item.Name.empty()) << item.Id;
        EXPECT_EQ(item.Id.size(), 3u) << item.Name;
        EXPECT_NE(item.Id, "999") << item.Name;
        EXPECT_TRUE(identifiers.insert(item.Id).second) << item.Id << " twice";
    }
}

} // namespace
} // namespace tovarin
