/*
 * Implements the command buttons. Each is built in Create from its setting record and, on click,
 * runs its scanner command as a wait-dialog job. CButtonControl makes one button, disabled when
 * offline unless told otherwise, and routes clicks to the virtual OnClick that each subclass
 * changes. CButtonGetTextControl adds a reply area under its button, CDefaultButtonControl
 * restores its group's defaults, and CGroupButtonControl makes one button for each supported list
 * item. After a successful job the values read from the scanner are applied; the group button also
 * clears the configuration history.
 */
#include "controls/ui/ButtonControls.h"

#include "base/LanguageTable.h"
#include "config/ConfigHistory.h"
#include "config/DeviceActions.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "device/DeviceText.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/WaitDlg.h"

#include <algorithm>
#include <wx/display.h>

namespace tovarin {

namespace {

// Runs a device job in the wait dialog over the page.
bool RunJob(wxWindow* page, const std::function<bool()>& job) {
    // The job's bool becomes 1 or 0, and the call succeeds only when the dialog returns kOk.
    return CWaitDlg::Run(page,
                         LookupText("ID_JOB_DEVICE_COMMAND", "sending the command to the scanner"),
                         [&job] { return job() ? 1 : 0; }) == CWaitDlg::kOk;
}

} // namespace

wxButton* CButtonControl::CreateButton(const std::string& caption, bool offlineToo) {
    // Each window of a control takes the next id from TakeId.
    auto* button = new wxButton(m_parent, static_cast<int>(TakeId()), Wx(caption));
    SetMainWindow(button);
    // offlineToo keeps the button enabled without a connection; CDefaultButtonControl passes true.
    if (!offlineToo && !CSaveCfg::GetInstance().Online())
        button->Disable();
    On(button, wxEVT_BUTTON, [this](wxCommandEvent&) { OnClick(); });
    ApplyPageFont();
    return button;
}

bool CButtonControl::Create() {
    if (!m_record)
        return false;
    CreateButton(m_record->Caption(), false);
    return true;
}

void CButtonControl::OnClick() {
    // The online check is repeated on click, because the state can change after the button was
    // made.
    if (!CSaveCfg::GetInstance().Online())
        return;
    const std::string name = m_record->CommandName;
    DeviceActionResult result;
    // The job reads name and fills result through its reference captures; the values are applied
    // only after RunJob has returned.
    bool ok = RunJob(m_parent, [&] { return DeviceAction::PressButton(name, result); });
    if (ok)
        ApplyReadValues(result.values);
    else
        ShowMessage(wxOK | wxICON_ERROR, DeviceAction::SaveErrorText(result.failed));
}

bool CButtonGetTextControl::Create() {
    if (!m_record)
        return false;
    CreateButton(m_record->Caption(), false);
    auto* area = new wxStaticText(m_parent, static_cast<int>(TakeId()), wxString(),
                                  wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE);
    m_replyArea = area;
    Own(area);
    // Height 130 covers the button row and the 96-pixel reply area placed 34 pixels below it.
    SetHeight(130);
    ApplyPageFont();
    return true;
}

int CButtonGetTextControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    const int y = RowY();
    int buttonWidth = width / 3;
    wxRect screen = wxDisplay(0u).GetGeometry();
    // Small screens, at most 1000 wide or under 700 high, get a button 20 pixels wider.
    if (screen.width <= 1000 || screen.height < 700)
        buttonWidth += 20;
    if (wxWindow* button = GetMainWindow())
        button->SetSize(m_left + width / 3 - 13, y, buttonWidth,
                        std::max(24, button->GetBestSize().y));
    if (m_replyArea)
        m_replyArea->SetSize(m_left + 10, y + 34, std::max(m_right - 10 - (m_left + 10), 0), 96);
    return m_right - 10;
}

void CButtonGetTextControl::OnClick() {
    if (!CSaveCfg::GetInstance().Online())
        return;
    const std::string name = m_record->CommandName;
    DeviceActionResult result;
    bool ok = RunJob(m_parent, [&] { return DeviceAction::SendCommand(name, "", result); });
    // A failed command clears the previous reply instead of keeping it.
    m_reply = ok ? result.reply : std::string();
    if (m_replyArea) {
        // The reply is the scanner's bytes; a person reads them as UTF-8 text
        // when they are.
        wxString text = Wx(ValueForDisplay(m_reply));
        // Carriage-return line ends become single newlines for the static text.
        text.Replace("\r\n", "\n");
        m_replyArea->SetLabel(text);
    }
}

bool CDefaultButtonControl::Create() {
    if (!m_record)
        return false;
    CreateButton(LookupText("ID_DEFAULT", "Default"), true);
    return true;
}

void CDefaultButtonControl::OnClick() {
    // Without a group the click does nothing.
    if (m_group)
        m_group->RestoreDefaults();
}

bool CGroupButtonControl::Create() {
    if (!m_record)
        return false;
    m_box = CreateGroupBox();
    const SupportLists lists(*m_record);
    const bool online = CSaveCfg::GetInstance().Online();
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(m_record->SettingsList, false)) {
        // An item is skipped when it is on the unsupported list or missing from the supported
        // list.
        if (lists.Unsupported(item.ValueText) || !lists.Supported(item.ValueText))
            continue;
        auto* button = new wxButton(m_parent, static_cast<int>(TakeId()), Wx(item.Label));
        Own(button);
        if (!online)
            button->Disable();
        // Each button captures its own index by value; m_buttons and m_values grow together so
        // that index picks the button's value.
        size_t index = m_buttons.size();
        On(button, wxEVT_BUTTON, [this, index](wxCommandEvent&) { Click(index); });
        m_buttons.push_back(button);
        m_values.push_back(item.ValueText);
    }
    // 42 for the box frame plus 37 per button, so 3 buttons give 153.
    SetHeight(42 + 37 * static_cast<int>(m_buttons.size()));
    ApplyPageFont();
    return true;
}

int CGroupButtonControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    const int y = RowY();
    if (m_box)
        m_box->SetSize(m_left + 10, y, std::max(width - 20, 0), m_height);
    const int third = (width - 20) / 3;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetSize(m_left + 10 + third, y + 30 + static_cast<int>(i) * 37, third, 32);
    return m_right - 10;
}

bool CGroupButtonControl::AddToolTips() {
    if (!m_record || !m_parent)
        return false;
    for (wxButton* button : m_buttons)
        button->SetToolTip(Wx(m_record->CommandName));
    if (m_box)
        m_box->SetToolTip(Wx(m_record->CommandName));
    return true;
}

void CGroupButtonControl::Click(size_t i) {
    CSaveCfg& state = CSaveCfg::GetInstance();
    if (!state.Online() || i >= m_values.size())
        return;
    bool saveFirst = false;
    // With pending changes the user is asked: Cancel stops, Yes sets saveFirst, and any other
    // answer goes on without saving.
    if (!ConfigHistory::Instance().Empty()) {
        std::string question = LookupText("ID_SAVE_INFO", "修改此参数是否要将配置历史保存到设备?") +
                               "\r\n" + LookupText("ID_SAVE_INFO1", "是:保存到设备") + "\r\n" +
                               LookupText("ID_SAVE_INFO2", "否:不保存，并清空配置历史信息") +
                               "\r\n" + LookupText("ID_SAVE_INFO3", "取消:不操作");
        int answer = ShowMessage(wxYES_NO | wxCANCEL | wxICON_QUESTION, question);
        if (answer == wxCANCEL)
            return;
        saveFirst = answer == wxYES;
    }
    if (saveFirst) {
        // The paired-limit check marks its control, so it runs here.
        std::string message;
        // Before saving, CheckCutArea must pass; if it fails its message is shown and nothing is
        // sent.
        if (!state.CheckCutArea(message)) {
            ShowMessage(wxOK | wxICON_ERROR, message);
            return;
        }
    }
    const std::string name = m_record->CommandName;
    const std::string value = m_values[i];
    DeviceActionResult result;
    bool ok = RunJob(m_parent, [&] {
        return DeviceAction::ChooseGroupValue(name, value, saveFirst, result, state);
    });
    if (!ok) {
        // A failure without a message shows nothing.
        if (!result.message.empty())
            ShowMessage(wxOK | wxICON_ERROR, result.message);
        return;
    }
    ApplyReadValues(result.values);
    // After success the history is cleared whether or not it was saved first.
    ConfigHistory::Instance().Clear();
}

} // namespace tovarin
