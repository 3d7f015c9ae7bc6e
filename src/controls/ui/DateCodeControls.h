// The date control (DATATIME) and the table of symbology code identifiers
// (CODEID) with its in-place editing. Ui thread only.
#pragma once

#include "controls/ui/ControlBase.h"

#include <wx/datectrl.h>
#include <wx/listctrl.h>

class wxTextCtrl;

namespace tovarin {

class CDateTimeControl : public CControlBase {
public:
    bool Create() override;
    void ShowValue(int which) override;
    wxDatePickerCtrl* Picker() const { return dynamic_cast<wxDatePickerCtrl*>(GetMainWindow()); }
    static std::string DateText(const wxDateTime& date);

private:
    wxDateTime m_created;
};

// One row of the code identifier table.
struct CodeIdRow {
    std::string current, initial, command, label;
};

// The two-column table: label and code; clicking a code edits it in place.
class CCodeIDListBox : public wxListCtrl {
public:
    CCodeIDListBox(wxWindow* parent, int id);
    std::vector<CodeIdRow> rows;
    void Refill();
    // Opens the editor over a row's code; ends with EndEdit.
    void BeginEdit(int row);
    // Stores the edited text (at most 2 characters) as the row's code.
    void EndEdit();
    wxTextCtrl* Editor() const { return m_editor; }
    std::function<void(int row)> onEdited;

private:
    wxTextCtrl* m_editor = nullptr;
    int m_editRow = -1;
};

class CCodeIDControl : public CControlBase {
public:
    bool Create() override;
    int Layout() override;
    void ShowValue(int which) override;
    CCodeIDListBox* List() const { return dynamic_cast<CCodeIDListBox*>(GetMainWindow()); }

private:
    void OnEdited(int row);
};

} // namespace tovarin
