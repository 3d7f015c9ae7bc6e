/*
 * Implements the fixture that the setting-control tests share. The constructor clears the saved
 * configuration state and the change history. The destructor deletes the frame, then clears every
 * registry the tests fill, closes device 0 and stops the simulator. Definitions come in one of two
 * ways: offline from a model file, or online by starting the simulator, adding a serial link to
 * its first port, reading the device's settings and then merging the page info. ShowPage builds a
 * frame, lets it take its size, builds the rows and broadcasts PageShown. The event helpers send
 * synthetic wx events straight to a window's own handler.
 */
#include "ControlsTestSupport.h"

#include "support/RegisteredSetting.h"

#include "config/CmdGetRangeLenMnt.h"
#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "controls/ui/ListControls.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "device/zvds/zvds.h"

#include <cstdlib>
#include <wx/app.h>

namespace tovarin::test {

// Message boxes answer OK, whatever they ask.
ControlsTest::ControlsTest() : WindowTest({"Config", "Images"}) {
    answer = wxOK;
    SetFileChooser({});
    // The saved state and the history are process-wide, so clearing them first keeps one test's
    // pending changes out of the next test's InHistory checks.
    CSaveCfg::DeleteInstance();
    ConfigHistory::Instance().Clear();
    // The hand page starts with exactly one group because AddSetting always appends to
    // groups.back(). A test that clears the groups must add a group before calling AddSetting.
    m_handPage = std::make_unique<CPageXmlInfo>();
    m_handPage->Value = "Hand";
    m_handPage->groups.push_back(std::make_unique<CGroupNameXmlInfo>());
    m_handPage->groups.back()->Value = "Hand-made settings";
}

ControlsTest::~ControlsTest() {
    // The frame is deleted before m_handPage is reset. The controls go with their windows while
    // the records they point at still exist, and the registries are cleared only after that.
    if (frame)
        delete frame;
    m_handPage.reset();
    CPageMntXmlInfo::Instance().Clear();
    CDeviceCmdNameMntXmlInfo::Instance().Clear();
    CCmdGetRangeLenMnt::DeleteInstance();
    ConfigHistory::Instance().Clear();
    CSaveCfg::DeleteInstance();
    CZADaruVuzovuMnt::Instance().CloseDevice(0);
    simulator.Stop();
    SetFileChooser({});
}

void ControlsTest::LoadOffline(const std::string& modelFile) {
    // ASSERT_TRUE inside a void helper returns only from this helper when it fails. The calling
    // test keeps running unless it checks HasFatalFailure itself.
    ASSERT_TRUE(LoadDeviceConfiguration(modelFile));
    CSaveCfg::GetInstance().SetOnline(false);
    ASSERT_TRUE(CSaveCfg::GetInstance().LoadPageInfo());
}

bool ControlsTest::LoadOnline(const std::string& model) {
    // The simulator gets the model name as its one argument, plus the fixture's Config folder.
    std::filesystem::path program = std::filesystem::path(TOVARIN_BIN_DIR) / "tovarin-scanner-sim";
    if (!simulator.Start(program, {model}, folder / "Config")) {
        ADD_FAILURE() << simulator.Error();
        return false;
    }
    auto link = std::make_unique<DeviceLink>();
    // Serial link on the first port the simulator reports, at 115200 baud with 8 data bits.
    // zvds_serial_port_number turns that port's name into the number the record stores.
    link->kind = DeviceLink::kSerial;
    link->serialRecord.port = zvds_serial_port_number(simulator.Ports()[0].c_str());
    link->serialRecord.baudRate = 115200;
    link->serialRecord.dataBits = 8;
    DeviceLink& added = CZADaruVuzovuMnt::Instance().AddDevice(std::move(link));
    CSaveCfg& state = CSaveCfg::GetInstance();
    state.SetBatchPause(0);
    if (!state.ReadDeviceSettings(added)) {
        ADD_FAILURE() << "read-out failed: " << state.Channel().LastFailure();
        return false;
    }
    state.SetOnline(true);
    // The load counts as merged only when LoadPageInfo returns true and also leaves no read
    // errors. Either condition alone fails the test.
    if (!state.LoadPageInfo() || !state.ReadErrors().empty()) {
        ADD_FAILURE() << "pageinfo.xml did not merge online";
        return false;
    }
    return true;
}

CSettingsPageCtrl* ControlsTest::ShowPage(CPageXmlInfo& shown) {
    // Each call makes a new frame at the origin. Tests that show a second page delete the previous
    // frame and set the pointer to null first.
    frame = new wxFrame(nullptr, wxID_ANY, "controls", wxPoint(0, 0), wxSize(1000, 700));
    page = new CSettingsPageCtrl(frame, shown);
    frame->Show();
    // The size event and the pump give the page its client width before BuildRows, because the
    // rows' three-column layout is computed from that width. PageShown goes out only once the rows
    // exist, and the last pump runs the layout and paint work that was queued.
    frame->SendSizeEvent();
    Pump();
    page->BuildRows();
    page->PageShown();
    Pump();
    return page;
}

CSettingsPageCtrl* ControlsTest::ShowPageOf(const std::string& name) {
    CPageXmlInfo* found = CPageMntXmlInfo::Instance().FindPage(name);
    if (!found) {
        ADD_FAILURE() << "no page " << name;
        return nullptr;
    }
    return ShowPage(*found);
}

CCmdNameXmlInfo& ControlsTest::AddSetting(const std::string& name, const std::string& type,
                                          const std::string& value, const std::string& settingsList,
                                          const std::string& deviceList) {
    auto setting = std::make_unique<CCmdNameXmlInfo>();
    setting->CommandName = name;
    setting->ControlType = type;
    setting->FriendlyText = name + " caption";
    // All four values start equal, so the record begins with nothing pending. Edits in the tests
    // are measured against this one value.
    setting->DefaultValue = setting->CurrentValue = setting->NewValue = setting->LoadedValue =
        value;
    setting->SettingsList = settingsList;
    setting->DeviceSettingsList = deviceList;
    setting->Page = m_handPage.get();
    auto& group = *m_handPage->groups.back();
    group.settings.push_back(std::move(setting));
    return *group.settings.back();
}

CCmdNameXmlInfo& ControlsTest::Setting(const std::string& name) {
    return RegisteredSetting(name);
}

bool ControlsTest::InHistory(const CCmdNameXmlInfo& setting) const {
    return ConfigHistory::Instance().Contains(setting);
}

void ControlsTest::KillFocus(wxWindow* window) {
    wxFocusEvent event(wxEVT_KILL_FOCUS, window->GetId());
    event.SetEventObject(window);
    // The event is processed synchronously on the window's own handler, which is where edit rows
    // commit text set with ChangeValue. The pump then runs anything the commit posted.
    window->GetEventHandler()->ProcessEvent(event);
    Pump();
}

void ControlsTest::SetFocusEvent(wxWindow* window) {
    wxFocusEvent event(wxEVT_SET_FOCUS, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

bool ControlsTest::Type(wxWindow* window, int character) {
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = character;
    event.m_uniChar = character;
    event.SetEventObject(window);
    // The event starts as handled. GetSkipped is true only if a handler calls Skip and so passes
    // the character on to the native control.
    event.Skip(false);
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

void ControlsTest::TypeText(wxWindow* window, const std::string& text) {
    // Each byte goes out as its own character. The cast through unsigned char keeps bytes above
    // 127 positive, so multi-byte UTF-8 text arrives as several characters.
    for (char c : text)
        Type(window, static_cast<unsigned char>(c));
}

bool ControlsTest::KeyDown(wxWindow* window, int keyCode) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = keyCode;
    event.SetEventObject(window);
    // No pump follows, unlike KillFocus and Click, so any work the handler posts stays queued
    // until the next Pump.
    window->GetEventHandler()->ProcessEvent(event);
    return event.GetSkipped();
}

void ControlsTest::Click(wxWindow* window) {
    // The button event carries the window's id. Being a command event, it also propagates to
    // parent handlers if the window's handler does not stop it.
    wxCommandEvent event(wxEVT_BUTTON, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
    Pump();
}

} // namespace tovarin::test
