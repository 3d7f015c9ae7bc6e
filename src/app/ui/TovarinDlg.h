// The program's only top-level window. It hosts one page at a time (main,
// online, offline, a model's configuration), changes page on a mode request
// (message 1324) or a navigation item (10025), and owns the texts of its
// caption. Requests that arrive while a modal dialog is open (a page's job in
// the wait dialog) wait until it has closed. Ui thread only.
#pragma once

#include "widgets/ui/ModeRequest.h"

#include <optional>
#include <wx/frame.h>

namespace tovarin {

class CMainDlg;
class CNavigationBar;
class CDeviceOnLineDlg;
class CDeviceOutLineDlg;
class CCfgMainDlg;
class CCmdSearchDlg;
class CDeviceInfo;
struct DeviceLink;

class CTovarinDlg : public wxFrame {
public:
    enum class InitResult { Ok, LanguageFilesFailed, UserDeclinedSecondInstance };

    CTovarinDlg();
    ~CTovarinDlg() override;

    // Loads the language, checks for a second instance, creates the fonts and
    // the main page. On any result but Ok the window must be destroyed.
    InitResult Initialise();

    void RefreshTexts();
    CMainDlg* MainPage() const { return m_mainPage; }

    // The mode (bit set): 0 main page, 1 online list, 2 offline list, 5
    // online configuration, 10 offline configuration, 256 command page.
    int Mode() const { return m_mode; }
    static bool IsConfigurationMode(int mode) { return (mode & 5) == 5 || (mode & 10) == 10; }

    // The main window of the process, or nullptr before it exists.
    static CTovarinDlg* Instance();

    // Ctrl+F from any window: asks the main window for the command search
    // when it shows a configuration. Returns whether the request was posted.
    static bool RequestCommandSearch();
    static constexpr int kCommandSearchMessage = ProgramMessage::CommandSearch;

    CNavigationBar* NavigationBar() const { return m_navigation; }

    // Message 1324 (widgets/ui/ModeRequest.h): the mode in the event's int,
    // the object (a DeviceLink for 5, a CDeviceInfo for 10) in its client data.
    static constexpr int kModeRequestMessage = ProgramMessage::ModeRequest;
    // Carries out a mode request at once.
    void RequestMode(int mode, void* object);
    // Selects a navigation item as a press on it does.
    void SelectNavigationItem(int item);

    // Inside a modal dialog the window goes once the dialog has closed: the
    // handler that opened it still works on one of the pages.
    bool Destroy() override;

    wxWindow* CurrentPage() const { return m_currentPage; }
    CDeviceOnLineDlg* OnlinePage() const { return m_onlinePage; }
    CDeviceOutLineDlg* OfflinePage() const { return m_offlinePage; }
    CCfgMainDlg* ConfigurationPage() const { return m_configPage; }
    CCmdSearchDlg* CommandSearch() const { return m_search; }

    // The minimum size for a screen of that size.
    static wxSize MinimumSizeFor(const wxSize& screen);

private:
    // A request that came as a message: the message id (mode request,
    // navigation item, command search) and its int.
    struct Request {
        int message = 0;
        int value = 0;
        bool operator==(const Request&) const = default;
    };
    void Receive(const Request& request, void* object);
    void CarryOut(const Request& request, void* object);
    void Defer(const Request& request, void* object);
    void CarryOutDeferred();

    void OnRefreshTexts(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnNavigationItem(wxCommandEvent& event);
    void OnModeRequest(wxCommandEvent& event);
    wxWindow* PageForMode(int mode) const;
    void ShowPage(wxWindow* page);
    void AddPage(wxWindow* page);
    void DestroyPage(wxWindow* page);
    void DestroyConfigurationPage();
    void OpenOnline();
    void OpenOffline();
    void OpenOnlineConfiguration(DeviceLink* link);
    void OpenOfflineConfiguration(const CDeviceInfo* model);
    bool ConfirmSecondInstance();
    // Asks "Discard N pending changes?" when the configuration has some;
    // true when it may go.
    bool ConfirmLeavingConfiguration();
    void OnClose(wxCloseEvent& event);
    void OnCommandSearch(wxCommandEvent& event);
    void OpenCommandSearch();
    void OnShowSettingPage(wxCommandEvent& event);
    void OpenConfigurationPage(DeviceLink* link, int mode, int item);

    CMainDlg* m_mainPage = nullptr;
    CNavigationBar* m_navigation = nullptr;
    CDeviceOnLineDlg* m_onlinePage = nullptr;
    CDeviceOutLineDlg* m_offlinePage = nullptr;
    CCfgMainDlg* m_configPage = nullptr;
    CCmdSearchDlg* m_search = nullptr;
    int m_configMode = 0; // the mode the configuration page was opened in
    wxWindow* m_currentPage = nullptr;
    int m_mode = 0;
    wxSize m_screen;
    std::optional<Request> m_carryingOut; // the request whose handler runs now
    std::optional<Request> m_deferred;    // the one waiting for the modal dialogs
    bool m_deferredPosted = false;
    bool m_destroyDeferred = false;
    bool m_closeDeferred = false;
};

} // namespace tovarin
