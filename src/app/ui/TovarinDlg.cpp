#include "app/ui/TovarinDlg.h"

#include "app/ui/AboutDlg.h"
#include "app/ui/MainDlg.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/SingleInstance.h"
#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "catalogue/DeviceInfo.h"
#include "catalogue/ui/DeviceOnLineDlg.h"
#include "catalogue/ui/DeviceOutLineDlg.h"
#include "config/ConfigHistory.h"
#include "config/SaveCfg.h"
#include "config/ui/CfgMainDlg.h"
#include "config/ui/CmdSearchDlg.h"
#include "controls/ui/CreateObject.h"
#include "device/CZADaruVuzovuMnt.h"
#include "widgets/ui/HelpFile.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/ModalDialogs.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"
#include "widgets/ui/WaitDlg.h"
#include "widgets/ui/ZorvikBaseDlg.h"

#include <utility>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace tovarin {

namespace {
CTovarinDlg* g_mainWindow = nullptr;
}

CTovarinDlg* CTovarinDlg::Instance() {
    return g_mainWindow;
}

bool CTovarinDlg::RequestCommandSearch() {
    if (!g_mainWindow || !IsConfigurationMode(g_mainWindow->Mode()))
        return false;
    wxQueueEvent(g_mainWindow, new wxCommandEvent(wxEVT_MENU, kCommandSearchMessage));
    return true;
}

CTovarinDlg::~CTovarinDlg() {
    // The pages go first (the configuration closes its scanner), then the
    // settings state.
    DestroyConfigurationPage();
    DestroyPage(m_onlinePage);
    DestroyPage(m_offlinePage);
    m_onlinePage = nullptr;
    m_offlinePage = nullptr;
    CSaveCfg::DeleteInstance();
    // The setting-control registry and factory live as long as the window
    // whose pages use them.
    CControlMnt::DeleteInstance();
    CCreateObject::DeleteInstance();
    if (g_mainWindow == this) {
        g_mainWindow = nullptr;
        SetProgramWindow(nullptr);
        SetCommandSearchHandler(nullptr);
    }
}

CTovarinDlg::CTovarinDlg() : wxFrame(nullptr, wxID_ANY, "Tovarin") {
    g_mainWindow = this;
    SetProgramWindow(this);
    WatchModalDialogs();
    SetCommandSearchHandler(&CTovarinDlg::RequestCommandSearch);
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_MENU, &CTovarinDlg::OnRefreshTexts, this, ProgramMessage::RefreshTexts);
    Bind(wxEVT_MENU, &CTovarinDlg::OnAbout, this, wxID_ABOUT);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { OpenHelpFile(); }, wxID_HELP);
    Bind(wxEVT_MENU, &CTovarinDlg::OnNavigationItem, this, ProgramMessage::NavigationItem);
    Bind(wxEVT_MENU, &CTovarinDlg::OnModeRequest, this, kModeRequestMessage);
    Bind(wxEVT_MENU, &CTovarinDlg::OnCommandSearch, this, kCommandSearchMessage);
    Bind(wxEVT_MENU, &CTovarinDlg::OnShowSettingPage, this, ProgramMessage::ShowSettingPage);
    Bind(wxEVT_CLOSE_WINDOW, &CTovarinDlg::OnClose, this);
    // F1 and Ctrl+F work the same on every page as in every dialog.
    Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& event) {
        if (!HandleProgramKey(event))
            event.Skip();
    });
}

wxSize CTovarinDlg::MinimumSizeFor(const wxSize& screen) {
    if (screen.x <= 1300 || screen.y < 700)
        return wxSize(800, 540);
    return wxSize(1024, 700);
}

CTovarinDlg::InitResult CTovarinDlg::Initialise() {
    m_screen = wxDisplay(0u).GetGeometry().GetSize();

    // The language comes first, so that the questions below are translated.
    m_mainPage = new CMainDlg(this);
    m_mainPage->Hide();
    if (!m_mainPage->InitialiseLanguage()) {
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_INIT_ERROR_RC", "打开资源文件失败,请确认程序是否正常安装!"));
        return InitResult::LanguageFilesFailed;
    }
    if (!ConfirmSecondInstance())
        return InitResult::UserDeclinedSecondInstance;

    ProgramFontSet::Create();
    SetMinSize(MinimumSizeFor(m_screen));

    SetIcons(ProgramIcons());
    auto* menuBar = new wxMenuBar;
    auto* help = new wxMenu;
    help->Append(wxID_HELP);
    help->Append(wxID_ABOUT);
    menuBar->Append(help, "Help"); // translated by RefreshTexts
    SetMenuBar(menuBar);

    m_navigation = new CNavigationBar(this);
    m_mainPage->CreateControls();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(m_navigation, 0, wxEXPAND);
    sizer->Add(m_mainPage, 1, wxEXPAND);
    SetSizer(sizer);
    m_mainPage->Show();
    m_currentPage = m_mainPage;
    Layout();
    RefreshTexts();
    return InitResult::Ok;
}

bool CTovarinDlg::ConfirmSecondInstance() {
    if (SingleInstance::Acquire())
        return true;
    int answer = ShowMessage(
        wxYES_NO | wxICON_QUESTION,
        LookupText("ID_ERROR_EXISTS", "Tovarin is already running.Do you want to open?"));
    return answer == wxYES;
}

void CTovarinDlg::RefreshTexts() {
    const std::string caption =
        LookupText("ID_CAPTION", "Tovarin") + " V" + AppEnvironment::Instance().DisplayVersion();
    SetTitle(wxString::FromUTF8(caption));
    if (wxMenuBar* menuBar = GetMenuBar()) {
        menuBar->SetMenuLabel(0, wxString::FromUTF8(LookupText("ID_HELP_MENU", "Help")));
        // F1 itself is the program's key (every window has it); the menu
        // only names it, so that it does not open the help twice.
        if (wxMenuItem* help = menuBar->FindItem(wxID_HELP))
            help->SetItemLabel(wxString::FromUTF8(LookupText("ID_HELP_CONTENTS", "Help (F1)")));
        if (wxMenuItem* about = menuBar->FindItem(wxID_ABOUT))
            about->SetItemLabel(wxString::FromUTF8(LookupText("ID_ABOUT", "关于 Tovarin...")));
    }
    if (m_navigation)
        m_navigation->RefreshTexts();
    if (m_mainPage)
        m_mainPage->RefreshTexts();
    if (m_onlinePage)
        m_onlinePage->RefreshTexts();
    if (m_offlinePage)
        m_offlinePage->RefreshTexts();
    if (m_configPage)
        m_configPage->RefreshTexts();
    Layout();
}

wxWindow* CTovarinDlg::PageForMode(int mode) const {
    switch (mode) {
    case Mode::Main:
        return m_mainPage;
    case Mode::Online:
        return m_onlinePage;
    case Mode::Offline:
        return m_offlinePage;
    case Mode::OnlineConfig:
    case Mode::OfflineConfig:
        return m_configMode == mode ? m_configPage : nullptr;
    default:
        return nullptr; // the page of that mode does not exist (yet)
    }
}

void CTovarinDlg::AddPage(wxWindow* page) {
    page->Hide();
    GetSizer()->Add(page, 1, wxEXPAND);
}

void CTovarinDlg::DestroyPage(wxWindow* page) {
    if (!page)
        return;
    if (m_currentPage == page) {
        m_currentPage = m_mainPage;
        if (m_mainPage)
            m_mainPage->Show();
    }
    if (GetSizer())
        GetSizer()->Detach(page);
    page->Destroy();
}

void CTovarinDlg::DestroyConfigurationPage() {
    if (!m_configPage)
        return;
    // The search lists settings of this configuration.
    if (m_search)
        m_search->Close();
    CCfgMainDlg* page = m_configPage;
    m_configPage = nullptr;
    m_configMode = 0;
    DestroyPage(page);
}

void CTovarinDlg::ShowPage(wxWindow* page) {
    if (!page || page == m_currentPage)
        return;
    wxWindow* previous = m_currentPage;
    page->Show();
    m_currentPage = page;
    if (previous) {
        previous->Hide();
        // Leaving the configuration ends it; coming back means opening the
        // model again.
        if (previous == m_configPage)
            DestroyConfigurationPage();
    }
    Layout();
}

void CTovarinDlg::OnNavigationItem(wxCommandEvent& event) {
    const int item = event.GetInt();
    if (item == NavItem::Help) {
        OpenHelpFile(); // changes no page
        return;
    }
    Receive({ProgramMessage::NavigationItem, item}, nullptr);
}

void CTovarinDlg::Receive(const Request& request, void* object) {
    if (m_destroyDeferred)
        return;
    // Handled inside a modal dialog's loop, the request would run in the
    // middle of the handler that opened it, and could destroy the page that
    // handler works on (a second click on Online during the refresh).
    if (InsideModalDialog()) {
        Defer(request, object);
        return;
    }
    const std::optional<Request> outer = std::exchange(m_carryingOut, request);
    CarryOut(request, object);
    m_carryingOut = outer;
}

void CTovarinDlg::CarryOut(const Request& request, void* object) {
    switch (request.message) {
    case ProgramMessage::ModeRequest:
        RequestMode(request.value, object);
        break;
    case ProgramMessage::NavigationItem:
        if (request.value == NavItem::CommandSearch)
            RequestCommandSearch();
        else
            SelectNavigationItem(request.value);
        break;
    case ProgramMessage::CommandSearch:
        OpenCommandSearch();
        break;
    default:
        break;
    }
}

void CTovarinDlg::Defer(const Request& request, void* object) {
    // The latest request decides, so it replaces the one waiting. A repeat
    // of the request being carried out (the second click of a double-click)
    // is that request. A request with an object is dropped: the object is an
    // entry of the online list or of the catalogue, which the running job may
    // refresh or reload, so it may be gone when the job ends; the user asks
    // again.
    m_deferred.reset();
    if (object || m_carryingOut == request)
        return;
    m_deferred = request;
    if (m_deferredPosted)
        return;
    m_deferredPosted = true;
    AfterModalDialogs([window = wxWeakRef<CTovarinDlg>(this)] {
        if (window)
            window->CarryOutDeferred();
    });
}

void CTovarinDlg::CarryOutDeferred() {
    m_deferredPosted = false;
    if (const std::optional<Request> request = std::exchange(m_deferred, std::nullopt))
        Receive(*request, nullptr);
}

bool CTovarinDlg::Destroy() {
    if (!InsideModalDialog())
        return wxFrame::Destroy();
    if (!m_destroyDeferred) {
        m_destroyDeferred = true;
        AfterModalDialogs([window = wxWeakRef<CTovarinDlg>(this)] {
            if (window)
                window->Destroy();
        });
    }
    return true;
}

void CTovarinDlg::SelectNavigationItem(int item) {
    if (item == NavItem::Help || item == NavItem::CommandSearch) {
        m_navigation->Press(item);
        return;
    }
    std::optional<int> mode = ModeForNavigationItem(item);
    wxWindow* page = mode ? PageForMode(*mode) : nullptr;
    if (!page)
        return;
    // Leaving the configuration destroys it: its pending changes go only
    // when the user lets them.
    if (page != m_currentPage && m_currentPage && m_currentPage == m_configPage &&
        !ConfirmLeavingConfiguration())
        return;
    m_mode = *mode;
    m_navigation->ShowItemsFor(m_mode);
    ShowPage(page);
    m_navigation->MarkItem(item);
    Layout();
}

void CTovarinDlg::OnModeRequest(wxCommandEvent& event) {
    Receive({ProgramMessage::ModeRequest, event.GetInt()}, event.GetClientData());
}

void CTovarinDlg::RequestMode(int mode, void* object) {
    if (mode == Mode::BatchUpgrade || mode == Mode::Command)
        return; // their windows do not exist yet; the mode stays as it was
    if (!ConfirmLeavingConfiguration())
        return;
    DestroyConfigurationPage();
    CSaveCfg::GetInstance().SetOnline(false);
    switch (mode) {
    case Mode::Online:
        m_mode = mode;
        OpenOnline();
        break;
    case Mode::Offline:
        m_mode = mode;
        OpenOffline();
        break;
    case Mode::OnlineConfig:
        m_mode = mode;
        OpenOnlineConfiguration(static_cast<DeviceLink*>(object));
        break;
    case Mode::OfflineConfig:
        m_mode = mode;
        OpenOfflineConfiguration(static_cast<const CDeviceInfo*>(object));
        break;
    case Mode::Main:
        SelectNavigationItem(NavItem::Main);
        break;
    default:
        break;
    }
}

void CTovarinDlg::OpenOnline() {
    // The online and offline pages load the catalogue: neither is kept
    // across the other's load.
    DestroyPage(m_offlinePage);
    m_offlinePage = nullptr;
    DestroyPage(m_onlinePage);
    m_onlinePage = new CDeviceOnLineDlg(this);
    AddPage(m_onlinePage);
    SelectNavigationItem(NavItem::Online);
    Update();
    m_onlinePage->RefreshDevices();
}

void CTovarinDlg::OpenOffline() {
    // Loading the catalogue and its pictures takes a moment.
    wxBusyCursor busy;
    DestroyPage(m_onlinePage);
    m_onlinePage = nullptr;
    DestroyPage(m_offlinePage);
    m_offlinePage = new CDeviceOutLineDlg(this);
    AddPage(m_offlinePage);
    SelectNavigationItem(NavItem::Offline);
    if (!m_offlinePage->Initialise()) {
        DestroyPage(m_offlinePage);
        m_offlinePage = nullptr;
        SelectNavigationItem(NavItem::Main);
    }
}

void CTovarinDlg::OpenOnlineConfiguration(DeviceLink* link) {
    CZADaruVuzovuMnt& manager = CZADaruVuzovuMnt::Instance();
    bool listed = false;
    for (const auto& known : manager.Devices())
        listed = listed || known.get() == link;
    CSaveCfg& state = CSaveCfg::GetInstance();
    int code = CWaitDlg::kCancel;
    if (listed && link->model) {
        state.SetDevice(link->model.get());
        state.SetSetupCommand(link->model->setupCommand);
        std::string step = LookupText("ID_WAIT_READING_SETTINGS", "Reading settings of %s on %s…");
        for (const std::string& part : {link->model->key, link->PortText()})
            if (const size_t at = step.find("%s"); at != std::string::npos)
                step.replace(at, 2, part);
        // Cancel closes the port: a read waiting for the scanner ends at once
        // and the read-out fails as a whole, leaving nothing half-read.
        code = CWaitDlg::Run(
            this, LookupText("ID_JOB_READ_SETTINGS", "reading the scanner's settings"),
            [&state, link] { return state.ReadDeviceSettings(*link) ? 1 : 0; }, step,
            [&manager] { manager.CloseDevice(0); });
    }
    if (code == CWaitDlg::kStopped) {
        SelectNavigationItem(m_onlinePage ? NavItem::Online : NavItem::Main);
        return;
    }
    if (code != CWaitDlg::kOk) {
        std::string message = LookupText("ID_DEVICE_GET_ERROR", "获取设备参数失败!");
        if (listed) {
            // The channel's reason mostly names the port itself; it is named
            // once.
            const std::string why = state.Channel().LastFailure();
            const std::string port = link->PortText();
            if (why.empty())
                message += "\n" + port;
            else if (why.find(port) != std::string::npos)
                message += "\n" + why;
            else
                message += "\n" + port + ": " + why;
        }
        ShowMessage(wxOK | wxICON_ERROR, message);
        SelectNavigationItem(m_onlinePage ? NavItem::Online : NavItem::Main);
        return;
    }
    // The scanner was read; only the "-File" copy asked for on the command
    // line is missing, and the user is told rather than left to find out.
    if (const std::string& failure = state.LastReadOut().outputFailure; !failure.empty())
        ShowMessage(wxOK | wxICON_WARNING, LookupText("ID_READOUT_FILE_ERROR",
                                                      "The read-out was not written to its file.") +
                                               "\n" + failure);
    state.SetOnline(true);
    OpenConfigurationPage(link, Mode::OnlineConfig, NavItem::OnlineConfig);
}

void CTovarinDlg::OpenConfigurationPage(DeviceLink* link, int mode, int item) {
    m_configPage = new CCfgMainDlg(this, link);
    m_configMode = mode;
    AddPage(m_configPage);
    SelectNavigationItem(item);
    m_configPage->Load();
    Layout();
}

void CTovarinDlg::OnCommandSearch(wxCommandEvent&) {
    Receive({ProgramMessage::CommandSearch, 0}, nullptr);
}

void CTovarinDlg::OpenCommandSearch() {
    if (!m_configPage || !IsConfigurationMode(m_mode))
        return;
    if (!m_search) {
        m_search = new CCmdSearchDlg(this);
        m_search->showPage = [this](const std::string& page, CCmdNameXmlInfo* setting) {
            if (m_configPage)
                m_configPage->ShowPage(page, setting);
        };
    }
    m_search->Open(m_configPage);
}

void CTovarinDlg::OnShowSettingPage(wxCommandEvent& event) {
    if (m_configPage)
        m_configPage->ShowPage(event.GetString().ToStdString(wxConvUTF8),
                               static_cast<CCmdNameXmlInfo*>(event.GetClientData()));
}

void CTovarinDlg::OpenOfflineConfiguration(const CDeviceInfo* model) {
    if (!model) {
        SelectNavigationItem(NavItem::Offline);
        return;
    }
    CSaveCfg& state = CSaveCfg::GetInstance();
    state.SetDevice(model);
    state.SetSetupCommand(model->setupCommand);
    OpenConfigurationPage(nullptr, Mode::OfflineConfig, NavItem::OfflineConfig);
}

bool CTovarinDlg::ConfirmLeavingConfiguration() {
    const size_t pending = ConfigHistory::Instance().Entries().size();
    if (!m_configPage || pending == 0)
        return true;
    std::string question = LookupText("ID_DISCARD_PENDING_CHANGES", "Discard %d pending changes?");
    if (const size_t at = question.find("%d"); at != std::string::npos)
        question.replace(at, 2, std::to_string(pending));
    return ShowMessage(wxYES_NO | wxICON_QUESTION, question) == wxYES;
}

void CTovarinDlg::OnClose(wxCloseEvent& event) {
    // Inside a modal dialog (a read-out in the wait dialog) the window may
    // not go from under the job: it closes once the job has ended, and asks
    // about pending changes then.
    if (InsideModalDialog() && event.CanVeto()) {
        event.Veto();
        if (!m_closeDeferred) {
            m_closeDeferred = true;
            AfterModalDialogs([window = wxWeakRef<CTovarinDlg>(this)] {
                if (!window)
                    return;
                window->m_closeDeferred = false;
                window->Close();
            });
        }
        return;
    }
    if (event.CanVeto() && !ConfirmLeavingConfiguration()) {
        event.Veto();
        return;
    }
    event.Skip();
}

void CTovarinDlg::OnRefreshTexts(wxCommandEvent&) {
    RefreshTexts();
}

void CTovarinDlg::OnAbout(wxCommandEvent&) {
    CAboutDlg about(this);
    about.ShowModal();
}

} // namespace tovarin
