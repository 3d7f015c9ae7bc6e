// The program's only top-level window. It hosts one page at a time (for now
// the main page) and owns the texts of its caption. Ui thread only.
#pragma once

#include <wx/frame.h>

namespace tovarin {

class CMainDlg;

class CTovarinDlg : public wxFrame {
public:
    enum class InitResult { Ok, LanguageFilesFailed, UserDeclinedSecondInstance };

    CTovarinDlg();

    // Loads the language, checks for a second instance, creates the fonts and
    // the main page. On any result but Ok the window must be destroyed.
    InitResult Initialise();

    void RefreshTexts();
    CMainDlg* MainPage() const { return m_mainPage; }

    // The minimum size for a screen of that size.
    static wxSize MinimumSizeFor(const wxSize& screen);

private:
    void OnRefreshTexts(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    bool ConfirmSecondInstance();

    CMainDlg* m_mainPage = nullptr;
    wxSize m_screen;
};

} // namespace tovarin
