// The command buttons: BUTTON, MNUCMD, BUTTONGETTEXT, DEFCMD and the group
// of command buttons BUTTONGROUP. Device actions run as wait-dialog jobs
// through the settings state; the job never touches a widget, and the
// values it read are applied on the ui thread after the dialog closed.
#pragma once

#include "controls/ui/ControlBase.h"

#include <map>
#include <wx/button.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace tovarin {

// What a device action read and why it failed; filled on the worker.
struct DeviceActionResult {
    std::map<std::string, std::string> values; // command name -> value read
    std::vector<std::string> failed;           // commands that failed
    std::string reply;                         // reply text of the command
    std::string message;                       // message to show on failure
};

// The steps of the device actions, run on the wait dialog's worker.
namespace DeviceAction {
// Sends name + value; the reply value in result.reply. Failed names are
// listed.
bool SendCommand(const std::string& name, const std::string& value, DeviceActionResult& result);
// "@*" into result.values.
bool ReadAllSettings(DeviceActionResult& result);
// "DFMQCU" under "DFMSET" or "DFMADD" when the scanner has data formats.
void ReadDataFormats(DeviceActionResult& result);
// The "ID_SAVE_ERROR" text naming every failed command.
std::string SaveErrorText(const std::vector<std::string>& failed);
} // namespace DeviceAction

// On the ui thread: every setting named in values takes the value as its
// current, new and loaded value and shows it again.
void ApplyReadValues(const std::map<std::string, std::string>& values);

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
