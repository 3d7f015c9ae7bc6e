// The table of control keywords: what the model makes of every keyword
// (has a value, is sent), the lookup of keywords it does not know, and the
// keyword a setting record holds following the text it is given.
#include "config/ControlKeywords.h"
#include "config/CmdNameXmlInfo.h"

#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace tovarin {
namespace {

struct KeywordCase {
    const char* keyword;
    bool hasValue; // written to configuration files
    bool sent;     // takes part in change detection and sending
};

// Rows without a value of their own have neither; rows whose value is not
// one scalar are saved but never sent.
const KeywordCase kKeywordCases[] = {
    {"EDIT", true, true},
    {"EDIT_READONLY", true, true},
    {"EDITCOMBOBOX", true, true},
    {"COMBOBOX", true, true},
    {"COMBOBOXCUSTOM", true, true},
    {"RADIO", true, true},
    {"RADIO#", true, true},
    {"RADIOGROUP", true, true},
    {"HEXEDIT", true, true},
    {"HEXEDITKEYBOARD", true, true},
    {"RANGEEDIT", true, true},
    {"DATATIME", true, true},
    {"DATAFORMAT", true, true},
    {"LICENSECODE", true, true},
    {"CODEID", true, false},
    {"FILESELECT", true, false},
    {"MULFILESELECT", true, false},
    {"MULVALUE", true, false},
    {"BUTTONGROUP", true, false},
    {"DEFCMD", false, false},
    {"BUTTON", false, false},
    {"BUTTONGETTEXT", false, false},
    {"MNUCMD", false, false},
    {"GROUPNAME", false, false},
    {"COMMANDCENTER", false, false},
    {"CREATEBARCODE", false, false},
    {"COMPAREDEFAULT", false, false},
    {"COMPAREXML", false, false},
    {"IMAGE", false, false},
};

TEST(ControlKeywords, EveryKeywordHasItsClass) {
    std::set<std::string_view> expected;
    for (const KeywordCase& c : kKeywordCases) {
        SCOPED_TRACE(c.keyword);
        expected.insert(c.keyword);
        const ControlKeyword* row = FindControlKeyword(c.keyword);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->keyword, c.keyword);
        EXPECT_EQ(row->HasValue(), c.hasValue);
        EXPECT_EQ(row->IsSent(), c.sent);
        EXPECT_EQ(HasValue(c.keyword), c.hasValue);
        EXPECT_EQ(IsSent(c.keyword), c.sent);
        EXPECT_EQ(IsActionType(c.keyword), !c.hasValue);
        EXPECT_EQ(IsListType(c.keyword), !c.sent);
    }
    // The table holds these keywords and no others, each once.
    std::set<std::string_view> listed;
    for (const ControlKeyword& row : ControlKeywords()) {
        EXPECT_TRUE(listed.insert(row.keyword).second) << row.keyword << " twice";
        EXPECT_EQ(FindControlKeyword(row.keyword), &row) << row.keyword;
        EXPECT_FALSE(row.controlClass.empty()) << row.keyword;
        EXPECT_GT(row.rowHeight, 0) << row.keyword;
    }
    EXPECT_EQ(listed, expected);
}

TEST(ControlKeywords, UnknownKeywordsArePlainValues) {
    // Other casings, near misses and texts that share a keyword's length,
    // first and last letter (and so its place in the lookup).
    for (const char* unknown : {"", "combobox", "Edit", "EDIT ", " EDIT", "COMBOBOXX", "RADIO##",
                                "CODXID", "BUTTOM", "E", "#", "IMAGE\n"}) {
        SCOPED_TRACE(::testing::PrintToString(unknown));
        EXPECT_EQ(FindControlKeyword(unknown), nullptr);
        const ControlKeyword& row = ControlKeywordOf(unknown);
        EXPECT_EQ(&row, &kUnknownControlKeyword);
        EXPECT_TRUE(row.HasValue());
        EXPECT_TRUE(row.IsSent());
        EXPECT_EQ(row.rowHeight, 30);
        EXPECT_EQ(row.controlClass, "CControlBase");
        EXPECT_FALSE(row.Has(KeywordFlag::kExpandsList));
    }
}

TEST(ControlKeywords, RecordKeywordFollowsItsText) {
    CCmdNameXmlInfo setting;
    EXPECT_TRUE(setting.ControlType.empty());
    EXPECT_EQ(&setting.ControlType.Row(), &kUnknownControlKeyword);

    setting.ControlType = "BUTTON";
    EXPECT_EQ(setting.ControlType, "BUTTON");
    EXPECT_FALSE(setting.ControlType.Row().HasValue());
    setting.ControlType = std::string("MULVALUE");
    EXPECT_TRUE(setting.ControlType.Row().HasValue());
    EXPECT_FALSE(setting.ControlType.Row().IsSent());
    setting.ControlType = "button";
    EXPECT_EQ(&setting.ControlType.Row(), &kUnknownControlKeyword) << "keywords compare with case";

    // A copy keeps the text and its row; the text reads as a string.
    setting.ControlType = "COMBOBOXCUSTOM";
    KeywordText copy;
    copy = setting.ControlType;
    EXPECT_EQ(copy, setting.ControlType);
    EXPECT_EQ(&copy.Row(), FindControlKeyword("COMBOBOXCUSTOM"));
    const std::string& text = copy;
    EXPECT_EQ(text, "COMBOBOXCUSTOM");
    EXPECT_EQ("type " + copy, "type COMBOBOXCUSTOM");
    std::ostringstream out;
    out << copy;
    EXPECT_EQ(out.str(), "COMBOBOXCUSTOM");
}

} // namespace
} // namespace tovarin
