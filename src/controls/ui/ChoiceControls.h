// Rows that choose with several buttons or head a group: the radio group
// (RADIOGROUP), the two-state switch (RADIO, RADIO#) and the group title
// with its collapse button (GROUPNAME). Ui thread only.
#pragma once

#include "controls/ui/ControlBase.h"

#include <wx/bmpbuttn.h>
#include <wx/control.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>

namespace tovarin {

class CGroupRadioControl : public CControlBase {
public:
    bool Create() override;
    bool Show(bool visible) override;
    int Layout() override;
    bool AddToolTips() override;
    void ShowValue(int which) override;
    const std::vector<wxRadioButton*>& Buttons() const { return m_buttons; }
    const std::vector<std::string>& Values() const { return m_values; }
    // The click of button i (also what a mouse click runs).
    void Click(size_t i);

private:
    void Check(const std::string& value);
    wxWeakRef<wxStaticBox> m_box;
    std::vector<wxRadioButton*> m_buttons;
    std::vector<std::string> m_values;
    // A hidden last member of the group: checked when no choice matches.
    wxRadioButton* m_none = nullptr;
};

// A two-state switch: a drawn slider with the label of its state beside it.
class CCheckButton : public wxControl {
public:
    CCheckButton(wxWindow* parent, int id, const wxString& caption);
    bool IsOn() const { return m_on; }
    void SetOn(bool on);
    void SetStateLabels(const wxString& off, const wxString& on);
    // Called after a click flipped the state.
    std::function<void(bool on)> onToggled;
    // What a mouse click or the space key does.
    void Toggle();

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    bool m_on = false;
    wxString m_offLabel, m_onLabel;
    wxBitmap m_offPicture, m_onPicture;
};

class CToggleButtonControl : public CControlBase {
public:
    bool Create() override;
    int Layout() override;
    void ShowValue(int which) override;
    CCheckButton* Switch() const { return dynamic_cast<CCheckButton*>(GetMainWindow()); }
    int32_t OffNumber() const { return m_offNumber; }
    int32_t OnNumber() const { return m_onNumber; }

private:
    void OnToggled(bool on);
    std::string m_offLabel, m_onLabel;
    int32_t m_offNumber = 0, m_onNumber = 0;
};

class CGroupNameControl : public CControlBase {
public:
    static constexpr int kCollapsedBitmap = 181;
    static constexpr int kExpandedBitmap = 182;
    bool Create() override;
    int Layout() override;
    bool AddToolTips() override;
    wxBitmapButton* Button() const { return m_button.get(); }
    wxStaticText* Title() const { return m_title.get(); }
    // The bitmap shown: 182 expanded, 181 collapsed.
    int BitmapShown() const { return m_bitmapShown; }
    // What a click on the button does: flips the group's expanded flag,
    // shows or hides its rows and has the page lay them out again.
    void ToggleGroup();

private:
    void ShowBitmap(int resource);
    wxWeakRef<wxStaticText> m_title;
    wxWeakRef<wxStaticLine> m_line;
    wxWeakRef<wxBitmapButton> m_button;
    bool m_hasButton = true;
    int m_bitmapShown = 0;
};

// A picture of the program's Images folder; a drawn stand-in when missing.
wxBitmap LoadControlPicture(const char* fileName, int width, int height);

} // namespace tovarin
