// The main window's pages with simulated scanners: the online list, paging,
// refresh, a scanner whose read-out fails, opening a scanner and a model,
// the offline page's categories and search, saved files, and the language
// switch of every page. Screenshots land in the build folder's screenshots.
#include "app/ui/MainDlg.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/TovarinDlg.h"
#include "base/AppEnvironment.h"
#include "base/DemoSimulator.h"
#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "catalogue/DeviceInfo.h"
#include "catalogue/DeviceMnt.h"
#include "catalogue/ui/CategoryThumbCtrl.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "catalogue/ui/DeviceOutLineDlg.h"
#include "catalogue/ui/DeviceThumbCtrl.h"
#include "catalogue/ui/LinkModels.h"
#include "catalogue/ui/SetupnDlg.h"
#include "config/SaveCfg.h"
#include "config/ui/CfgMainDlg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "support/TempFolder.h"
#include "support/WxFixture.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

namespace tovarin {
namespace {

std::filesystem::path Simulator() {
    return std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-scanner-sim";
}

// The main window over a program folder with the shipped data; message boxes
// answer OK.
class PagesTest : public test::MainWindowTest {
protected:
    // The three names are the folders of shipped data placed in the test's program folder. Config
    // is also the folder Plug hands to the simulator and the one some tests later overwrite with
    // their own catalogue.
    PagesTest() : MainWindowTest({"Config", "Images", "Doc"}) { answer = wxOK; }
    // The window goes before its scanners.
    ~PagesTest() override { CloseWindow(); }

    // Simulated scanners of these models, found through the environment.
    void Plug(const std::vector<std::string>& models) {
        // ASSERT_TRUE in a void helper returns only from Plug, so the test goes on after a failed
        // start. The streamed Error() text is what shows why the simulator did not come up.
        ASSERT_TRUE(scanners.Start(Simulator(), models, folder / "Config")) << scanners.Error();
        // ExportPorts puts the simulator's ptys in front of whatever TOVARIN_SERIAL_PORTS already
        // held, joined by colons. The DemoSimulator test shows this. It has to run before Open, so
        // that the window's scan sees the ports.
        scanners.ExportPorts();
    }

    // The 1280 by 800 default leaves room for two scanners on one page.
    // MoreScannersThanFitArePaged passes 800 by 540 to force more than one page.
    void Open(wxSize size = wxSize(1280, 800)) { ASSERT_TRUE(OpenWindow(size)); }
    // Request asks the window for a mode directly, without pressing any button. The object is
    // whatever that mode opens, such as a DeviceLink or a CDeviceInfo.
    void Request(int mode, void* object = nullptr) {
        window->RequestMode(mode, object);
        // Pump runs the queued events, so the page switch is finished before the caller inspects
        // the window.
        Pump();
    }
    std::vector<wxString> Captions(CThumbCtrl* grid) {
        // Captions are collected in grid order, so the comparisons check the order of the items as
        // well as their names.
        std::vector<wxString> captions;
        for (int i = 0; i < grid->ItemCount(); ++i)
            captions.push_back(grid->ItemCaption(i));
        return captions;
    }

    // As a member, scanners is destroyed only after the destructor body's CloseWindow has run.
    // That is how the window goes before its scanners.
    DemoSimulator scanners;
};

TEST_F(PagesTest, OnlinePageListsTwoScannersSelectsTheFirstAndOpensOne) {
    Plug({"HS200", "PR520"});
    Open();
    Screenshot(window, "main-page.png");
    // The main page's online button asks for the online list.
    window->MainPage()->Press(CMainDlg::kOnline);
    // The yield lets the events posted by the press run, so the online page exists before it is
    // checked.
    wxYield();
    CDeviceOnLineDlg* page = window->OnlinePage();
    ASSERT_TRUE(page);
    EXPECT_EQ(window->Mode(), Mode::Online);
    EXPECT_EQ(window->NavigationBar()->MarkedItem(), NavItem::Online);
    ASSERT_EQ(page->Grid()->ItemCount(), 2);
    // Each scanner keeps its own identity and its own model.
    EXPECT_EQ(Captions(page->Grid()), (std::vector<wxString>{"ZVS-HS200", "ZVS-PR520"}));
    auto* first = static_cast<DeviceLink*>(page->Grid()->ItemValue(0));
    auto* second = static_cast<DeviceLink*>(page->Grid()->ItemValue(1));
    EXPECT_EQ(std::filesystem::path(first->model->imagePath).filename(), "hs200.png");
    EXPECT_EQ(std::filesystem::path(second->model->imagePath).filename(), "pr520.png");
    // The scanner reports "ZVS-HS200" while the catalogue's model file is "HS200.xml". The
    // prefixed product name still leads to the bare model.
    EXPECT_EQ(first->model->link, "HS200.xml");
    EXPECT_EQ(page->Grid()->SelectedIndex(), 0);
    // The selection's effect on the information box and the buttons arrives through an event, so
    // the yield comes before SelectedLink is checked.
    wxYield();
    EXPECT_EQ(page->SelectedLink(), first);
    EXPECT_FALSE(first->systemInformation.empty());
    EXPECT_EQ(page->InformationBox()->GetValue().utf8_string(), first->systemInformation);
    EXPECT_TRUE(page->ConfigureButton()->IsEnabled());
    EXPECT_FALSE(page->UpgradeButton()->IsShown()) << "no upgrade window yet";
    Screenshot(window, "online-page.png");

    // Refresh empties and fills again.
    page->RefreshDevices();
    wxYield();
    // Two items, not four: a refresh that appended to the old list would fail here.
    EXPECT_EQ(page->Grid()->ItemCount(), 2);

    // Open the second scanner: its read-out and pages, mode 5.
    page->Grid()->Select(1, true);
    wxYield();
    page->Configure();
    // Two yields are needed because opening a scanner spans more than one round of events before
    // the configuration page is in place.
    wxYield();
    wxYield();
    // The streamed messages[0] is evaluated only when the assertion fails, and then at least one
    // message exists.
    ASSERT_TRUE(messages.empty()) << messages[0];
    EXPECT_EQ(window->Mode(), Mode::OnlineConfig);
    CCfgMainDlg* config = window->ConfigurationPage();
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->Online());
    EXPECT_GT(config->SettingCount(), 150);
    EXPECT_GT(config->TabCount(), 0);
    EXPECT_TRUE(CSaveCfg::GetInstance().Online());
    // Online, the device key is the scanner's full product name with its prefix. Offline it is the
    // bare catalogue key, as the EM30 and HS200 checks show.
    EXPECT_EQ(CSaveCfg::GetInstance().Device()->key, "ZVS-PR520");
    // Online configuration shows 981 and 983 but not 982. The offline configuration later shows
    // 982 and 984 instead, so these sets tell the two modes apart.
    for (int item : {980, 981, 983, 986, 987})
        EXPECT_TRUE(window->NavigationBar()->IsItemShown(item)) << item;
    EXPECT_FALSE(window->NavigationBar()->IsItemShown(982));
    EXPECT_TRUE(CZADaruVuzovuMnt::Instance().IsOpen());

    // Leaving through the bar ends the configuration and closes the scanner.
    window->NavigationBar()->Press(NavItem::Online);
    wxYield();
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    EXPECT_EQ(window->CurrentPage(), page);
    EXPECT_FALSE(window->NavigationBar()->IsItemShown(983));
    // Closing the scanner is part of leaving the configuration, not something the online page does
    // when it is shown again.
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());
}

TEST_F(PagesTest, AScannerWhoseReadOutFailsReturnsToTheListWithTheMessage) {
    Plug({"HS110"});
    Open();
    Request(Mode::Online);
    CDeviceOnLineDlg* page = window->OnlinePage();
    ASSERT_TRUE(page);
    ASSERT_EQ(page->Grid()->ItemCount(), 1);
    DeviceLink* link = page->SelectedLink();
    ASSERT_TRUE(link);
    // Unplugged after it was listed.
    scanners.Stop();
    Request(Mode::OnlineConfig, link);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The scanner's settings could not be read.", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("COM"), std::string::npos) << "names the port: " << messages[0];
    EXPECT_EQ(window->Mode(), Mode::Online);
    EXPECT_EQ(window->CurrentPage(), page);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    // A failed read-out leaves no online configuration state behind in CSaveCfg.
    EXPECT_FALSE(CSaveCfg::GetInstance().Online());
}

TEST_F(PagesTest, UpgradeOpensTheScannerForTheUpgradeWindowAndClosesItAfter) {
    Plug({"HS300DL"});
    std::vector<std::string> upgraded;
    bool openDuring = false;
    // The runner is a static hook, so each use is followed by SetUpgradeRunner({}). Otherwise a
    // runner holding references to this test's locals would outlive them.
    CDeviceOnLineDlg::SetUpgradeRunner([&](wxWindow*, DeviceLink& link) {
        upgraded.push_back(link.productName);
        // The check is made inside the runner, because the scanner is open only for the length of
        // that call and is closed again afterwards.
        openDuring = CZADaruVuzovuMnt::Instance().CurrentDevice() == &link;
    });
    Open();
    Request(Mode::Online);
    CDeviceOnLineDlg* page = window->OnlinePage();
    ASSERT_TRUE(page);
    // HS300DL shows the upgrade button, whereas the HS200 and PR520 in the first test do not.
    EXPECT_TRUE(page->UpgradeButton()->IsShown());
    EXPECT_TRUE(page->UpgradeButton()->IsEnabled());
    page->Upgrade();
    CDeviceOnLineDlg::SetUpgradeRunner({});
    EXPECT_EQ(upgraded, (std::vector<std::string>{"ZVS-HS300DL"}));
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(CZADaruVuzovuMnt::Instance().IsOpen());

    // A scanner that cannot be opened is left alone.
    CDeviceOnLineDlg::SetUpgradeRunner([&](wxWindow*, DeviceLink&) { upgraded.push_back("x"); });
    scanners.Stop();
    page->Upgrade();
    CDeviceOnLineDlg::SetUpgradeRunner({});
    // Still one entry: with the simulator stopped, the runner was never called. The empty message
    // list shows the failure was also silent.
    EXPECT_EQ(upgraded.size(), 1u);
    EXPECT_TRUE(messages.empty());
}

TEST_F(PagesTest, MoreScannersThanFitArePaged) {
    Plug({"HS200", "PR520", "EM20", "HS110", "EM30", "HS300DL", "PR500"});
    Open(wxSize(800, 540));
    Request(Mode::Online);
    CDeviceThumbCtrl* grid = window->OnlinePage()->Grid();
    ASSERT_EQ(grid->ItemCount(), 7);
    // Without this check, a window large enough for all seven would make the paging checks pass
    // without testing anything.
    ASSERT_LT(grid->ItemsPerPage(), 7) << "the small window must not hold them all";
    EXPECT_GE(grid->LastPage(), 1);
    EXPECT_TRUE(grid->PagingButton(CDeviceThumbCtrl::kNext)->IsEnabled());
    Screenshot(window, "online-page-800x540.png");
    grid->EndPage();
    EXPECT_EQ(grid->Page(), grid->LastPage());
    // A non-empty rectangle for the seventh item is taken as its being laid out on the page now
    // shown.
    EXPECT_FALSE(grid->ItemRect(6).IsEmpty()) << "the last scanner is on the last page";
}

// No Plug here, so no simulator is started. With nothing listed, nothing is selected and Configure
// stays disabled.
TEST_F(PagesTest, NoScannerLeavesAnEmptyList) {
    Open();
    Request(Mode::Online);
    ASSERT_TRUE(window->OnlinePage());
    EXPECT_EQ(window->OnlinePage()->Grid()->ItemCount(), 0);
    EXPECT_FALSE(window->OnlinePage()->ConfigureButton()->IsEnabled());
    EXPECT_TRUE(messages.empty());
}

TEST_F(PagesTest, BrokenOrEmptyCataloguesLeaveThePagesEmpty) {
    Plug({"HS200"});
    Open();
    // Without categories: both pages stay empty, without a message.
    folder.Write("Config/devicesinfo.xml", "<Devices><Other/></Devices>");
    Request(Mode::Online);
    ASSERT_TRUE(window->OnlinePage());
    EXPECT_EQ(window->OnlinePage()->Grid()->ItemCount(), 0) << "a scanner without any model";
    Request(Mode::Offline);
    ASSERT_TRUE(window->OfflinePage());
    EXPECT_EQ(window->OfflinePage()->Categories()->ItemCount(), 0);
    EXPECT_EQ(window->OfflinePage()->Models()->ItemCount(), 0);
    EXPECT_TRUE(messages.empty());

    // A catalogue that cannot be read: the offline page says so and the main
    // page stays; the online list stays empty, silently.
    folder.Write("Config/devicesinfo.xml", "<Devices><Category");
    Request(Mode::Offline);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("The device catalogue could not be loaded.", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("devicesinfo.xml"), std::string::npos);
    EXPECT_EQ(window->OfflinePage(), nullptr);
    EXPECT_EQ(window->Mode(), Mode::Main);
    EXPECT_EQ(window->CurrentPage(), window->MainPage());
    Request(Mode::Online);
    ASSERT_TRUE(window->OnlinePage());
    EXPECT_EQ(window->OnlinePage()->Grid()->ItemCount(), 0);
    // Still one message: the online page does not report the unreadable catalogue.
    EXPECT_EQ(messages.size(), 1u);
}

TEST_F(PagesTest, OfflinePageCategoriesSearchAndOpeningAModel) {
    Open();
    window->MainPage()->Press(CMainDlg::kOffline);
    wxYield();
    CDeviceOutLineDlg* page = window->OfflinePage();
    ASSERT_TRUE(page);
    EXPECT_EQ(window->Mode(), Mode::Offline);
    EXPECT_EQ(page->Categories()->ItemCount(), 3);
    wxYield();
    // The yield comes first because the default selection of the first category, and the filling
    // of its models, arrive through events.
    EXPECT_EQ(page->Categories()->SelectedIndex(), 0);
    EXPECT_EQ(Captions(page->Models()),
              (std::vector<wxString>{"HS110", "HS200", "HS200W", "HS300DL"}));
    EXPECT_EQ(page->Models()->SelectedIndex(), 0);
    Screenshot(window, "offline-page.png");

    ASSERT_TRUE(page->Categories()->SelectByKey("oem"));
    wxYield();
    EXPECT_EQ(Captions(page->Models()), (std::vector<wxString>{"EM20", "EM30"}));

    // Search by key in any letter case.
    const std::vector<wxString> hs2{"HS200", "HS200W"};
    // The variants differ in letter case and surrounding spaces, yet all give the same two models.
    // The search ignores case and trims the text.
    for (const char* text : {"hs2", "HS2", " Hs2 "}) {
        page->SearchBox()->SetValue(text); // fires the text event
        wxYield();
        EXPECT_EQ(Captions(page->Models()), hs2) << text;
    }
    page->SearchBox()->SetValue("zzz");
    // No yield is needed after SetValue here: the models are refiltered inside the text event it
    // sends.
    EXPECT_EQ(page->Models()->ItemCount(), 0);
    page->SearchBox()->SetValue("");
    // An empty search lists all eight models. That is more than the four or two of any single
    // category seen above.
    EXPECT_EQ(page->Models()->ItemCount(), 8);

    // A double-click opens the model offline: its pages from its file.
    page->SearchBox()->SetValue("EM30");
    // The search for "EM30" leaves a single item, so index 0 is EM30.
    page->Models()->Activate(0);
    wxYield();
    wxYield();
    EXPECT_EQ(window->Mode(), Mode::OfflineConfig);
    ASSERT_TRUE(window->ConfigurationPage());
    EXPECT_FALSE(window->ConfigurationPage()->Online());
    EXPECT_GT(window->ConfigurationPage()->SettingCount(), 100);
    EXPECT_EQ(CSaveCfg::GetInstance().Device()->key, "EM30");
    EXPECT_EQ(CSaveCfg::GetInstance().SetupCommand(), "SETUPN");
    for (int item : {980, 982, 984, 986, 987})
        EXPECT_TRUE(window->NavigationBar()->IsItemShown(item)) << item;
    EXPECT_TRUE(messages.empty());
    Screenshot(window, "offline-configuration.png");

    // Ctrl+F asks for the command search only while a configuration shows.
    int searches = 0;
    // The handler is bound to the window's command-search id, so it counts only the requests
    // Ctrl+F sends.
    window->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++searches; }, CTovarinDlg::kCommandSearchMessage);
    auto pressCtrlF = [&] {
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = 'F';
        key.SetControlDown(true);
        window->ProcessWindowEvent(key);
        wxYield();
    };
    pressCtrlF();
    EXPECT_EQ(searches, 1);
    window->NavigationBar()->Press(NavItem::Offline);
    EXPECT_EQ(window->ConfigurationPage(), nullptr);
    pressCtrlF();
    // Still one: once the bar has left the configuration, the key no longer asks for the search.
    EXPECT_EQ(searches, 1);
}

TEST_F(PagesTest, SavedConfigurationFiles) {
    Open();
    Request(Mode::Offline);
    CDeviceOutLineDlg* page = window->OfflinePage();
    ASSERT_TRUE(page);

    // Unknown model: the device error, nothing of the file stays.
    folder.Write("unknown.xml", "<TovarinCfg DeviceType=\"XYZ900\"><Command CommandName=\"232BAD\" "
                                "Value=\"9\"/></TovarinCfg>");
    // The opening fails because the file names DeviceType "XYZ900", which the catalogue does not
    // hold.
    EXPECT_FALSE(page->OpenConfigurationFile(folder / "unknown.xml"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0].rfind("The configuration file is for a model Tovarin does not support.", 0), 0u)
        << messages[0];
    EXPECT_NE(messages[0].find("unknown.xml"), std::string::npos);
    // Even a rejected file must not leave its one command's value loaded.
    EXPECT_TRUE(CSaveCfg::GetInstance().LoadedValues().empty());
    EXPECT_EQ(window->Mode(), Mode::Offline);

    // Not a configuration file.
    folder.Write("broken.xml", "<Other/>");
    // "<Other/>" is well-formed XML, so this failure is about the root element and not about
    // parsing. It gets a different message from the unknown model.
    EXPECT_FALSE(page->OpenConfigurationFile(folder / "broken.xml"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1].rfind("The configuration file could not be read.", 0), 0u) << messages[1];

    // A file of a known model (maker prefix and all) opens that model with
    // the file's values pending.
    folder.Write("hs200.xml",
                 "<TovarinCfg DeviceType=\"ZVS-HS200\"><Command CommandName=\"GRBVLL\" "
                 "Value=\"0\"/></TovarinCfg>");
    // The file's DeviceType "ZVS-HS200" is matched to the catalogue key "HS200". Its one Command
    // becomes the single pending value checked below.
    EXPECT_TRUE(page->OpenConfigurationFile(folder / "hs200.xml"));
    wxYield();
    wxYield();
    EXPECT_EQ(window->Mode(), Mode::OfflineConfig);
    ASSERT_TRUE(window->ConfigurationPage());
    EXPECT_EQ(CSaveCfg::GetInstance().Device()->key, "HS200");
    EXPECT_EQ(window->ConfigurationPage()->PendingCount(), 1);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(PagesTest, EveryPageSwitchesLanguage) {
    Open(wxSize(800, 540));
    Screenshot(window, "main-page-800x540.png");
    Request(Mode::Offline);
    CDeviceOutLineDlg* offline = window->OfflinePage();
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->OpenFileButton()->GetLabel(), "Open configuration file");
    EXPECT_EQ(offline->Models()->PagingButton(0)->GetLabel(), "First page");
    ASSERT_TRUE(window->MainPage()->SwitchLanguage(1));
    // The offline page existed before the switch, so these labels show that switching relabels
    // windows already built.
    EXPECT_EQ(offline->OpenFileButton()->GetLabel(), wxString::FromUTF8("打开配置文件"));
    EXPECT_EQ(offline->Models()->PagingButton(0)->GetLabel(), wxString::FromUTF8("首页"));
    EXPECT_EQ(window->MainPage()->TextButton(CMainDlg::kOnline)->GetLabel(),
              wxString::FromUTF8("在线设备"));
    EXPECT_EQ(window->NavigationBar()->FindWindow(NavItem::Offline)->GetLabel(),
              wxString::FromUTF8("离线设备"));
    EXPECT_EQ(offline->Categories()->ItemCaption(0), wxString::FromUTF8("手持式扫描器"));
    Screenshot(window, "offline-page-800x540-cn.png");

    Request(Mode::Online);
    ASSERT_TRUE(window->OnlinePage());
    EXPECT_EQ(window->OnlinePage()->ConfigureButton()->GetLabel(), wxString::FromUTF8("设备配置"));
    ASSERT_TRUE(window->MainPage()->SwitchLanguage(0));
    EXPECT_EQ(window->OnlinePage()->ConfigureButton()->GetLabel(), "Configure");
    EXPECT_EQ(window->OnlinePage()->RefreshButton()->GetLabel(), "Refresh");

    // Request takes a plain void pointer, while ModelByKey hands back a const one. Hence the
    // const_cast.
    Request(Mode::OfflineConfig,
            const_cast<CDeviceInfo*>(CDeviceMnt::Instance().ModelByKey("HS110")));
    ASSERT_TRUE(window->ConfigurationPage());
    EXPECT_EQ(window->ConfigurationPage()->CommandButton(CCfgMainDlg::kDefault)->GetLabel(),
              "Restore default");
    ASSERT_TRUE(window->MainPage()->SwitchLanguage(1));
    EXPECT_EQ(window->ConfigurationPage()->CommandButton(CCfgMainDlg::kDefault)->GetLabel(),
              wxString::FromUTF8("恢复默认"));
    ASSERT_TRUE(window->MainPage()->SwitchLanguage(0));

    CSetupnDlg setup(window);
    EXPECT_EQ(setup.GetTitle(), "SETUPN");
    EXPECT_NE(setup.BodyText().Find("SETUPE or SETUPN"), wxNOT_FOUND);
    setup.Show();
    Screenshot(&setup, "setupn-dialog.png");
    setup.Hide();
}

// The model a scanner gets: its own product name decides; the placeholder
// name and the unknown-device picture only stand in.
TEST(LinkModels, ProductNameDecidesAndPlaceholdersStandIn) {
    test::TempFolder folder;
    std::filesystem::copy(std::filesystem::path(TOVARIN_DATA_DIR) / "Images", folder / "Images");
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    folder.Write("devicesinfo.xml",
                 "<Devices><Category key=\"empty\"/>"
                 "<Category key=\"a\"><Device key=\"ZB9\" filename=\"em20.png\"/>"
                 "<Device key=\"HS200\" filename=\"hs200.png\" link=\"HS200.xml\"/>"
                 "<Device key=\"HS200W\" filename=\"hs200w.png\"/></Category></Devices>");
    CDeviceMnt catalogue;
    ASSERT_TRUE(catalogue.LoadFile(folder / "devicesinfo.xml"));
    struct Case {
        const char* product;
        const char* caption;
        const char* picture;
    };
    // "ZVS-HS200W" contains both "HS200" and "HS200W", and the longer key is the one taken.
    const Case cases[] = {
        {"ZVS-HS200W", "ZVS-HS200W", "hs200w.png"}, // the longer key wins
        {"HS200", "HS200", "hs200.png"},
        {"QX-1", "QX-1", "unknowndevice.png"},      // first model in key order, placeholder picture
        {"", kUnnamedProduct, "unknowndevice.png"}, // nothing reported
    };
    for (const Case& c : cases) {
        DeviceLink link;
        link.productName = c.product;
        GiveLinkModel(link, catalogue);
        ASSERT_TRUE(link.model) << c.product;
        // Name, key and matchedName all carry what the scanner reported, prefix included, even
        // when the picture comes from a catalogue entry.
        EXPECT_EQ(link.model->name, c.caption);
        EXPECT_EQ(link.model->key, c.caption);
        EXPECT_EQ(link.model->matchedName, c.caption);
        EXPECT_EQ(std::filesystem::path(link.model->imagePath).filename(), c.picture) << c.product;
        EXPECT_TRUE(link.HasModel());
    }
    DeviceLink unknown;
    unknown.productName = "QX-1";
    GiveLinkModel(unknown, catalogue);
    EXPECT_EQ(unknown.model->link, "HS200.xml") << "the first model in key order";

    // A catalogue with no models gives no model at all, not even a placeholder, and HasModel turns
    // false.
    CDeviceMnt empty;
    DeviceLink none;
    none.productName = "HS200";
    GiveLinkModel(none, empty);
    EXPECT_FALSE(none.model);
    EXPECT_FALSE(none.HasModel());
}

} // namespace
} // namespace tovarin

namespace tovarin {
namespace {

TEST(DemoSimulator, StartsOnePtyPerModelExportsThemAndStopsEveryProcess) {
    ::setenv("TOVARIN_SERIAL_PORTS", "/dev/ttyFOO", 1);
    std::vector<pid_t> started;
    {
        DemoSimulator demo;
        ASSERT_TRUE(demo.Start(Simulator(), DemoSimulator::DefaultModels(),
                               std::filesystem::path(TOVARIN_DATA_DIR) / "Config"))
            << demo.Error();
        ASSERT_EQ(demo.Ports().size(), 2u);
        EXPECT_NE(demo.Ports()[0], demo.Ports()[1]);
        for (const std::string& port : demo.Ports())
            EXPECT_TRUE(std::filesystem::exists(port)) << port;
        demo.ExportPorts();
        EXPECT_EQ(std::string(std::getenv("TOVARIN_SERIAL_PORTS")),
                  demo.Ports()[0] + ":" + demo.Ports()[1] + ":/dev/ttyFOO");
        // The pids are copied before Stop, since Stop empties the list that could otherwise be
        // checked afterwards.
        started = demo.Processes();
        demo.Stop();
        EXPECT_TRUE(demo.Processes().empty());
    }
    for (pid_t pid : started)
        EXPECT_NE(::kill(pid, 0), 0) << "simulator " << pid << " was left running";
    ::unsetenv("TOVARIN_SERIAL_PORTS");

    DemoSimulator missing;
    // A missing executable fails Start, and the error names the path that was tried.
    EXPECT_FALSE(missing.Start("/nonexistent/tovarin-scanner-sim", {"HS200"}, "/tmp"));
    EXPECT_NE(missing.Error().find("/nonexistent/tovarin-scanner-sim"), std::string::npos);
    // A model the simulator cannot play: it ends without a pty, and says so.
    DemoSimulator unknown;
    // The simulator is started but exits without making a pty. Start reports that as a failure
    // whose error names the model.
    EXPECT_FALSE(unknown.Start(Simulator(), {"NO-SUCH-MODEL"},
                               std::filesystem::path(TOVARIN_DATA_DIR) / "Config"));
    EXPECT_NE(unknown.Error().find("NO-SUCH-MODEL"), std::string::npos) << unknown.Error();
}

} // namespace
} // namespace tovarin
