// Rows whose value is a path or a list: FILESELECT (path box and browse
// button), MULFILESELECT and MULVALUE (an embedded panel with a list, an
// entry box and add, delete and browse buttons). Ui thread only.
#pragma once

#include "controls/ui/ControlBase.h"
#include "controls/ui/ValueControls.h"

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/panel.h>

namespace tovarin {

// Asks for a file to open with a wx filter; empty when cancelled. Tests may
// answer instead of the file dialog; an empty function restores it.
using FileChooser = std::function<std::string(wxWindow* parent, const std::string& filter)>;
void SetFileChooser(FileChooser chooser);
std::string ChooseFile(wxWindow* parent, const CCmdNameXmlInfo& record);

class CFileSelectControl : public CControlBase {
public:
    bool Create() override;
    int Layout() override;
    CFocusEditCtrl* Box() const { return dynamic_cast<CFocusEditCtrl*>(GetMainWindow()); }
    wxButton* BrowseButton() const { return m_browse.get(); }
    void Browse();

private:
    wxWeakRef<wxButton> m_browse;
};

// The embedded list panel of MULFILESELECT and MULVALUE.
class CMulListDlg : public wxPanel {
public:
    CMulListDlg(wxWindow* parent, int id, bool withBrowse, const wxString& title);
    wxListCtrl* List() const { return m_list; }
    wxTextCtrl* Entry() const { return m_entry; }
    wxButton* AddButton() const { return m_add; }
    wxButton* DeleteButton() const { return m_delete; }
    wxButton* BrowseButton() const { return m_browse; }
    void Fill(const std::string& value);
    std::vector<std::string> Items() const;
    // Add: the trimmed entry text is appended and selected; the entry is
    // cleared. Delete: the selected item goes, its follower is selected.
    void AddEntry();
    void DeleteSelected();

private:
    void OnSize(wxSizeEvent& event);
    wxStaticText* m_label;
    wxTextCtrl* m_entry;
    wxButton* m_add;
    wxButton* m_delete;
    wxButton* m_browse = nullptr;
    wxListCtrl* m_list;
};

class CMulValueControl : public CControlBase {
public:
    bool Create() override;
    int Layout() override;
    void ShowValue(int which) override;
    CMulListDlg* Panel() const { return dynamic_cast<CMulListDlg*>(GetMainWindow()); }

protected:
    virtual bool WithBrowse() const { return false; }
    // Joins the items; a change (ignoring case) becomes the new value.
    void Commit();
};

class CMulFileSelectControl : public CMulValueControl {
protected:
    bool WithBrowse() const override { return true; }
};

} // namespace tovarin
