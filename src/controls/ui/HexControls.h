// The hexadecimal byte boxes: HEXEDIT (with a companion box showing the
// bytes as characters) and HEXEDITKEYBOARD, on the CHexEdit widget with its
// typing, paste, range and length rules. Ui thread only.
#pragma once

#include "controls/ControlRules.h"
#include "controls/ui/ControlBase.h"

#include <functional>
#include <wx/textctrl.h>

namespace tovarin {

class CHexEdit : public wxTextCtrl {
public:
    CHexEdit(wxWindow* parent, int id, CCmdNameXmlInfo& record);
    // Limits from the record: the byte range when MinimumHex and MaximumHex
    // differ, the length in bytes from its CmdGetLen.
    void TakeLimits();
    const HexLimits& Limits() const { return m_limits; }
    bool ChecksOn() const { return m_checks; }
    // Upper-cases what it shows.
    void SetHexText(const std::string& text);
    // The Ctrl+V rule: whole text replaced by hexadecimal clipboard text.
    void PasteText(const std::string& clipboard);
    // Leaving the box: normalise, refuse "3F" where it is not allowed, and
    // report the value.
    void Leave();
    // Called after every change of the text.
    std::function<void()> onChanged;
    // Called with the value to report.
    std::function<void(const std::string&)> onCommit;

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    CCmdNameXmlInfo* m_record;
    HexLimits m_limits;
    bool m_checks = false;
};

// Length in bytes of a record's CmdGetLen: the text itself offline, the
// cached answer of the scanner online.
int HexLengthOf(const CCmdNameXmlInfo& record);
// The companion text: each byte as one character (control characters as
// a middle dot).
wxString HexAsCharacters(const std::string& text);

class CEdidHexKayboardControl : public CControlBase {
public:
    bool Create() override;
    CHexEdit* Box() const { return dynamic_cast<CHexEdit*>(GetMainWindow()); }
    void ShowValue(int which) override;

protected:
    CHexEdit* CreateBox();
};

class CEdidHexControl : public CEdidHexKayboardControl {
public:
    bool Create() override;
    int Layout() override;
    void ShowValue(int which) override;
    wxTextCtrl* Companion() const { return m_companion.get(); }

private:
    void UpdateCompanion();
    wxWeakRef<wxTextCtrl> m_companion;
};

} // namespace tovarin
