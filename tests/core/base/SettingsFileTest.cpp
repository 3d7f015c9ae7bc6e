/*
 * Tests named values kept in sections of a settings file. A missing file, section or key reads as
 * empty text. Write returns empty text on success and a message naming the path on failure. A
 * hand-written file with CR LF line ends, a ';' comment and spaces around '=' is read with its
 * values trimmed. ReadLanguageName accepts a lang value of 1 to 259 characters and gives empty
 * text outside that range.
 */
#include "base/SettingsFile.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

TEST(SettingsFile, WritesCreateTheFileAndKeepOtherValues) {
    test::TempFolder folder;
    SettingsFile settings(folder / "zvs.ini");
    // Before any write the file does not exist, and a read gives empty text rather than an error.
    EXPECT_EQ(settings.Read("cfg", "lang"), "");

    EXPECT_EQ(settings.Write("cfg", "lang", "en"), "");
    EXPECT_EQ(settings.Write("cfg", "print", "Office printer"), "");
    // Rewriting lang must replace its value while keeping print, which was written in between.
    EXPECT_EQ(settings.Write("cfg", "lang", "cn"), "");
    EXPECT_EQ(settings.Read("cfg", "lang"), "cn");
    EXPECT_EQ(settings.Read("cfg", "print"), "Office printer");
    EXPECT_EQ(settings.Read("other", "lang"), "");
}

TEST(SettingsFile, ReadsAHandWrittenWindowsProfile) {
    test::TempFolder folder;
    auto path = folder.Write("zvs.ini", "; comment\r\n[cfg]\r\nlang=cn\r\nprint = Lab\r\n"
                                        "[ports]\r\nextra1=/dev/ttyV0\r\nextra2=/dev/rfcomm0\r\n");
    SettingsFile settings(path);
    EXPECT_EQ(settings.Read("cfg", "lang"), "cn");
    EXPECT_EQ(settings.Read("cfg", "print"), "Lab");
    // ReadSection gives key and value pairs in file order, so index 0 holds extra1.
    auto ports = settings.ReadSection("ports");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].second, "/dev/ttyV0");
    EXPECT_EQ(ports[1].second, "/dev/rfcomm0");
}

TEST(SettingsFile, LanguageNameMustBeOneTo259Characters) {
    test::TempFolder folder;
    SettingsFile settings(folder / "zvs.ini");
    struct Case {
        std::string value;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"c", "c"},
        {std::string(259, 'x'), std::string(259, 'x')},
        {std::string(260, 'x'), ""},
        {std::string(1000, 'x'), ""},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(settings.Write("cfg", "lang", c.value), "");
        EXPECT_EQ(settings.ReadLanguageName(), c.expected) << c.value.size();
    }
}

TEST(SettingsFile, UnwritableFolderReportsThePath) {
    test::TempFolder folder;
    // A "folder" that is a plain file cannot be written into, even by root.
    folder.Write("program", "not a folder");
    // The path runs through a regular file, so the settings file cannot be created whatever the
    // permissions.
    SettingsFile settings(folder / "program" / "zvs.ini");
    std::string failure = settings.Write("cfg", "lang", "en");
    EXPECT_NE(failure.find((folder / "program" / "zvs.ini").string()), std::string::npos)
        << failure;
    // A failed write leaves nothing behind to read.
    EXPECT_EQ(settings.Read("cfg", "lang"), "");
}

} // namespace
} // namespace tovarin
