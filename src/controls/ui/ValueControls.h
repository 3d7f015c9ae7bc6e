// The value controls of choice lists and edit boxes: COMBOBOX,
// EDITCOMBOBOX, COMBOBOXCUSTOM, EDIT, EDIT_READONLY and RANGEEDIT, with
// their widgets (the focus-coloured edit box and the number box). Ui thread
// only.
#pragma once

#include "controls/ui/ControlBase.h"

#include <functional>
#include <wx/choice.h>
#include <wx/textctrl.h>

namespace tovarin {

// Edit box that turns yellow while it has the focus and is editable, and
// reports its text when it loses the focus. Paste and dropped files are
// filtered by the optional allowed and forbidden character sets.
class CFocusEditCtrl : public wxTextCtrl {
public:
    CFocusEditCtrl(wxWindow* parent, int id, long style = 0);
    std::function<void(const std::string& text)> onCommit;
    void SetAllowed(const wxString& chars) { m_allowed = chars; }
    void SetForbidden(const wxString& chars) { m_forbidden = chars; }
    // The text with disallowed characters removed.
    wxString Filter(const wxString& text) const;
    void InsertFiltered(const wxString& text);

private:
    wxString m_allowed, m_forbidden;
    wxColour m_background;
};

// Number box limited to minimum..maximum: digits, Backspace and "." only,
// leading zeros dropped; leaving it runs the check the owner sets.
class CRangeEdit : public wxTextCtrl {
public:
    CRangeEdit(wxWindow* parent, int id, int32_t minimum, int32_t maximum);
    int32_t Minimum() const { return m_minimum; }
    int32_t Maximum() const { return m_maximum; }
    // Called when the box loses the focus.
    std::function<void()> onLeave;

private:
    void OnChar(wxKeyEvent& event);
    void OnText(wxCommandEvent& event);
    int32_t m_minimum, m_maximum;
};

// The range of a number box: 0..65535 unless the record's bounds differ.
void RangeOf(const CCmdNameXmlInfo& record, int32_t& minimum, int32_t& maximum);

class CComboBoxControl : public CControlBase {
public:
    bool Create() override;
    void ShowValue(int which) override;
    wxChoice* List() const { return m_list.get(); }
    // The value (Number) each list item carries.
    const std::vector<int32_t>& Numbers() const { return m_numbers; }

protected:
    // Every item (EDITCOMBOBOX) or only the supported ones (COMBOBOX).
    virtual bool Filtered() const { return true; }
    void CreateList();
    void Add(const SettingsListItem& item);
    void SelectNumber(int32_t number, bool firstWhenMissing);
    virtual void OnSelect();

    wxWeakRef<wxChoice> m_list;
    std::vector<int32_t> m_numbers;
};

class CEditComboBoxControl : public CComboBoxControl {
protected:
    bool Filtered() const override { return false; }
};

class CComboBoxCustomControl : public CComboBoxControl {
public:
    static constexpr int32_t kCustomNumber = 0xFFFF;
    bool Create() override;
    int Layout() override;
    void ShowValue(int which) override;
    CRangeEdit* CustomBox() const { return m_custom.get(); }
    bool HasCustomItem() const { return m_hasCustom; }

private:
    void OnSelect() override;
    void ShowNumberOrCustom(const std::string& value);
    wxWeakRef<CRangeEdit> m_custom;
    bool m_hasCustom = false;
    std::string m_customText;
};

class CEditControl : public CControlBase {
public:
    bool Create() override;
    CFocusEditCtrl* Box() const { return dynamic_cast<CFocusEditCtrl*>(GetMainWindow()); }
};

class CEditReadOnlyControl : public CControlBase {
public:
    bool Create() override;
};

class CEditRangeControl : public CControlBase {
public:
    bool Create() override;
    CRangeEdit* Box() const { return dynamic_cast<CRangeEdit*>(GetMainWindow()); }

private:
    void Check();
};

// Checks a number box's text for a record on leaving it and reports the
// value: the paired limits, else the range. Messages go to message boxes.
void CheckNumberBox(CRangeEdit& box, CCmdNameXmlInfo& record);

} // namespace tovarin
