/*
 * Helpers for the configuration window tests, built on the main window fixture. Each open helper
 * requests a sequence of modes on the window and pumps events after each request, so one mode
 * switch is handled before the next step asks for another. Opening online first starts a scanner
 * simulator for the model and exports its ports, then reaches the configuration through the online
 * list's selected link. File dialogs are answered from the chosen queue through the path chooser,
 * which is installed at construction and removed at destruction.
 */
#include "CfgWindowSupport.h"

#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "catalogue/ui/ThumbCtrl.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "support/RegisteredSetting.h"

#include <wx/app.h>

namespace tovarin::test {

CfgWindowTest::CfgWindowTest() {
    // Every dialog takes the front of chosen, so a queue of {a, b} answers the first dialog with a
    // and the second with b. Once the queue is empty, the answer is an empty string.
    CCfgMainDlg::SetPathChooser([this](wxWindow*, bool, const std::string&, const std::string&) {
        if (chosen.empty())
            return std::string();
        std::string path = chosen.front();
        chosen.erase(chosen.begin());
        return path;
    });
}

CfgWindowTest::~CfgWindowTest() {
    // The window closes its scanner before the simulators stop.
    CloseWindow();
    // Clearing the chooser drops the lambda that captures this fixture before the fixture is gone.
    CCfgMainDlg::SetPathChooser({});
    scanners.Stop();
}

void CfgWindowTest::Open() {
    ASSERT_TRUE(OpenWindow(wxSize(1280, 900)));
}

CCfgMainDlg* CfgWindowTest::OpenOffline(const std::string& model) {
    if (!window)
        Open();
    window->RequestMode(Mode::Offline, nullptr);
    Pump();
    const CDeviceInfo* info = CDeviceMnt::Instance().ModelByKey(model);
    EXPECT_TRUE(info) << model;
    // EXPECT_TRUE does not end the test, so an unknown model still reaches this request with a
    // null info.
    window->RequestMode(Mode::OfflineConfig, const_cast<CDeviceInfo*>(info));
    Pump();
    EXPECT_EQ(window->Mode(), Mode::OfflineConfig);
    return window->ConfigurationPage();
}

CCfgMainDlg* CfgWindowTest::OpenOnline(const std::string& model) {
    EXPECT_TRUE(scanners.Start(std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-scanner-sim",
                               {model}, folder / "Config"))
        << scanners.Error();
    scanners.ExportPorts();
    Open();
    window->RequestMode(Mode::Online, nullptr);
    Pump();
    return ReopenOnline();
}

CCfgMainDlg* CfgWindowTest::ReopenOnline() {
    CDeviceOnLineDlg* list = window->OnlinePage();
    // After Leave the online page can be absent, so the online mode is requested again to build it
    // before a link is taken from it.
    if (!list) {
        window->RequestMode(Mode::Online, nullptr);
        Pump();
        list = window->OnlinePage();
    }
    EXPECT_TRUE(list);
    if (!list)
        return nullptr;
    DeviceLink* link = list->SelectedLink();
    EXPECT_TRUE(link);
    CSaveCfg::GetInstance().SetBatchPause(0);
    window->RequestMode(Mode::OnlineConfig, link);
    Pump();
    EXPECT_EQ(window->Mode(), Mode::OnlineConfig) << MessagesText();
    return window->ConfigurationPage();
}

void CfgWindowTest::Leave() {
    window->SelectNavigationItem(NavItem::Main);
    Pump();
}

CCmdNameXmlInfo& CfgWindowTest::Setting(const std::string& name) {
    return RegisteredSetting(name);
}

// Takes the first list entry whose value text is non-empty and differs from the current value. It
// reads the device's list when there is one and the general list otherwise. With no such entry it
// falls back to 0 and 1: a current value of "0" gives "1", and anything else gives "0".
std::string CfgWindowTest::OtherValue(const CCmdNameXmlInfo& setting) {
    const std::string& list =
        setting.DeviceSettingsList.empty() ? setting.SettingsList : setting.DeviceSettingsList;
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(list, false))
        if (!item.ValueText.empty() && item.ValueText != setting.CurrentValue)
            return item.ValueText;
    return setting.CurrentValue == "0" ? "1" : "0";
}

} // namespace tovarin::test
