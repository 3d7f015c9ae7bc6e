/*
 * Provides the common dialog base. The constructor sets a white background and the program icons,
 * hooks key presses and dialog initialisation, and clears the affirmative and escape ids. At
 * initialisation the program font goes onto the dialog and its direct children, and then the
 * layout runs. Each key press passes first through HandleProgramKey, which other windows share.
 * After that, Escape is dropped and Enter is passed on only to a focused multi-line text or a
 * focused button.
 */
#include "widgets/ui/ZorvikBaseDlg.h"

#include "widgets/ui/HelpFile.h"
#include "widgets/ui/ModeRequest.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"
#include "widgets/ui/WaitDlg.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/textctrl.h>

namespace tovarin {

CZorvikBaseDlg::CZorvikBaseDlg(wxWindow* parent, const wxString& title, const wxSize& size,
                               long style)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, style) {
    SetBackgroundColour(*wxWHITE);
    SetIcons(ProgramIcons());
    // The char hook sees a key before the focused control does, so it can consume F1, Ctrl+F,
    // Escape and Enter first.
    Bind(wxEVT_CHAR_HOOK, &CZorvikBaseDlg::OnCharHook, this);
    Bind(wxEVT_INIT_DIALOG, &CZorvikBaseDlg::OnInitDialog, this);
    // No button closes the dialog by being the affirmative or escape one.
    SetAffirmativeId(wxID_NONE);
    SetEscapeId(wxID_NONE);
}

void CZorvikBaseDlg::ApplyProgramFont() {
    const wxFont& font = ProgramFontSet::Dialog();
    SetFont(font);
    // GetChildren lists only direct children, so the loop sets the font on those and on nothing
    // nested deeper.
    for (wxWindow* child : GetChildren())
        child->SetFont(font);
    // Layout runs after the fonts change, so the sizers can refit the controls to the new text
    // size.
    Layout();
}

void CZorvikBaseDlg::OnInitDialog(wxInitDialogEvent& event) {
    ApplyProgramFont();
    // Skip lets the default init-dialog handling run as well.
    event.Skip();
}

bool HandleProgramKey(const wxKeyEvent& event) {
    // F1 counts only with no modifier, so Shift+F1 or Ctrl+F1 pass on to the window.
    if (event.GetKeyCode() == WXK_F1 && event.GetModifiers() == wxMOD_NONE) {
        OpenHelpFile();
        return true;
    }
    if ((event.GetKeyCode() == 'F' || event.GetKeyCode() == 'f') &&
        event.GetModifiers() == wxMOD_CONTROL) {
        // While a wait dialog's job runs, no search is requested, yet the key is still reported as
        // consumed and reaches no control.
        if (!CWaitDlg::JobRunning())
            RequestCommandSearch();
        return true;
    }
    return false;
}

void CZorvikBaseDlg::OnCharHook(wxKeyEvent& event) {
    // A consumed key is not skipped, so no control receives it.
    if (HandleProgramKey(event))
        return;
    const int key = event.GetKeyCode();
    if (key == WXK_ESCAPE)
        return; // never closes the dialog
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
        // Enter still types into a multi-line text and presses a focused
        // button, but never closes the dialog through a default button.
        wxWindow* focus = FindFocus();
        auto* text = dynamic_cast<wxTextCtrl*>(focus);
        if ((text && text->IsMultiLine()) || dynamic_cast<wxButton*>(focus))
            event.Skip();
        return;
    }
    // Skipping hands every other key to normal processing and the focused control.
    event.Skip();
}

} // namespace tovarin
