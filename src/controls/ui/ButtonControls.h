// The command buttons: BUTTON, MNUCMD, BUTTONGETTEXT, DEFCMD and the group
// of command buttons BUTTONGROUP. Their device actions (config/DeviceActions)
// run as wait-dialog jobs through the settings state; the job never touches
// a widget, and the values it read are applied on the ui thread after the
// dialog closed. Ui thread only.
#pragma once

#include "controls/ui/ControlBase.h"

#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace tovarin {

class CButtonControl : public CControlBase {
public:
    bool Create() override;
    void ShowValue(int) override {}
    wxButton* Button() const { return dynamic_cast<wxButton*>(GetMainWindow()); }

protected:
    wxButton* CreateButton(const std::string& caption, bool offlineToo);
    virtual void OnClick();
};

class CMnuCmdButtonControl : public CButtonControl {
protected:
    void OnClick() override {}
};

class CButtonGetTextControl : public CButtonControl {
public:
    bool Create() override;
    int Layout() override;
    wxStaticText* ReplyArea() const { return m_replyArea.get(); }
    const std::string& ReplyText() const { return m_reply; }

protected:
    void OnClick() override;

private:
    wxWeakRef<wxStaticText> m_replyArea;
    std::string m_reply;
};

class CDefaultButtonControl : public CButtonControl {
public:
    bool Create() override;

protected:
    void OnClick() override;
};

class CGroupButtonControl : public CControlBase {
public:
    bool Create() override;
    int Layout() override;
    bool AddToolTips() override;
    void ShowValue(int) override {}
    const std::vector<wxButton*>& Buttons() const { return m_buttons; }
    const std::vector<std::string>& Values() const { return m_values; }
    // The click of button i (also what a mouse click runs).
    void Click(size_t i);

private:
    wxWeakRef<wxStaticBox> m_box;
    std::vector<wxButton*> m_buttons;
    std::vector<std::string> m_values;
};

} // namespace tovarin
