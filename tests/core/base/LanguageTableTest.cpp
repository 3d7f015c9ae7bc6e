/*
 * Tests LanguageTable against small XML files written into a temporary folder. These are an index
 * that lists languages with their strings and help files and a default, two strings files, and one
 * broken file. The index is loaded before any language. Lookups then answer from the loaded
 * strings, and LookupText answers through the table registered by SetCurrent until that table is
 * destroyed.
 */
#include "base/LanguageTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// The nameless entry and the comment element are skipped, which leaves en, CN and broken.
// broken.xml is listed but cut short, and the default names CN.
const char* kIndex = R"(<?xml version="1.0" encoding="UTF-8"?>
<language>
 <property name="en" file="en.xml" help="help_en.html">English</property>
 <property file="nameless.xml">skipped</property>
 <comment/>
 <property name="CN" file="cn.xml" help="help_cn.html">简体中文</property>
 <property name="broken" file="broken.xml" help="x.html">Broken</property>
 <default name="CN"/>
</language>)";

// ID_Hello and ID_HELLO differ only in case, so only the first is stored. The empty name and the
// other element are not stored either, which leaves two entries.
const char* kEnglish = R"(<language>
 <property name="ID_Hello">Hello</property>
 <property name="ID_HELLO">second entry loses</property>
 <property name="">empty key skipped</property>
 <property name="ID_SPACED">  kept as stored  </property>
 <other name="ID_OTHER">ignored</other>
</language>)";

const char* kChinese = R"(<language><property name="ID_HELLO">你好</property></language>)";

class LanguageTableTest : public ::testing::Test {
protected:
    LanguageTableTest() {
        folder.Write("Config/language.xml", kIndex);
        folder.Write("Config/en.xml", kEnglish);
        folder.Write("Config/cn.xml", kChinese);
        folder.Write("Config/broken.xml", "<language><property name=");
    }
    // Config holds the index and the strings, and help file paths are joined onto Doc.
    LanguageTable Table() const { return LanguageTable(folder / "Config", folder / "Doc"); }

    test::TempFolder folder;
};

TEST_F(LanguageTableTest, IndexKeepsNamedEntriesInFileOrder) {
    LanguageTable table = Table();
    ASSERT_TRUE(table.LoadIndex());
    ASSERT_EQ(table.Entries().size(), 3u);
    EXPECT_EQ(table.Entries()[0].name, "en");
    EXPECT_EQ(table.Entries()[0].displayText, "English");
    EXPECT_EQ(table.Entries()[1].name, "CN");
    EXPECT_EQ(table.Entries()[1].displayText, "简体中文");
    EXPECT_EQ(table.Entries()[1].helpFile, (folder / "Doc" / "help_cn.html").string());
    EXPECT_EQ(table.DefaultName(), "CN");
}

TEST_F(LanguageTableTest, LookupIsCaseInsensitiveAndFirstEntryWins) {
    LanguageTable table = Table();
    ASSERT_TRUE(table.LoadIndex());
    ASSERT_TRUE(table.LoadLanguage("en"));
    EXPECT_EQ(table.Lookup("id_hello", "fallback"), "Hello");
    EXPECT_EQ(table.Lookup("ID_HELLO", "fallback"), "Hello");
    EXPECT_EQ(table.Lookup("ID_SPACED", "fallback"), "  kept as stored  ");
    EXPECT_EQ(table.Lookup("ID_MISSING", "fallback"), "fallback");
    EXPECT_EQ(table.Lookup("ID_OTHER", "fallback"), "fallback");
    EXPECT_EQ(table.Lookup("", "fallback"), "fallback");
    // Two entries: the case duplicate, the empty key and the other element were dropped.
    EXPECT_EQ(table.Size(), 2u);
    EXPECT_EQ(table.UiLanguageId(), LanguageTable::kEnglishUs);
}

TEST_F(LanguageTableTest, UnknownOrBrokenLanguageKeepsTheTableInUse) {
    LanguageTable table = Table();
    ASSERT_TRUE(table.LoadIndex());
    ASSERT_TRUE(table.LoadLanguage("CN"));
    // The UI language id compares names without case.
    EXPECT_EQ(table.UiLanguageId(), LanguageTable::kChinesePrc); // "CN" counts as "cn"
    // Loading compares names exactly, so "cn" fails even though "CN" exists.
    EXPECT_FALSE(table.LoadLanguage("cn"));                      // names compare exactly
    EXPECT_FALSE(table.LoadLanguage("broken"));
    // The failed loads leave the CN strings in use.
    EXPECT_EQ(table.Lookup("ID_HELLO", "fallback"), "你好");
    EXPECT_EQ(table.CurrentHelpFile(), (folder / "Doc" / "help_cn.html").string());
}

TEST_F(LanguageTableTest, StartupChoiceFollowsTheSetting) {
    LanguageTable table = Table();
    ASSERT_TRUE(table.LoadIndex());
    EXPECT_EQ(table.StartupEntryIndex("en"), 0);
    EXPECT_EQ(table.StartupEntryIndex("CN"), 1);
    // An empty setting picks the index's default, CN, at position 1.
    EXPECT_EQ(table.StartupEntryIndex(""), 1);        // the default
    EXPECT_EQ(table.StartupEntryIndex("klingon"), 0); // no such entry: the first

    folder.Write("Config/language.xml",
                 R"(<language><property name="en" file="en.xml">E</property>)"
                 R"(<default name="nowhere"/></language>)");
    ASSERT_TRUE(table.LoadIndex());
    // A default that names no entry falls back to position 0.
    EXPECT_EQ(table.StartupEntryIndex(""), 0); // the default names no entry: the first
}

TEST_F(LanguageTableTest, MalformedIndexFails) {
    // The cases are empty text, an unclosed root, a wrong root name, and a root with no entries in
    // two forms.
    const char* bad[] = {"", "<language>", "<languages><property name=\"en\"/></languages>",
                         "<language></language>", "<language/>"};
    for (const char* content : bad) {
        folder.Write("Config/language.xml", content);
        LanguageTable table = Table();
        EXPECT_FALSE(table.LoadIndex()) << content;
    }
    std::filesystem::remove(folder / "Config/language.xml");
    EXPECT_FALSE(Table().LoadIndex());
}

TEST_F(LanguageTableTest, LookupTextAnswersFromTheRegisteredTable) {
    // Before any table is registered, the fallback comes back.
    EXPECT_EQ(LookupText("ID_HELLO", "no table yet"), "no table yet");
    {
        LanguageTable table = Table();
        ASSERT_TRUE(table.LoadIndex());
        ASSERT_TRUE(table.LoadLanguage("en"));
        // The table is a local of this block, so the block's end destroys it while it is still
        // registered.
        LanguageTable::SetCurrent(&table);
        EXPECT_EQ(LookupText("id_hello", "x"), "Hello");
    }
    // A destroyed table unregisters itself.
    EXPECT_EQ(LookupText("ID_HELLO", "gone"), "gone");
}

} // namespace
} // namespace tovarin
