// The configuration window keeps the user's work: a file of another model
// is loaded only when the user says so, a name saved without extension is
// found again, the history shows the value pending now, leaving with pending
// changes asks first, and the command search stays on the screen and finds
// captions too.
#include "CfgWindowSupport.h"
#include "support/TempFolder.h"

#include "app/ui/NavigationBar.h"
#include "base/Navigation.h"
#include "base/SettingsFile.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "config/ConfigHistory.h"
#include "config/PageMntXmlInfo.h"
#include "config/ui/CfgTitleDlg.h"
#include "config/ui/CmdSearchDlg.h"
#include "config/ui/UndoDlg.h"
#include "controls/ui/ValueControls.h"
#include "device/CZADaruVuzovuMnt.h"
#include "widgets/ui/WaitDlg.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace tovarin::test {
namespace {

TEST_F(CfgWindowTest, AFileOfAnotherModelIsLoadedOnlyWhenTheUserSaysYes) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    const std::string before = volume.NewValue;
    const std::string wanted = OtherValue(volume);
    const std::filesystem::path other = folder / "other-model.xml";
    folder.Write("other-model.xml", "<TovarinCfg DeviceType=\"ZVS-PR520\"><Command "
                                    "CommandName=\"GRBVLL\" Value=\"" +
                                        wanted + "\"/></TovarinCfg>");

    // No: one question naming the file and its model, nothing loaded and
    // no error after it.
    answer = wxNO;
    EXPECT_FALSE(cfg->OpenFile(other.string()));
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_TRUE(messageFlags[0] & wxYES_NO);
    EXPECT_NE(messages[0].find("another model"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find(other.string()), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("ZVS-PR520"), std::string::npos) << messages[0];
    EXPECT_EQ(volume.NewValue, before);
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
    EXPECT_TRUE(cfg->OpenedFile().empty()) << "a file not opened sends nothing later";

    // Yes: the file's value becomes a pending change.
    messages.clear();
    messageFlags.clear();
    answer = wxYES;
    EXPECT_TRUE(cfg->OpenFile(other.string()));
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_TRUE(messageFlags[0] & wxYES_NO);
    EXPECT_EQ(volume.NewValue, wanted);
    EXPECT_TRUE(ConfigHistory::Instance().Contains(volume));
    EXPECT_EQ(cfg->OpenedFile(), other.string());

    // A file that cannot be read says so, asks nothing, and keeps the change.
    messages.clear();
    messageFlags.clear();
    folder.Write("broken.xml", "<TovarinCfg DeviceType=\"HS200\"><Command");
    EXPECT_FALSE(cfg->OpenFile((folder / "broken.xml").string()));
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_FALSE(messageFlags[0] & wxYES_NO);
    EXPECT_TRUE(messageFlags[0] & wxICON_ERROR);
    EXPECT_NE(messages[0].find("could not be read"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("broken.xml"), std::string::npos) << messages[0];
    EXPECT_EQ(volume.NewValue, wanted);
    EXPECT_EQ(cfg->OpenedFile(), other.string());
}

TEST_F(CfgWindowTest, ANameSavedWithoutExtensionIsFoundByTheOpenDialog) {
    struct Asked {
        bool save;
        std::string filter, defaultPath;
    };
    std::vector<Asked> asked;
    CCfgMainDlg::SetPathChooser(
        [&](wxWindow*, bool save, const std::string& filter, const std::string& defaultPath) {
            asked.push_back({save, filter, defaultPath});
            if (chosen.empty())
                return std::string();
            std::string path = chosen.front();
            chosen.erase(chosen.begin());
            return path;
        });
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    const std::string changed = OtherValue(volume);
    volume.SetNewValue(changed);

    const std::filesystem::path typed = folder / "bench-setup";
    chosen = {typed.string()};
    cfg->SaveFile();
    EXPECT_TRUE(messages.empty()) << MessagesText();
    const std::filesystem::path saved = folder / "bench-setup.xml";
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(std::filesystem::exists(typed));
    EXPECT_NE(ReadFile(saved).find("GRBVLL"), std::string::npos);
    // The save dialog suggested the model and the date, offered every file
    // too, and the folder is kept for the next dialog.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    const std::string suggested = std::filesystem::path(asked[0].defaultPath).filename().string();
    EXPECT_EQ(suggested.rfind("HS200_20", 0), 0u) << suggested;
    EXPECT_EQ(suggested.substr(suggested.size() - 4), ".xml") << suggested;
    EXPECT_NE(asked[0].filter.find("*.xml"), std::string::npos);
    EXPECT_NE(asked[0].filter.find("All files (*)|*"), std::string::npos) << asked[0].filter;
    EXPECT_EQ(SettingsFile::Program().Read("cfg", "cfgfolder"), folder.Path().string());

    // The same name typed again asks before replacing the file; No keeps it.
    const std::string first = ReadFile(saved);
    volume.SetNewValue(volume.CurrentValue);
    answer = wxNO;
    chosen = {typed.string()};
    cfg->SaveFile();
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_TRUE(messageFlags[0] & wxYES_NO);
    EXPECT_NE(messages[0].find(saved.string()), std::string::npos) << messages[0];
    EXPECT_EQ(ReadFile(saved), first);
    messages.clear();
    messageFlags.clear();
    answer = 0;

    // Another model's window: the open dialog starts in the kept folder,
    // offers the configuration files and all files, and the file opens.
    Leave();
    cfg = OpenOffline("HS300DL");
    ASSERT_TRUE(cfg);
    cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    asked.clear();
    chosen = {saved.string()};
    cfg->OpenFile();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].save);
    EXPECT_EQ(std::filesystem::path(asked[0].defaultPath).parent_path(), folder.Path());
    EXPECT_EQ(asked[0].filter.find("Tova Files (*.xml)|*.xml"), 0u) << asked[0].filter;
    EXPECT_NE(asked[0].filter.find("All files (*)|*"), std::string::npos) << asked[0].filter;
    EXPECT_EQ(cfg->OpenedFile(), saved.string()) << MessagesText();
    EXPECT_EQ(Setting("GRBVLL").NewValue, changed);
}

TEST_F(CfgWindowTest, TheHistoryShowsTheValuePendingNow) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    ASSERT_TRUE(cfg->ShowPage(volume.Page->Value, &volume));
    auto* control = dynamic_cast<CComboBoxControl*>(volume.Control.get());
    ASSERT_TRUE(control && control->List());
    wxChoice* list = control->List();
    ASSERT_GE(list->GetCount(), 3u);
    int notified = 0;
    const int observer = ConfigHistory::Instance().AddObserver([&] { ++notified; });

    // Two choices other than the current value, one after the other, through
    // the control as a user makes them.
    const int current = list->GetSelection();
    std::vector<int> others;
    for (int i = 0; i < static_cast<int>(list->GetCount()) && others.size() < 2; ++i)
        if (i != current)
            others.push_back(i);
    auto choose = [&](int index) {
        list->SetSelection(index);
        wxCommandEvent event(wxEVT_CHOICE, list->GetId());
        event.SetEventObject(list);
        event.SetInt(index);
        list->GetEventHandler()->ProcessEvent(event);
        Pump();
    };
    choose(others[0]);
    const std::string first = volume.NewValue;
    choose(others[1]);
    ASSERT_NE(volume.NewValue, first);
    CUndoListBox* history = cfg->History()->List();
    ASSERT_EQ(ConfigHistory::Instance().Entries().size(), 1u);
    EXPECT_EQ(ConfigHistory::Instance().Entries()[0].text, volume.NewValue);
    EXPECT_EQ(CUndoListBox::ValueText(volume), Utf8(list->GetString(others[1])));
    EXPECT_EQ(notified, 2) << "the window is told about the second change too";
    EXPECT_EQ(history->GetItemCount(), 1u);
    Screenshot(window, "history-latest-value.png");

    // Back to the value it had: the entry goes.
    choose(current);
    EXPECT_EQ(volume.NewValue, volume.CurrentValue);
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
    EXPECT_EQ(history->GetItemCount(), 0u);
    ConfigHistory::Instance().RemoveObserver(observer);
}

TEST_F(CfgWindowTest, LeavingWithPendingChangesAsksAndNoKeepsTheWindow) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    wxWeakRef<CCfgMainDlg> alive(cfg);
    // Nothing pending: leaving and coming back asks nothing.
    Leave();
    EXPECT_TRUE(messages.empty()) << MessagesText();
    // The read-out's wait dialog says which scanner it reads, on which port.
    std::vector<std::string> waitLines;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* wait = dynamic_cast<CWaitDlg*>(top); wait && wait->IsModal())
                if (waitLines.empty() || waitLines.back() != wait->StepText())
                    waitLines.push_back(wait->StepText());
    });
    watch.Start(10);
    cfg = ReopenOnline();
    watch.Stop();
    ASSERT_TRUE(cfg);
    std::string shown;
    bool named = false;
    for (const std::string& line : waitLines) {
        shown += "[" + line + "] ";
        named = named || line.rfind("Reading settings of ZVS-HS200 on COM", 0) == 0;
    }
    EXPECT_TRUE(named) << shown;
    alive = cfg;

    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    CCmdNameXmlInfo& parity = Setting("232PAR");
    const std::string volumeValue = OtherValue(volume);
    volume.SetNewValue(volumeValue);
    parity.SetNewValue(OtherValue(parity));
    answer = wxNO;
    // The navigation bar, a mode request (Online, Offline) and closing the
    // main window: one question each, and No leaves everything as it was.
    window->NavigationBar()->Press(NavItem::Main);
    Pump();
    window->RequestMode(Mode::Offline, nullptr);
    Pump();
    window->RequestMode(Mode::Online, nullptr);
    Pump();
    EXPECT_FALSE(window->Close());
    Pump();
    ASSERT_EQ(messages.size(), 4u) << MessagesText();
    for (size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i], "Discard 2 pending changes?") << i;
        EXPECT_TRUE(messageFlags[i] & wxYES_NO) << i;
    }
    ASSERT_TRUE(alive);
    EXPECT_EQ(window->ConfigurationPage(), cfg);
    EXPECT_EQ(window->CurrentPage(), cfg);
    EXPECT_EQ(window->Mode(), Mode::OnlineConfig);
    EXPECT_EQ(window->NavigationBar()->MarkedItem(), NavItem::OnlineConfig);
    EXPECT_TRUE(CZADaruVuzovuMnt::Instance().IsOpen());
    EXPECT_EQ(volume.NewValue, volumeValue);
    EXPECT_EQ(ConfigHistory::Instance().Entries().size(), 2u);

    // Yes lets the window go with its changes.
    messages.clear();
    messageFlags.clear();
    answer = wxYES;
    Leave();
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_FALSE(alive);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_EQ(window->Mode(), Mode::Main);
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
}

TEST_F(CfgWindowTest, FindStaysOnTheScreenAndSearchesCaptionsInAnyCase) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    // The pointer in the bottom right corner of the screen.
    const wxRect area = wxDisplay(0u).GetClientArea();
    wxUIActionSimulator mouse;
    mouse.MouseMove(area.GetRight() - 2, area.GetBottom() - 2);
    ASSERT_TRUE(PumpUntil([&] {
        const wxPoint at = wxGetMousePosition();
        return at.x >= area.GetRight() - 4 && at.y >= area.GetBottom() - 4;
    }));
    window->NavigationBar()->Press(NavItem::CommandSearch);
    Pump();
    CCmdSearchDlg* search = window->CommandSearch();
    ASSERT_TRUE(search && search->IsShown());
    const wxRect placed = search->GetScreenRect();
    EXPECT_TRUE(area.Contains(placed))
        << placed.x << "," << placed.y << " " << placed.width << "x" << placed.height;
    const wxRect list = search->Results()->GetScreenRect();
    EXPECT_LE(list.GetBottom(), area.GetBottom()) << "the list never runs off the bottom";

    // A caption in lower case finds its setting.
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    search->Search("  beep VOLUME ");
    bool found = false;
    for (CCmdNameXmlInfo* setting : search->Found())
        found = found || setting == &volume;
    EXPECT_TRUE(found);
    EXPECT_EQ(search->Results()->GetCount(), search->Found().size());
    // A value label ("RS-232" of the interface list) finds its setting too.
    search->Search("rs-232");
    found = false;
    for (CCmdNameXmlInfo* setting : search->Found())
        found = found || setting->CommandName == "INTERF";
    EXPECT_TRUE(found);
    Screenshot(search, "command-search-bottom-right.png");

    // Nothing matches: the list says so, and its line opens nothing.
    search->Search("qqqzzz");
    EXPECT_TRUE(search->Found().empty());
    ASSERT_EQ(search->Results()->GetCount(), 1u);
    EXPECT_EQ(search->Results()->GetString(0), "No match");
    const std::string page = cfg->TitleArea()->CurrentPage()->Page().Value;
    search->Activate(0);
    EXPECT_TRUE(search->IsShown());
    EXPECT_EQ(cfg->TitleArea()->CurrentPage()->Page().Value, page);
    search->Close();
}

TEST_F(CfgWindowTest, ToolPagesSayWhatIsComingAndGroupsWithoutSettingsAreNotShown) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    // Every row of the compare, command centre and barcode pages says in one
    // line what comes there, beside its caption.
    for (const char* pageName : {"Compare", "Command Center", "Settings Code"}) {
        SCOPED_TRACE(pageName);
        CPageXmlInfo* page = CPageMntXmlInfo::Instance().FindPage(pageName);
        ASSERT_TRUE(page && page->HasSettings());
        ASSERT_TRUE(cfg->ShowPage(pageName, nullptr));
        for (const auto& group : page->groups)
            for (const auto& setting : group->settings) {
                auto* control = dynamic_cast<CControlBase*>(setting->Control.get());
                ASSERT_TRUE(control && control->Note()) << setting->ControlType;
                EXPECT_TRUE(control->Note()->IsShown());
                EXPECT_NE(Utf8(control->Note()->GetLabel()).find("later version"),
                          std::string::npos);
                EXPECT_GT(control->Note()->GetSize().x, 100);
                ASSERT_TRUE(control->Label());
                EXPECT_EQ(Utf8(control->Label()->GetLabel()), setting->Caption());
            }
    }
    Screenshot(window, "tools-compare-note.png");
    // "GENERATE BAR CODE" brings up the barcode page, which says so too.
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    volume.SetNewValue(OtherValue(volume));
    ASSERT_TRUE(cfg->History()->GenerateBarcode());
    EXPECT_EQ(cfg->TitleArea()->CurrentPage()->Page().Value, "Settings Code");

    // The presentation group has none of this model's settings: no title
    // row, and the next group starts where it would have.
    CPageXmlInfo* reading = CPageMntXmlInfo::Instance().FindPage("3.READING");
    ASSERT_TRUE(reading);
    ASSERT_TRUE(cfg->ShowPage("3.READING", nullptr));
    bool sawEmpty = false;
    for (const auto& group : reading->groups) {
        if (group->settings.empty()) {
            sawEmpty = true;
            EXPECT_FALSE(group->header) << group->Value;
        } else {
            EXPECT_TRUE(group->header) << group->Value;
        }
    }
    EXPECT_TRUE(sawEmpty) << "HS200 lacks the presentation settings";
}

// Turns the real mouse wheel (X buttons 4 and 5) where the pointer is.
void TurnWheel(bool down, int notches) {
    const std::string command =
        "xdotool click --repeat " + std::to_string(notches) + " " + (down ? "5" : "4");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST_F(CfgWindowTest, TheWheelOverAChoiceWithoutFocusScrollsThePageAndChangesNothing) {
    CCfgMainDlg* cfg = OpenOffline("HS300DL");
    ASSERT_TRUE(cfg);
    window->SetSize(wxSize(900, 600));
    Pump();
    // The first drop-down list of the page with the most rows.
    CPageXmlInfo* longest = nullptr;
    size_t most = 0;
    for (const auto& [key, candidate] : CPageMntXmlInfo::Instance().Pages()) {
        size_t rows = 0;
        for (const auto& group : candidate->groups)
            rows += group->settings.size();
        if (rows > most) {
            most = rows;
            longest = candidate.get();
        }
    }
    ASSERT_TRUE(longest);
    CCmdNameXmlInfo* first = nullptr;
    for (const auto& group : longest->groups)
        for (const auto& setting : group->settings)
            if (!first && setting->ControlType == "COMBOBOX")
                first = setting.get();
    ASSERT_TRUE(first) << longest->Value;
    CCmdNameXmlInfo& volume = *first;
    ASSERT_TRUE(cfg->ShowPage(longest->Value, nullptr));
    CPageDlg* page = cfg->TitleArea()->CurrentPage();
    ASSERT_TRUE(page);
    ASSERT_GT(page->RowsHeight(), page->GetClientSize().y + 3 * 120) << "the page scrolls";
    page->Scroll(0, 0);
    Pump();
    auto* control = dynamic_cast<CComboBoxControl*>(volume.Control.get());
    ASSERT_TRUE(control && control->List());
    wxChoice* list = control->List();
    ASSERT_LT(list->GetScreenRect().GetBottom(), page->GetScreenRect().GetBottom());
    int unitX = 0, unitY = 0;
    page->GetScrollPixelsPerUnit(&unitX, &unitY);
    auto scrolled = [&] { return page->GetViewStart().y * unitY; };
    // Windows of other tests may share the display and cover ours for a
    // moment: a turn that did not reach the page is made again.
    auto turn = [&](const wxPoint& at, bool down, int notches, const std::function<bool()>& done) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                window->Raise();
                Pump();
            }
            wxUIActionSimulator mouse;
            mouse.MouseMove(at);
            Pump(10);
            TurnWheel(down, notches);
            if (PumpUntil(done, std::chrono::seconds(2)))
                return;
        }
    };

    // The focus elsewhere, the pointer over the list: the page scrolls by
    // about three rows a notch, the list and the setting stay as they were.
    cfg->CommandButton(CCfgMainDlg::kOpen)->SetFocus();
    Pump();
    ASSERT_FALSE(list->HasFocus());
    const int selection = list->GetSelection();
    const std::string value = volume.NewValue;
    const wxRect rect = list->GetScreenRect();
    turn(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2), true, 2,
         [&] { return scrolled() >= 2 * 100; });
    EXPECT_EQ(list->GetSelection(), selection);
    EXPECT_EQ(volume.NewValue, value);
    EXPECT_TRUE(ConfigHistory::Instance().Empty()) << "no pending change from the wheel";
    EXPECT_GE(scrolled(), 2 * 100) << "two notches scroll some six rows";

    // Over the page itself, one notch back up.
    const int before = scrolled();
    const wxRect area = page->GetScreenRect();
    turn(wxPoint(area.GetRight() - 30, area.y + 20), false, 1,
         [&] { return before - scrolled() >= 100; });
    EXPECT_GE(before - scrolled(), 100) << "one notch scrolls some three rows";
    EXPECT_TRUE(ConfigHistory::Instance().Empty());
}

TEST_F(CfgWindowTest, ASaveToAScannerThatWasUnpluggedSaysItNoLongerAnswers) {
    CCfgMainDlg* cfg = OpenOnline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    const std::string wanted = OtherValue(volume);
    volume.SetNewValue(wanted);
    const std::string port = window->OnlinePage()->SelectedLink()->PortText();
    scanners.Stop();
    EXPECT_FALSE(cfg->SaveToDevice());
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_NE(messages[0].find("no longer answers"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("Command :["), std::string::npos) << messages[0];
    const size_t named = messages[0].find("COM");
    ASSERT_NE(named, std::string::npos) << messages[0];
    EXPECT_EQ(messages[0].find("COM", named + 1), std::string::npos)
        << "the port is named once: " << messages[0];
    EXPECT_NE(messages[0].find(port), std::string::npos) << port << " in " << messages[0];
    EXPECT_TRUE(ConfigHistory::Instance().Contains(volume)) << "the change stays pending";
    EXPECT_EQ(volume.NewValue, wanted);
}

TEST_F(CfgWindowTest, TabCaptionsThatDoNotFitEndInAnEllipsisAndShowWholeAsToolTips) {
    CCfgMainDlg* cfg = OpenOffline("HS300DL");
    ASSERT_TRUE(cfg);
    window->SetSize(wxSize(800, 540));
    Pump();
    int cut = 0;
    for (CTabRow* row : cfg->TitleArea()->VisibleRows())
        for (int i = 0; i < row->Count(); ++i) {
            const wxString shown = row->ShownCaption(i);
            if (shown == row->Caption(i))
                continue;
            ++cut;
            EXPECT_TRUE(shown.EndsWith("...")) << shown;
            EXPECT_TRUE(row->Caption(i).StartsWith(shown.Left(shown.length() - 3))) << shown;
            // The pointer over the tab shows the whole caption.
            wxMouseEvent motion(wxEVT_MOTION);
            const wxRect tab = row->TabRect(i);
            motion.SetPosition(wxPoint(tab.x + tab.width / 2, tab.y + tab.height / 2));
            row->GetEventHandler()->ProcessEvent(motion);
            EXPECT_EQ(row->GetToolTipText(), row->Caption(i));
        }
    EXPECT_GT(cut, 0) << "the narrow window cuts some captions";
    Screenshot(window, "tabs-800x540.png");
}

// A damaged page table is the model's pages failing, not the catalogue: the
// message says so and names the file.
TEST_F(CfgWindowTest, ADamagedPageTableIsNamedAsSuch) {
    folder.Write("Config/maincfg.xml", "<Main><Tab");
    OpenOffline("HS200");
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].rfind("The setting pages of this model could not be loaded.", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("maincfg.xml"), std::string::npos) << messages[0];
}

// The model's script fails after a save: the file stays saved as written,
// and the user is told which script failed and where.
TEST_F(CfgWindowTest, AFailingSaveScriptIsNamedAndTheFileStays) {
    folder.Write("lua/summary.lua", "function func_set(path)\n  error('no summary today')\nend\n");
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    chosen = {(folder / "scripted.xml").string()};
    cfg->SaveFile();
    EXPECT_TRUE(std::filesystem::exists(folder / "scripted.xml"));
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_EQ(messages[0].rfind("The file is saved; the model's script failed:", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("summary.lua:2"), std::string::npos) << messages[0];
}

} // namespace
} // namespace tovarin::test
