// Every language key the program's sources name must be present in every
// shipped strings file, so no text falls back to the code's text in one
// language only.
#include "base/LanguageTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <regex>
#include <set>

namespace tovarin {
namespace {

std::set<std::string> KeysNamedInSources() {
    // Keys are written whole as string literals: "ID_..." or the four button
    // keys. A literal ending in "_" is a prefix, not a key.
    static const std::regex key(R"re("(ID_[A-Z0-9_]*[A-Z0-9]|IDYES|IDNO|IDOK|IDCANCEL)")re");
    std::set<std::string> keys;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(TOVARIN_SOURCE_DIR "/src")) {
        auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".h")
            continue;
        std::string text = test::ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
            keys.insert((*it)[1]);
    }
    return keys;
}

TEST(ShippedLanguages, EveryKeyInTheSourcesIsInEveryLanguage) {
    std::set<std::string> keys = KeysNamedInSources();
    ASSERT_GT(keys.size(), 5u) << "the source scan found too few keys to be working";
    ASSERT_TRUE(keys.count("ID_INIT_ERROR_RC"));

    LanguageTable table(TOVARIN_DATA_DIR "/Config", TOVARIN_DATA_DIR "/Doc");
    ASSERT_TRUE(table.LoadIndex());
    std::set<std::string> names;
    for (const auto& entry : table.Entries())
        names.insert(entry.name);
    EXPECT_EQ(names, (std::set<std::string>{"en", "cn"}));
    EXPECT_EQ(table.DefaultName(), "en");

    const std::string missing = "\x01missing";
    for (const auto& entry : table.Entries()) {
        ASSERT_TRUE(table.LoadLanguage(entry.name)) << entry.stringsFile;
        EXPECT_TRUE(std::filesystem::exists(entry.helpFile)) << entry.helpFile;
        for (const auto& key : keys)
            EXPECT_NE(table.Lookup(key, missing), missing) << entry.stringsFile << " lacks " << key;
    }
}

} // namespace
} // namespace tovarin
