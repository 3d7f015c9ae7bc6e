// The program's only top-level window. It hosts one page at a time (for now
// the main page) and owns the texts of its caption. Ui thread only.
#pragma once

#include <wx/frame.h>

namespace tovarin {

class CMainDlg;
class CNavigationBar;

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
    static constexpr int kCommandSearchMessage = 1330;

    CNavigationBar* NavigationBar() const { return m_navigation; }

    // The minimum size for a screen of that size.
    static wxSize MinimumSizeFor(const wxSize& screen);

private:
    void OnRefreshTexts(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnNavigationItem(wxCommandEvent& event);
    wxWindow* PageForMode(int mode) const;
    void ShowPage(wxWindow* page);
    bool ConfirmSecondInstance();

    CMainDlg* m_mainPage = nullptr;
    CNavigationBar* m_navigation = nullptr;
    wxWindow* m_currentPage = nullptr;
    int m_mode = 0;
    wxSize m_screen;
};

} // namespace tovarin
