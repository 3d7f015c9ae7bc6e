// The configuration window offline: tab rows, pages made on first show,
// files saved and opened, defaults restored, the history and the command
// search.
#include "CfgWindowSupport.h"
#include "support/TempFolder.h"

#include "app/ui/NavigationBar.h"
#include "base/Navigation.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"
#include "config/ui/CfgTitleDlg.h"
#include "config/ui/CmdSearchDlg.h"
#include "config/ui/DeviceThumbDlg.h"
#include "config/ui/UndoDlg.h"
#include "device/DeviceText.h"

#include <fstream>
#include <sstream>
#include <wx/dcmemory.h>

namespace tovarin::test {
namespace {

std::string ShownPage(CCfgMainDlg* cfg) {
    CPageDlg* page = cfg->TitleArea()->CurrentPage();
    return page ? page->Page().Value : std::string();
}

TEST_F(CfgWindowTest, OfflineTabRowsKeepTheirSelectionAndPagesAreMadeOnFirstShow) {
    CCfgMainDlg* cfg = OpenOffline("HS300DL");
    ASSERT_TRUE(cfg);
    EXPECT_TRUE(messages.empty()) << MessagesText();
    for (auto which :
         {CCfgMainDlg::kSaveDevice, CCfgMainDlg::kLoadUserDefault, CCfgMainDlg::kSaveUserDefault})
        EXPECT_FALSE(cfg->CommandButton(which)->IsShown()) << which;
    for (auto which : {CCfgMainDlg::kOpen, CCfgMainDlg::kSave, CCfgMainDlg::kDefault})
        EXPECT_TRUE(cfg->CommandButton(which)->IsShown()) << which;
    EXPECT_EQ(cfg->Thumb()->ModelName(), "HS300DL");
    EXPECT_TRUE(cfg->Thumb()->HasPicture());

    CCfgTitleDlg* tabs = cfg->TitleArea();
    CTabNodeXmlInfo& root = tabs->Root();
    ASSERT_GE(root.children.size(), 3u);
    // The top row and the row of the first tab's children; the first page.
    auto rows = tabs->VisibleRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(&rows[0]->Node(), &root);
    EXPECT_EQ(&rows[1]->Node(), root.children[0].get());
    EXPECT_EQ(rows[1]->GetSize().y, root.children[0]->childHeight);
    const std::string firstPage = ShownPage(cfg);
    EXPECT_EQ(firstPage, root.children[0]->children[0]->page->name);
    // Only the shown page exists.
    int made = 0;
    for (const auto& top : root.children)
        for (const auto& tab : top->children)
            made += tab->page && tab->page->window ? 1 : 0;
    EXPECT_EQ(made, 1);
    Screenshot(window, "configuration-offline.png");

    // The second tab of the first row, then the third top tab: its own row.
    CTabNodeXmlInfo& comm = *root.children[0];
    ASSERT_GE(comm.children.size(), 2u);
    tabs->ChooseTab(comm, 1);
    EXPECT_EQ(ShownPage(cfg), comm.children[1]->page->name);
    EXPECT_EQ(tabs->PreviousPage()->Page().Value, firstPage);
    tabs->ChooseTab(root, 2);
    rows = tabs->VisibleRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(&rows[1]->Node(), root.children[2].get());
    EXPECT_FALSE(static_cast<CTabRow*>(comm.tabs)->IsShown());
    // Back to the first top tab: its row still has its second tab chosen.
    tabs->ChooseTab(root, 0);
    EXPECT_EQ(static_cast<CTabRow*>(comm.tabs)->Selected(), 1);
    EXPECT_EQ(ShownPage(cfg), comm.children[1]->page->name);
    // Choosing the shown page again changes nothing.
    CPageDlg* shown = tabs->CurrentPage();
    CPageDlg* before = tabs->PreviousPage();
    tabs->ChooseTab(comm, 1);
    EXPECT_EQ(tabs->CurrentPage(), shown);
    EXPECT_EQ(tabs->PreviousPage(), before);
    // The shown page fills the area below the rows and scrolls.
    EXPECT_GT(shown->GetSize().y, 200);
    EXPECT_GT(shown->RowsHeight(), 0);

    // In the smallest main window every button is still inside the window
    // and the rows are stretched to the narrower area.
    window->SetSize(wxSize(800, 540));
    Pump();
    wxButton* last = cfg->CommandButton(CCfgMainDlg::kDefault);
    const wxRect inWindow(window->ScreenToClient(last->GetScreenPosition()), last->GetSize());
    EXPECT_LE(inWindow.GetBottom(), window->GetClientSize().y) << inWindow.GetBottom();
    EXPECT_GT(last->GetSize().y, 10);
    EXPECT_GE(cfg->History()->List()->GetSize().y, 60) << "room for a few history rows";
    rows = tabs->VisibleRows();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0]->GetSize().x, tabs->GetClientSize().x);
    EXPECT_GT(shown->GetSize().y, 100);
    Screenshot(window, "configuration-offline-800x540.png");
}

TEST_F(CfgWindowTest, OfflineSaveAndReopenAFileAndTheUnsupportedCountMessage) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    const std::string changed = OtherValue(volume);
    volume.SetNewValue(changed);
    ASSERT_EQ(cfg->History()->List()->GetItemCount(), 1u);
    const std::filesystem::path saved = folder / "saved.xml";
    EXPECT_TRUE(cfg->SaveFile(saved.string()));
    EXPECT_NE(ReadFile(saved).find("GRBVLL"), std::string::npos) << ReadFile(saved);
    // The model's Lua hook ran on the saved file: its summary lists the
    // changed setting.
    const std::string summary = ReadFile(saved.string() + ".txt");
    const size_t line = summary.find("\nGRBVLL ");
    ASSERT_NE(line, std::string::npos) << summary;
    const std::string row = summary.substr(line + 1, summary.find('\n', line + 1) - line - 1);
    EXPECT_EQ(row.substr(row.find('=')), "= " + changed) << row;
    // The save button goes through the file dialog; cancelled does nothing.
    cfg->SaveFile();
    EXPECT_TRUE(messages.empty()) << MessagesText();

    // Leaving through the bar asks about the pending change, then destroys
    // the window and empties the model.
    Leave();
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_EQ(messages[0], "Discard 1 pending changes?");
    messages.clear();
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_TRUE(CPageMntXmlInfo::Instance().Empty());
    EXPECT_TRUE(ConfigHistory::Instance().Empty());

    cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    EXPECT_NE(Setting("GRBVLL").NewValue, changed);
    chosen = {saved.string()};
    cfg->OpenFile();
    EXPECT_EQ(cfg->OpenedFile(), saved.string());
    EXPECT_TRUE(messages.empty()) << MessagesText();
    EXPECT_EQ(Setting("GRBVLL").NewValue, changed);
    EXPECT_TRUE(ConfigHistory::Instance().Contains(Setting("GRBVLL")));

    // A file holding two commands this model does not know.
    std::string text = ReadFile(saved);
    const size_t end = text.rfind("</");
    ASSERT_NE(end, std::string::npos);
    text.insert(end, "<Command CommandName=\"ZZQAAA\" Value=\"1\"/>"
                     "<Command CommandName=\"ZZQBBB\" Value=\"2\"/>");
    folder.Write("two-unknown.xml", text);
    ASSERT_TRUE(cfg->OpenFile((folder / "two-unknown.xml").string()));
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_EQ(messages[0].rfind("Commands of the file this scanner's firmware does not support: 2,"
                                "details: ",
                                0),
              0u)
        << messages[0];
    EXPECT_NE(messages[0].find("ZZQAAA"), std::string::npos);
    EXPECT_NE(messages[0].find("ZZQBBB"), std::string::npos);
    EXPECT_NE(cfg->OpenedUnsupported().find("ZZQBBB"), std::string::npos);
    EXPECT_EQ(Setting("GRBVLL").NewValue, changed);

    // A file of another model answered No and a file that cannot be written:
    // one message naming the file each (the first a question), the pending
    // change kept.
    messages.clear();
    messageFlags.clear();
    folder.Write("other-model.xml", "<TovarinCfg DeviceType=\"ZVS-PR520\"><Command "
                                    "CommandName=\"GRBVLL\" Value=\"1\"/></TovarinCfg>");
    answer = wxNO;
    EXPECT_FALSE(cfg->OpenFile((folder / "other-model.xml").string()));
    answer = 0;
    const std::filesystem::path unwritable = saved / "inside-a-file.xml";
    EXPECT_FALSE(cfg->SaveFile(unwritable.string()));
    ASSERT_EQ(messages.size(), 2u) << MessagesText();
    EXPECT_TRUE(messageFlags[0] & wxYES_NO);
    EXPECT_NE(messages[0].find("other-model.xml"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find(unwritable.string()), std::string::npos) << messages[1];
    EXPECT_EQ(Setting("GRBVLL").NewValue, changed);
    EXPECT_TRUE(ConfigHistory::Instance().Contains(Setting("GRBVLL")));
}

TEST_F(CfgWindowTest, RestoreDefaultMakesPendingChangesAndAsksOnlyPastSeventyFailures) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    // Offline the current values are the model file's; make one differ from
    // its default.
    volume.CurrentValue = volume.NewValue = OtherValue(volume);
    ASSERT_NE(volume.CurrentValue, volume.DefaultValue);
    cfg->RestoreDefault();
    EXPECT_TRUE(messages.empty()) << MessagesText();
    EXPECT_EQ(volume.NewValue, volume.DefaultValue);
    EXPECT_TRUE(ConfigHistory::Instance().Contains(volume));

    // More than 70 settings that cannot be restored: the question, then the
    // details file.
    int broken = 0;
    CPageMntXmlInfo::Instance().ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (broken <= CCfgMainDlg::kRestoreFailuresAsked && setting.ControlType == "COMBOBOX") {
            setting.DefaultValue.clear();
            ++broken;
        }
    });
    ASSERT_GT(broken, CCfgMainDlg::kRestoreFailuresAsked);
    const std::filesystem::path details = folder / "details.txt";
    chosen = {details.string()};
    cfg->RestoreDefault();
    CPageMntXmlInfo& pages = CPageMntXmlInfo::Instance();
    ASSERT_GT(pages.failedCount, CCfgMainDlg::kRestoreFailuresAsked) << pages.failedNames;
    ASSERT_EQ(messages.size(), 1u) << MessagesText();
    EXPECT_NE(messages[0].find(std::to_string(pages.failedCount)), std::string::npos);
    EXPECT_EQ(cfg->DetailsPath(), details.string());
    EXPECT_EQ(ReadFile(details), pages.failedNames);
}

TEST_F(CfgWindowTest, HistoryUndoesOneEntryAndBringsAPageUp) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CUndoListBox* list = cfg->History()->List();
    // Empty list: the barcode button does nothing.
    EXPECT_FALSE(cfg->History()->GenerateBarcode());

    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    CCmdNameXmlInfo& parity = Setting("232PAR");
    ASSERT_NE(volume.Page, parity.Page);
    volume.SetNewValue(OtherValue(volume));
    parity.SetNewValue(OtherValue(parity));
    ASSERT_EQ(list->GetItemCount(), 2u);
    // Changing one back removes its entry; changing it again adds it back.
    volume.SetNewValue(volume.CurrentValue);
    EXPECT_EQ(list->GetItemCount(), 1u);
    volume.SetNewValue(OtherValue(volume));
    ASSERT_EQ(list->GetItemCount(), 2u);
    EXPECT_EQ(list->Items()[1].setting, &volume);

    // The selected row gets the undo button at its right end.
    list->SetSelection(1);
    wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
    select.SetInt(1);
    list->ProcessWindowEvent(select);
    ASSERT_TRUE(list->UndoButton());
    EXPECT_TRUE(list->UndoButton()->IsShown());
    EXPECT_LE(list->UndoButton()->GetSize().x, 30);
    Screenshot(window, "configuration-history.png");
    // The volume's page was never shown: undo only resets the value.
    EXPECT_FALSE(volume.Control);
    list->UndoSelected();
    EXPECT_EQ(volume.NewValue, volume.CurrentValue);
    EXPECT_FALSE(ConfigHistory::Instance().Contains(volume));
    EXPECT_TRUE(ConfigHistory::Instance().Contains(parity));
    EXPECT_FALSE(list->UndoButton()->IsShown());

    // Double-click brings the entry's page up and builds its controls.
    list->Activate(0);
    EXPECT_EQ(ShownPage(cfg), parity.Page->Value);
    EXPECT_TRUE(parity.Control);
    // The divider stays within the list less 10 pixels each side.
    list->SetSplitPosition(-50);
    EXPECT_EQ(list->SplitPosition(), 10);
    list->SetSplitPosition(100000);
    EXPECT_EQ(list->SplitPosition(), list->GetClientSize().x - 10);
    // The list goes to the page of the barcode setting with the choices.
    cfg->History()->MediaChoice()->SetSelection(1);
    cfg->History()->TypeChoice()->SetSelection(1);
    ASSERT_TRUE(cfg->History()->GenerateBarcode());
    EXPECT_EQ(cfg->History()->MediaFormat(), 1);
    EXPECT_EQ(cfg->History()->BarcodeType(), 2);
    EXPECT_EQ(cfg->History()->SettingsChoice(), 0);
    EXPECT_FALSE(cfg->History()->HandingOver());
    bool barcodePage = false;
    for (const auto& group : cfg->TitleArea()->CurrentPage()->Page().groups)
        for (const auto& setting : group->settings)
            barcodePage = barcodePage || setting->ControlType == "CREATEBARCODE";
    EXPECT_TRUE(barcodePage) << ShownPage(cfg);
}

// The history list with its row drawing open to the test.
class DrawnHistory : public CUndoListBox {
public:
    using CUndoListBox::CUndoListBox;
    void DrawRow(wxDC& dc, size_t row) const { OnDrawItem(dc, wxRect(0, 0, 240, 24), row); }
};

// Drawing only reads the records: a changed value without its text is shown
// as it is, and the record keeps its empty text.
TEST_F(CfgWindowTest, DrawingTheHistoryLeavesTheRecordsAsTheyAre) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    const std::string value = OtherValue(volume);
    volume.SetNewValue(value);
    volume.NewValueText.clear();
    auto* history = new DrawnHistory(cfg->History());
    ASSERT_EQ(history->GetItemCount(), 1u);
    wxBitmap canvas(240, 24);
    {
        wxMemoryDC dc(canvas);
        history->DrawRow(dc, 0);
    }
    // The window's own painting as well.
    cfg->History()->List()->Refresh();
    cfg->History()->List()->Update();
    Pump();
    EXPECT_EQ(volume.NewValue, value);
    EXPECT_EQ(volume.NewValueText, "");
    history->Destroy();
}

TEST(UndoListBox, RowsShowValueBytesThatAreUtf8AsText) {
    struct Case {
        std::string value, text, shown;
    };
    const Case cases[] = {
        {DeviceBytesToValue("\xC3\xA9"), "", "\xC3\xA9"},
        {DeviceBytesToValue("\xB0\xA1"), "", "\xC2\xB0\xC2\xA1"},
        {"1", "Low", "Low"},
    };
    for (const Case& c : cases) {
        CCmdNameXmlInfo setting;
        setting.NewValue = c.value;
        setting.NewValueText = c.text;
        EXPECT_EQ(CUndoListBox::ValueText(setting), c.shown) << c.shown;
    }
}

TEST_F(CfgWindowTest, MessageAndCommandSearchBringUpThePageOfASetting) {
    CCfgMainDlg* cfg = OpenOffline("HS200");
    ASSERT_TRUE(cfg);
    CCmdNameXmlInfo& volume = Setting("GRBVLL");
    // Message 2062 through the main window.
    auto* event = new wxCommandEvent(wxEVT_MENU, CCfgMainDlg::kShowPageMessage);
    event->SetString(wxString::FromUTF8(volume.Page->Value));
    event->SetClientData(&volume);
    wxQueueEvent(window, event);
    Pump();
    EXPECT_EQ(ShownPage(cfg), volume.Page->Value);
    EXPECT_FALSE(cfg->ShowPage("NO SUCH PAGE", nullptr));
    EXPECT_EQ(ShownPage(cfg), volume.Page->Value);

    // Back to the first page, then the search (navigation item 986).
    cfg->TitleArea()->ChooseTab(cfg->TitleArea()->Root(), 0);
    ASSERT_NE(ShownPage(cfg), volume.Page->Value);
    window->NavigationBar()->Press(NavItem::CommandSearch);
    Pump();
    CCmdSearchDlg* search = window->CommandSearch();
    ASSERT_TRUE(search);
    EXPECT_TRUE(search->IsShown());
    search->Search("   ");
    EXPECT_EQ(search->Results()->GetCount(), 0u);
    search->TextBox()->SetValue("  grbv ");
    search->Search();
    ASSERT_GE(search->Results()->GetCount(), 1u);
    int at = -1;
    for (size_t i = 0; i < search->Found().size(); ++i)
        if (search->Found()[i] == &volume)
            at = static_cast<int>(i);
    ASSERT_GE(at, 0);
    EXPECT_EQ(search->Results()->GetString(at), "(GRBVLL)Beep volume");
    for (CCmdNameXmlInfo* found : search->Found())
        EXPECT_NE(found->CommandName.find("GRBV"), std::string::npos);
    search->Activate(at);
    EXPECT_EQ(ShownPage(cfg), volume.Page->Value);
    EXPECT_FALSE(search->IsShown());
    EXPECT_TRUE(search->TextBox()->GetValue().empty());
    EXPECT_EQ(search->Results()->GetCount(), 0u);

    // Ctrl+F from the window opens it again, empty.
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'F';
    key.m_controlDown = true;
    window->GetEventHandler()->ProcessEvent(key);
    Pump();
    EXPECT_TRUE(search->IsShown());
    EXPECT_TRUE(search->TextBox()->GetValue().empty());
    search->Close();

    // Leaving the configuration: no search any more.
    Leave();
    EXPECT_FALSE(CTovarinDlg::RequestCommandSearch());
}

} // namespace
} // namespace tovarin::test
