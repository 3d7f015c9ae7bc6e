/*
 * Checks the crash report dialog against dump files written into a temporary folder: its message
 * follows the current language table and names the dump's path, a dump that is missing becomes
 * text naming its path, and Copy puts the dump's text on the clipboard. Each dialog is given the
 * text that ReadDumpText produced for it.
 */
#include "app/ui/CrashReportDlg.h"
#include "base/LanguageTable.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/clipbrd.h>

namespace tovarin {
namespace {

TEST(CrashReportDlg, ShowsTheDumpInTheLanguageTovarinUsed) {
    test::TempFolder folder;
    auto dump =
        folder.Write("dump/uTovarin20261207-064228.dmp", "Tovarin crash dump\nsignal: 11 (SEGV)\n");
    LanguageTable table(TOVARIN_DATA_DIR "/Config", TOVARIN_DATA_DIR "/Doc");
    ASSERT_TRUE(table.LoadIndex());
    // Made current so that each LoadLanguage below changes the dialog's text; it is unset at the
    // end because the table is a local that dies with the test.
    LanguageTable::SetCurrent(&table);

    for (auto [language, expected] : {std::pair{"cn", "Tovarin 意外停止。崩溃记录已保存到:"},
                                      std::pair{"en", "Tovarin stopped unexpectedly."}}) {
        ASSERT_TRUE(table.LoadLanguage(language));
        CrashReportDlg dialog(dump, ReadDumpText(dump));
        EXPECT_TRUE(dialog.Message().utf8_string().find(expected) != std::string::npos)
            << dialog.Message();
        EXPECT_TRUE(dialog.Message().utf8_string().find(dump.string()) != std::string::npos);
        EXPECT_EQ(dialog.DumpText(), "Tovarin crash dump\nsignal: 11 (SEGV)\n");
    }
    LanguageTable::SetCurrent(nullptr);
}

TEST(CrashReportDlg, MissingDumpIsSaidNotHidden) {
    test::TempFolder folder;
    std::string text = ReadDumpText(folder / "gone.dmp");
    EXPECT_NE(text.find((folder / "gone.dmp").string()), std::string::npos) << text;
}

TEST(CrashReportDlg, CopyPutsTheDumpOnTheClipboard) {
    test::TempFolder folder;
    auto dump = folder.Write("x.dmp", "dump text to copy");
    CrashReportDlg dialog(dump, ReadDumpText(dump));
    ASSERT_TRUE(dialog.CopyDump());
    wxClipboardLocker locker;
    // The double negation turns the locker into a bool, which is false when the clipboard could
    // not be opened.
    ASSERT_TRUE(!!locker);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText(), "dump text to copy");
}

} // namespace
} // namespace tovarin
