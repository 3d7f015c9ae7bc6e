// The command search window: finds the commands of the open configuration
// whose name, caption or value labels contain a text (any case) and brings the page of the chosen
// one up. Opened next to the mouse pointer by Ctrl+F or the navigation bar;
// hiding it empties it. Ui thread only.
#pragma once

#include "widgets/ui/ZorvikBaseDlg.h"

#include <string>
#include <vector>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

namespace tovarin {

class CCmdNameXmlInfo;

class CCmdSearchDlg : public CZorvikBaseDlg {
public:
    explicit CCmdSearchDlg(wxWindow* parent);

    // Shows the window near the pointer with the focus in its text box;
    // hiding it gives the focus back to owner.
    void Open(wxWindow* owner);
    // Lists the commands whose name, caption or value labels contain the
    // trimmed text in any case, or one line saying nothing matched; an empty
    // text leaves the list as it is.
    void Search(const std::string& text);
    void Search();
    // Asks the configuration window for the entry's page and control and
    // hides the window.
    void Activate(int index);
    // Empties the text and the list and gives the focus back to the owner.
    void Close();

    wxTextCtrl* TextBox() const { return m_text; }
    wxListBox* Results() const { return m_results; }
    const std::vector<CCmdNameXmlInfo*>& Found() const { return m_found; }
    // Where an activated entry is shown; the main window sets it.
    std::function<void(const std::string& page, CCmdNameXmlInfo* setting)> showPage;

    // Where the window goes for a wanted top-left corner: moved up and left
    // as far as needed to be whole on the screen.
    wxPoint PlaceOnScreen(const wxPoint& wanted) const;

private:
    wxTextCtrl* m_text = nullptr;
    wxListBox* m_results = nullptr;
    std::vector<CCmdNameXmlInfo*> m_found;
    wxWeakRef<wxWindow> m_owner;
};

} // namespace tovarin
