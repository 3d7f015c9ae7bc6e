#include "app/ui/TovarinDlg.h"

#include "app/AppEnvironment.h"
#include "app/LanguageTable.h"
#include "app/Navigation.h"
#include "app/ui/AboutDlg.h"
#include "app/ui/HelpFile.h"
#include "app/ui/MainDlg.h"
#include "app/ui/MessageBox.h"
#include "app/ui/NavigationBar.h"
#include "app/ui/ProgramFontSet.h"
#include "app/ui/SingleInstance.h"

#include <wx/accel.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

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
    if (g_mainWindow == this)
        g_mainWindow = nullptr;
}

CTovarinDlg::CTovarinDlg() : wxFrame(nullptr, wxID_ANY, "Tovarin") {
    g_mainWindow = this;
    SetBackgroundColour(*wxWHITE);
    Bind(wxEVT_MENU, &CTovarinDlg::OnRefreshTexts, this, CMainDlg::kRefreshTextsMessage);
    Bind(wxEVT_MENU, &CTovarinDlg::OnAbout, this, wxID_ABOUT);
    Bind(
        wxEVT_MENU, [](wxCommandEvent&) { OpenHelpFile(); }, wxID_HELP);
    Bind(wxEVT_MENU, &CTovarinDlg::OnNavigationItem, this, CNavigationBar::kItemSelectedMessage);
    wxAcceleratorEntry help(wxACCEL_NORMAL, WXK_F1, wxID_HELP);
    SetAcceleratorTable(wxAcceleratorTable(1, &help));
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

    auto* menuBar = new wxMenuBar;
    auto* help = new wxMenu;
    help->Append(wxID_ABOUT);
    menuBar->Append(help, "?");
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
        if (wxMenuItem* about = menuBar->FindItem(wxID_ABOUT))
            about->SetItemLabel(wxString::FromUTF8(LookupText("ID_ABOUT", "关于 Tovarin...")));
    }
    if (m_navigation)
        m_navigation->RefreshTexts();
    if (m_mainPage)
        m_mainPage->RefreshTexts();
}

wxWindow* CTovarinDlg::PageForMode(int mode) const {
    switch (mode) {
    case Mode::Main:
        return m_mainPage;
    default:
        return nullptr; // the page of that mode does not exist (yet)
    }
}

void CTovarinDlg::ShowPage(wxWindow* page) {
    if (!page || page == m_currentPage)
        return;
    if (m_currentPage)
        m_currentPage->Hide();
    GetSizer()->Replace(m_currentPage, page);
    page->Show();
    m_currentPage = page;
    Layout();
}

void CTovarinDlg::OnNavigationItem(wxCommandEvent& event) {
    const int item = event.GetInt();
    if (item == NavItem::Help) {
        OpenHelpFile();
        return;
    }
    if (item == NavItem::CommandSearch) {
        RequestCommandSearch();
        return;
    }
    std::optional<int> mode = ModeForNavigationItem(item);
    wxWindow* page = mode ? PageForMode(*mode) : nullptr;
    if (!page)
        return;
    m_mode = *mode;
    m_navigation->ShowItemsFor(m_mode);
    ShowPage(page);
    m_navigation->MarkItem(item);
}

void CTovarinDlg::OnRefreshTexts(wxCommandEvent&) {
    RefreshTexts();
}

void CTovarinDlg::OnAbout(wxCommandEvent&) {
    CAboutDlg about(this);
    about.ShowModal();
}

} // namespace tovarin
