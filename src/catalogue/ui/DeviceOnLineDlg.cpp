/*
 * Lists the scanners that are attached. The constructor wires the buttons and the grid's
 * notifications. RefreshDevices loads the catalogue once (remembered in m_catalogueLoaded),
 * enumerates in the wait dialog, gives links their models and fills the grid, each cell carrying
 * its DeviceLink. OnSelected and OnDoubleClicked pass a link to ShowLink, which keeps it as the
 * selection that Configure and Upgrade act on. The upgrade runner is one function for the whole
 * process.
 */
#include "catalogue/ui/DeviceOnLineDlg.h"

#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "catalogue/ui/DeviceThumbCtrl.h"
#include "catalogue/ui/LinkModels.h"
#include "catalogue/ui/SetupnDlg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "widgets/ui/ModeRequest.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/WaitDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin {

namespace {
// A function-local static, so the runner exists on first use and is shared by every page.
CDeviceOnLineDlg::UpgradeRunner& Upgrader() {
    static CDeviceOnLineDlg::UpgradeRunner runner;
    return runner;
}

} // namespace

void CDeviceOnLineDlg::SetUpgradeRunner(UpgradeRunner runner) {
    Upgrader() = std::move(runner);
}

CDeviceOnLineDlg::CDeviceOnLineDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    const bool small = PreparePage(this);
    m_title = MakePageTitle(this);
    m_grid = new CDeviceThumbCtrl(this, small);
    m_setupInfo = new wxStaticText(this, wxID_ANY, wxString());
    m_setupInfo->SetForegroundColour(kPageMutedColour);

    m_informationLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_informationLabel->SetForegroundColour(kPageTitleColour);
    m_port = new wxStaticText(this, wxID_ANY, wxString());
    m_port->SetForegroundColour(kPageMutedColour);
    m_information = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    m_information->SetBackgroundColour(wxColour(0xf4, 0xf7, 0xfa));
    m_configure = new wxButton(this, wxID_ANY, wxString());
    m_upgrade = new wxButton(this, wxID_ANY, wxString());
    m_refresh = new wxButton(this, wxID_ANY, wxString());
    m_cannotRead =
        new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    m_cannotRead->SetForegroundColour(wxColour(0x1f, 0x8f, 0xd6));
    // Visibility is decided only here. A runner set after the page is built leaves the button
    // hidden on it, though Upgrade checks the runner again.
    m_upgrade->Show(static_cast<bool>(Upgrader()));

    m_configure->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Configure(); });
    m_upgrade->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Upgrade(); });
    m_refresh->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RefreshDevices(); });
    m_cannotRead->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CSetupnDlg dialog(this);
        dialog.ShowModal();
    });
    Bind(wxEVT_MENU, &CDeviceOnLineDlg::OnSelected, this, CDeviceThumbCtrl::kSelectedMessage);
    Bind(wxEVT_MENU, &CDeviceOnLineDlg::OnDoubleClicked, this,
         CDeviceThumbCtrl::kDoubleClickedMessage);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(m_informationLabel, 0, wxBOTTOM, 4);
    side->Add(m_port, 0, wxBOTTOM, 6);
    side->Add(m_information, 1, wxEXPAND | wxBOTTOM, 12);
    side->Add(m_configure, 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(m_upgrade, 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(m_refresh, 0, wxEXPAND | wxBOTTOM, 6);
    side->Add(m_cannotRead, 0, wxALIGN_RIGHT);

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(m_grid, 1, wxEXPAND | wxRIGHT, small ? 8 : 16);
    side->SetMinSize(wxSize(small ? 220 : 300, -1));
    body->Add(side, 0, wxEXPAND);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_title, 0, wxLEFT | wxTOP | wxRIGHT, small ? 12 : 24);
    column->Add(body, 1, wxEXPAND | wxALL, small ? 12 : 24);
    column->Add(m_setupInfo, 0, wxLEFT | wxRIGHT | wxBOTTOM, small ? 12 : 24);
    SetSizer(column);
    RefreshTexts();
    // Starts with no link, so configure and upgrade are disabled until a scanner is selected.
    ShowLink(nullptr);
}

CDeviceOnLineDlg::~CDeviceOnLineDlg() {
    m_catalogueLoaded = false;
    m_selected = nullptr;
    m_grid->Clear();
}

void CDeviceOnLineDlg::RefreshTexts() {
    m_title->SetLabel(LangText("ID_DEVICE_DLG_ON_TITLE", "已连接的扫描器"));
    m_informationLabel->SetLabel(LangText("ID_DEVICE_DLG_SYSINFO", "系统信息"));
    m_configure->SetLabel(LangText("ID_DEVICE_DLG_ON_CFG", "设备配置"));
    m_upgrade->SetLabel(LangText("ID_DEVICE_DLG_ON_UPGRADE", "固件升级"));
    m_refresh->SetLabel(LangText("IDREFRESH", "刷新"));
    m_cannotRead->SetLabel(LangText("ID_CANNOT_READ", "无法识读？"));
    m_setupInfo->SetLabel(LangText("ID_SETUPE_INFO", ""));
    m_grid->RefreshTexts();
    Layout();
}

void CDeviceOnLineDlg::ShowLink(DeviceLink* link) {
    m_selected = link;
    m_information->ChangeValue(link ? wxString::FromUTF8(link->systemInformation) : wxString());
    m_port->SetLabel(link ? wxString::FromUTF8(link->PortText()) : wxString());
    m_configure->Enable(link != nullptr);
    m_upgrade->Enable(link != nullptr);
}

void CDeviceOnLineDlg::RefreshDevices() {
    // The selection is dropped before the grid is emptied, so no stale link stays selected through
    // the refill.
    ShowLink(nullptr);
    m_grid->Clear();
    // Repaints the emptied grid before the wait dialog takes over.
    m_grid->Update();

    CZADaruVuzovuMnt& manager = CZADaruVuzovuMnt::Instance();
    CDeviceMnt& catalogue = CDeviceMnt::Instance();
    // The worker lambda captures this local by reference, and it is written back after Run
    // returns. Once it is true, later refreshes skip Load.
    bool loaded = m_catalogueLoaded;
    // The job's result is not reported: a missing catalogue or no scanner
    // leaves the grid empty.
    CWaitDlg::Run(this, LookupText("ID_JOB_FIND_SCANNERS", "finding the scanners"),
                  [&manager, &catalogue, &loaded] {
                      if (!loaded) {
                          if (!catalogue.Load())
                              return 0;
                          loaded = true;
                      }
                      return manager.EnumerateDevices() > 0 ? 1 : 0;
                  });
    m_catalogueLoaded = loaded;
    if (!m_catalogueLoaded) {
        // Without a catalogue no scanner can be given a model.
        for (const auto& link : manager.Devices()) {
            link->model.reset();
            link->modelKey.clear();
            link->modelName.clear();
        }
        manager.RemoveUnmatchedDevices();
    } else {
        GiveLinksModels(manager, catalogue);
    }
    // Only links that have a model get a cell. The caption is the model's name and the cell's
    // value is the link.
    for (const auto& link : manager.Devices())
        if (link->model)
            m_grid->AddModel(*link->model, wxString::FromUTF8(link->model->name), link.get());
    // Only when at least one scanner was listed; an empty grid keeps the cleared side panel.
    if (m_grid->ItemCount() > 0) {
        m_grid->ShowPage(0);
        m_grid->Select(0, true);
    }
}

void CDeviceOnLineDlg::OnSelected(wxCommandEvent& event) {
    auto* link = static_cast<DeviceLink*>(event.GetClientData());
    // Only a link that is still in the list: a late notification after a
    // refresh must not reach a deleted one.
    if (link && m_grid->SelectedValue() != link)
        link = nullptr;
    ShowLink(link);
}

void CDeviceOnLineDlg::OnDoubleClicked(wxCommandEvent& event) {
    auto* link = static_cast<DeviceLink*>(event.GetClientData());
    // The event's index must still hold this same link, or the double click is ignored.
    if (link && link == m_grid->ItemValue(event.GetInt())) {
        m_grid->Select(event.GetInt(), false);
        ShowLink(link);
        Configure();
    }
}

void CDeviceOnLineDlg::Configure() {
    // Without a selected link, nothing is posted.
    if (m_selected)
        PostModeRequest(this, Mode::OnlineConfig, m_selected);
}

void CDeviceOnLineDlg::Upgrade() {
    if (!m_selected || !Upgrader())
        return;
    CZADaruVuzovuMnt& manager = CZADaruVuzovuMnt::Instance();
    // The runner gets the link only after it opens, and CloseDevice(0) follows the runner's
    // return.
    if (!manager.OpenDevice(*m_selected))
        return; // a scanner that cannot be opened is left alone
    Upgrader()(this, *m_selected);
    manager.CloseDevice(0);
}

} // namespace tovarin
