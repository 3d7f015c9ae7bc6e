#include "CfgWindowSupport.h"

#include "app/ui/SingleInstance.h"
#include "base/AppEnvironment.h"
#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "catalogue/ui/ThumbCtrl.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "support/RegisteredSetting.h"
#include "support/WxScreenshot.h"
#include "widgets/ui/MessageBox.h"

#include <cstdlib>
#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace tovarin::test {

CfgWindowTest::CfgWindowTest() {
    for (const char* sub : {"Config", "Images", "Doc", "lua"})
        std::filesystem::copy(std::filesystem::path(TOVARIN_DATA_DIR) / sub, folder / sub,
                              std::filesystem::copy_options::recursive);
    AppEnvironment::Instance().Initialise({"tovarin"});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    SetMessageResponder([this](long flags, const std::string& text) {
        messages.push_back(text);
        if (answer)
            return answer;
        if (flags & wxYES_NO)
            return int(wxYES);
        return int(wxOK);
    });
    CCfgMainDlg::SetPathChooser([this](wxWindow*, bool, const std::string&, const std::string&) {
        if (chosen.empty())
            return std::string();
        std::string path = chosen.front();
        chosen.erase(chosen.begin());
        return path;
    });
    ::setenv("TOVARIN_SERIAL_PORTS", "", 1);
    CZADaruVuzovuMnt::Instance().SetIdentifyPause(0);
}

CfgWindowTest::~CfgWindowTest() {
    if (window)
        delete window;
    SetMessageResponder({});
    CCfgMainDlg::SetPathChooser({});
    SingleInstance::Release();
    CDeviceMnt::DeleteInstance();
    CZADaruVuzovuMnt::DeleteInstance();
    scanners.Stop();
    ::unsetenv("TOVARIN_SERIAL_PORTS");
}

void CfgWindowTest::Pump() {
    for (int i = 0; i < 4; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

void CfgWindowTest::OpenWindow() {
    window = new CTovarinDlg;
    ASSERT_EQ(static_cast<int>(window->Initialise()), 0);
    window->SetSize(wxSize(1280, 900));
    window->Show();
    Pump();
}

CCfgMainDlg* CfgWindowTest::OpenOffline(const std::string& model) {
    if (!window)
        OpenWindow();
    window->RequestMode(Mode::Offline, nullptr);
    Pump();
    const CDeviceInfo* info = CDeviceMnt::Instance().ModelByKey(model);
    EXPECT_TRUE(info) << model;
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
    OpenWindow();
    window->RequestMode(Mode::Online, nullptr);
    Pump();
    return ReopenOnline();
}

CCfgMainDlg* CfgWindowTest::ReopenOnline() {
    CDeviceOnLineDlg* list = window->OnlinePage();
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

std::string CfgWindowTest::OtherValue(const CCmdNameXmlInfo& setting) {
    const std::string& list =
        setting.DeviceSettingsList.empty() ? setting.SettingsList : setting.DeviceSettingsList;
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(list, false))
        if (!item.ValueText.empty() && item.ValueText != setting.CurrentValue)
            return item.ValueText;
    return setting.CurrentValue == "0" ? "1" : "0";
}

std::string CfgWindowTest::MessagesText() const {
    std::string all;
    for (const std::string& text : messages)
        all += "[" + text + "] ";
    return all;
}

void CfgWindowTest::Screenshot(const std::string& name) {
    const std::string failed = SaveScreenshot(
        window, std::filesystem::path(TOVARIN_BIN_DIR).parent_path() / "screenshots" / name);
    EXPECT_TRUE(failed.empty()) << failed;
}

} // namespace tovarin::test
