// The configuration window on a simulated scanner: the typical road of
// changing settings on several pages, saving them to the scanner and reading
// them back; refused commands, the interface question and user defaults.
#include "CfgWindowSupport.h"

#include "base/AppEnvironment.h"
#include "base/Navigation.h"
#include "config/ConfigHistory.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/ui/CfgTitleDlg.h"
#include "config/ui/UndoDlg.h"
#include "device/CZADaruVuzovuMnt.h"

#include <cstdio>
#include <wx/msgdlg.h>

namespace tovarin::test {
namespace {

TEST_F(CfgWindowTest, OnlineChangesOnSeveralPagesReachTheScannerAndReadBack) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    EXPECT_TRUE(cfg->Online());
    // Online, every one of the kButtons command buttons is shown.
    for (int which = 0; which < CCfgMainDlg::kButtons; ++which)
        EXPECT_TRUE(cfg->CommandButton(static_cast<CCfgMainDlg::Button>(which))->IsShown());
    ASSERT_TRUE(cfg->TitleArea()->CurrentPage());

    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    CCmdNameXmlInfo& parity = Setting("232PAR");
    // The two settings sit on different pages, so the test goes through two pages as a user would.
    ASSERT_NE(volume.Page, parity.Page);
    const std::string newVolume = OtherValue(volume), newParity = OtherValue(parity);
    // Through the pages, as the user goes.
    ASSERT_TRUE(cfg->ShowPage(volume.Page->Value, &volume));
    volume.SetNewValue(newVolume);
    volume.ShowValue(SettingControl::kNew);
    ASSERT_TRUE(cfg->ShowPage(parity.Page->Value, &parity));
    parity.SetNewValue(newParity);
    parity.ShowValue(SettingControl::kNew);
    // Each changed setting is one row of the history list.
    EXPECT_EQ(cfg->History()->List()->GetItemCount(), 2u);
    Screenshot(window, "configuration-online.png");

    // A serial parameter over a serial link: the question first; Cancel
    // sends nothing and keeps the history.
    answer = wxCANCEL;
    // The scripted answer to the serial question is Cancel, so the save returns false before
    // anything is sent, and both pending rows remain.
    EXPECT_FALSE(cfg->SaveToDevice());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0],
              "The serial settings change and Tovarin returns to the main screen. Save?");
    EXPECT_EQ(cfg->History()->List()->GetItemCount(), 2u);
    messages.clear();
    answer = 0;
    // Undo the parity: only the volume goes; no question any more.
    CUndoListBox* list = cfg->History()->List();
    // Row 1 is the second change, the parity. Once it is undone, only the volume is pending, and a
    // save no longer asks the serial question.
    list->SetSelection(1);
    list->UndoSelected();
    ASSERT_EQ(list->GetItemCount(), 1u);
    ASSERT_TRUE(cfg->SaveToDevice()) << MessagesText();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Saved.");
    // A save that succeeds empties the history and makes the sent value the current one, and the
    // window stays in OnlineConfig mode.
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
    EXPECT_EQ(volume.CurrentValue, newVolume);
    EXPECT_EQ(window->Mode(), Mode::OnlineConfig);

    // Leave (the scanner is closed); the command-line tool finds the value on
    // the scanner, and a new read-out shows it.
    Leave();
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
    // The command-line tool is run only after Leave has closed the scanner. It reads GRBVLL from
    // the first simulated port at 115200 baud and prints JSON.
    const std::string cli = (std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-cli").string() +
                            " get --port " + scanners.Ports()[0] + " --baud 115200 --json GRBVLL";
    std::string output;
    // The output is gathered in 256-byte pieces. If popen fails, output stays empty and the search
    // for the value below fails.
    if (FILE* pipe = ::popen(cli.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << cli << "\n" << output;
    }
    EXPECT_NE(output.find("\"value\": \"" + newVolume + "\""), std::string::npos) << output;
    cfg = ReopenOnline();
    ASSERT_TRUE(cfg);
    EXPECT_EQ(Setting("GRBVLL").CurrentValue, newVolume);
    // The parity change was undone before the save, so the new read-out still differs from it.
    EXPECT_NE(Setting("232PAR").CurrentValue, newParity);
}

// The read-out's "-File" copy cannot be written (a folder has its name): the
// user is told, naming the path, and the scanner's pages open all the same.
TEST_F(CfgWindowTest, OnlineReadOutFileThatCannotBeWrittenIsReported) {
    const std::filesystem::path taken = folder / "readout";
    // A folder at the output path makes writing the read-out copy fail.
    std::filesystem::create_directory(taken);
    AppEnvironment::Instance().SetOutputFilePath(taken.string());
    CCfgMainDlg* cfg = OpenOnline("HS200");
    // The output path is cleared right after the open, so the failing path applies to this
    // read-out only.
    AppEnvironment::Instance().SetOutputFilePath({});
    EXPECT_TRUE(cfg);
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_EQ(messages[0].rfind("The read-out was not written to its file.", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find(taken.string()), std::string::npos) << messages[0];
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

TEST_F(CfgWindowTest, OnlineRefusedCommandIsNamedAndTheChangeStaysPending) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    CCmdNameXmlInfo& duration = Setting("GRBDUR");
    duration.SetNewValue(OtherValue(duration));
    // Two changes are pending, and only GRBVLL is out of range. The message must name that
    // command, and the volume's current value must stay as it was.
    volume.SetNewValue("97"); // outside the scanner's range
    EXPECT_FALSE(cfg->SaveToDevice());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Saving failed", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("Command :[GRBVLL"), std::string::npos) << messages[0];
    EXPECT_TRUE(ConfigHistory::Instance().Contains(volume));
    EXPECT_NE(volume.CurrentValue, "97");
}

TEST_F(CfgWindowTest, OnlineInterfaceChangeAsksAndReturnsToTheMainScreen) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& baud = Setting("232BAD");
    baud.SetNewValue(OtherValue(baud));
    ASSERT_TRUE(cfg->SaveToDevice()) << MessagesText();
    ASSERT_EQ(messages.size(), 2u) << MessagesText();
    EXPECT_EQ(messages[0], "The interface changes and the scanner restarts. Save?");
    EXPECT_EQ(messages[1], "Saved.");
    // Pumping lets the return to the main screen happen after SaveToDevice has returned.
    Pump();
    EXPECT_EQ(window->Mode(), Mode::Main);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
}

TEST_F(CfgWindowTest, OnlineUserDefaultsAreStoredAndLoadedBack) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    const std::string original = Setting("GRBVLL").CurrentValue;
    // The defaults are stored while the volume still holds its original value.
    ASSERT_TRUE(cfg->SaveUserDefault());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "User defaults saved.");
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    volume.SetNewValue(OtherValue(volume));
    ASSERT_TRUE(cfg->SaveToDevice()) << MessagesText();
    ASSERT_NE(volume.CurrentValue, original);
    // The pending value is made to differ from the original: "1" if the original is "0", otherwise
    // "0". Loading the defaults must replace both the current and the pending value and empty the
    // history.
    volume.SetNewValue(original == "0" ? "1" : "0");
    messages.clear();
    ASSERT_TRUE(cfg->LoadUserDefault()) << MessagesText();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "User defaults loaded.");
    EXPECT_EQ(volume.CurrentValue, original);
    EXPECT_EQ(volume.NewValue, original);
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
}

} // namespace
} // namespace tovarin::test

namespace tovarin::test {
namespace {

TEST_F(CfgWindowTest, OnlineUserDefaultsWithAnotherInterfaceReturnToTheMainScreen) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    ASSERT_TRUE(cfg->SaveUserDefault());
    CCmdNameXmlInfo& interface = Setting("INTERF");
    const std::string original = interface.CurrentValue;
    // The changed interface is saved after the defaults, so loading the defaults later means
    // changing the interface back.
    interface.SetNewValue(OtherValue(interface));
    ASSERT_TRUE(cfg->SaveToDevice()) << MessagesText();
    Pump();
    ASSERT_EQ(window->Mode(), Mode::Main) << "an interface change ends the work with the scanner";

    // A new read-out after the return to the main screen shows the interface as it is now, before
    // the defaults are loaded.
    cfg = ReopenOnline();
    ASSERT_TRUE(cfg);
    ASSERT_NE(Setting("INTERF").CurrentValue, original);
    messages.clear();
    ASSERT_TRUE(cfg->LoadUserDefault()) << MessagesText();
    ASSERT_EQ(messages.size(), 1u);
    // Loading defaults that change the interface ends the work with the scanner just as a save
    // does: the window leaves its configuration page.
    EXPECT_EQ(messages[0], "The interface changed; Tovarin returns to the main screen.");
    Pump();
    EXPECT_EQ(window->Mode(), Mode::Main);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
}

} // namespace
} // namespace tovarin::test
