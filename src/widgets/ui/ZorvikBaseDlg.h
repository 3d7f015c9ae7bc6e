// The base of every dialog of the program: white background, the program's
// dialog font on the dialog and its children, F1 opens the help file, Ctrl+F
// asks the main window for the command search, and Enter and Escape never
// close the dialog (it closes through its own buttons or the close box).
// Ui thread only.
#pragma once

#include <wx/dialog.h>

namespace tovarin {

class CZorvikBaseDlg : public wxDialog {
public:
    CZorvikBaseDlg(wxWindow* parent, const wxString& title, const wxSize& size = wxDefaultSize,
                   long style = wxDEFAULT_DIALOG_STYLE);

    // Sets the program's dialog font on the dialog and every child.
    void ApplyProgramFont();

protected:
    void OnCharHook(wxKeyEvent& event);

private:
    void OnInitDialog(wxInitDialogEvent& event);
};

// Keys that every program window handles the same way; true when consumed.
bool HandleProgramKey(const wxKeyEvent& event);

} // namespace tovarin
