/*
 * Builds the configuration panel: a title area holding the tab pages, beside a fixed-width column
 * with the device picture, the change history and a stack of action buttons. The button handlers
 * work through the shared CSaveCfg state: opening a file applies its values as pending edits,
 * saving writes a file and runs the model's hook, and the device actions run inside CWaitDlg
 * before the history is cleared and the values read back are applied. Page requests from the
 * history list and from PostShowPage both end in ShowPage, the latter through a queued menu event.
 * A chooser set for the whole process can replace the file dialog.
 */
#include "config/ui/CfgMainDlg.h"

#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/ConfigHistory.h"
#include "config/DeviceActions.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/ui/CfgTitleDlg.h"
#include "config/ui/DeviceThumbDlg.h"
#include "config/ui/UndoDlg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "widgets/ui/ConfigFileDialog.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/ModeRequest.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/WaitDlg.h"

#include <chrono>
#include <thread>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
// Width in pixels of the right-hand column.
constexpr int kColumnWidth = 266;
// The command center keeps off the link this long before a user-default job.
constexpr int kReceptionPauseMs = 60;
// Pause before the save-to-device job starts.
constexpr int kBusyWaitMs = 100;
// Windows lower than this show the smaller picture.
constexpr int kShortWindow = 640;

// When set, every ChoosePath call goes to it instead of a dialog; it is not given the title.
CCfgMainDlg::PathChooser g_chooser;

std::string ChoosePath(wxWindow* parent, bool save, const std::string& title,
                       const std::string& filter, const std::string& defaultPath) {
    if (g_chooser)
        return g_chooser(parent, save, filter, defaultPath);
    // The default path is split into the dialog's start folder and its proposed file name.
    std::filesystem::path initial(defaultPath);
    wxFileDialog dialog(
        parent, wxString::FromUTF8(title), wxString::FromUTF8(initial.parent_path().string()),
        wxString::FromUTF8(initial.filename().string()), wxString::FromUTF8(filter),
        save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // A cancel returns an empty string, which every caller treats as no choice made.
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().ToStdString(wxConvUTF8);
}

bool SmallScreen() {
    // Only display 0 is measured, so a second monitor's size plays no part.
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    // A 1024×768 screen counts as small because its height is not above 768.
    return screen.x <= 1000 || screen.y <= 768;
}

int CountNames(const std::string& list) {
    int count = 0;
    size_t at = 0;
    // The "<=" lets the name after the last comma be counted; empty names are skipped, so "a,,b,"
    // counts 2.
    while (at <= list.size()) {
        size_t end = list.find(',', at);
        if (end == std::string::npos)
            end = list.size();
        if (end > at)
            ++count;
        at = end + 1;
    }
    return count;
}
} // namespace

void CCfgMainDlg::SetPathChooser(PathChooser chooser) {
    g_chooser = std::move(chooser);
}

CCfgMainDlg::CCfgMainDlg(wxWindow* parent, DeviceLink* link)
    : wxPanel(parent, wxID_ANY), m_link(link) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    m_title = new CCfgTitleDlg(this);
    m_column = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(kColumnWidth, -1));
    m_column->SetBackgroundColour(*wxWHITE);
    m_thumb = new CDeviceThumbDlg(m_column);
    m_thumb->SetModel(CSaveCfg::GetInstance().Device());
    m_history = new CUndoDlg(m_column);
    // Clicks in the history list are routed to ShowPage.
    m_history->List()->showPage = [this](const std::string& page, CCmdNameXmlInfo* setting) {
        ShowPage(page, setting);
    };
    const int buttonHeight = SmallScreen() ? 22 : 32;
    // The casts pick the no-argument overloads of OpenFile and SaveFile, which also have overloads
    // taking a path.
    const std::pair<Button, void (CCfgMainDlg::*)()> actions[] = {
        {kOpen, static_cast<void (CCfgMainDlg::*)()>(&CCfgMainDlg::OpenFile)},
        {kSave, static_cast<void (CCfgMainDlg::*)()>(&CCfgMainDlg::SaveFile)},
        {kDefault, &CCfgMainDlg::RestoreDefault}};
    for (int i = 0; i < kButtons; ++i) {
        m_buttons[i] = new wxButton(m_column, wxID_ANY, wxString(), wxDefaultPosition,
                                    wxSize(-1, buttonHeight));
    }
    for (const auto& [which, action] : actions)
        m_buttons[which]->Bind(wxEVT_BUTTON,
                               [this, action](wxCommandEvent&) { (this->*action)(); });
    m_buttons[kSaveDevice]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveToDevice(); });
    m_buttons[kLoadUserDefault]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { LoadUserDefault(); });
    m_buttons[kSaveUserDefault]->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { SaveUserDefault(); });
    // Offline the device buttons are hidden, not left out, so every m_buttons entry stays valid
    // for labels and layout.
    if (!Online())
        for (Button which : {kSaveDevice, kLoadUserDefault, kSaveUserDefault})
            m_buttons[which]->Hide();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_thumb, 0, wxEXPAND | wxBOTTOM, 6);
    column->Add(m_history, 1, wxEXPAND | wxBOTTOM, 6);
    for (wxButton* button : m_buttons)
        column->Add(button, 0, wxEXPAND | wxTOP, 3);
    m_thumb->SetMinSize(wxSize(-1, SmallScreen() ? 150 : 220));
    m_column->SetSizer(column);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_title, 1, wxEXPAND | wxALL, 6);
    row->Add(m_column, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 6);
    SetSizer(row);

    // A short window takes the smaller picture, so that the history keeps
    // room for a few rows.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // The picture is 150 high on a small screen or in a window under 640 pixels, else 220; the
        // column is laid out again only when that value changes.
        const int height = SmallScreen() || event.GetSize().y < kShortWindow ? 150 : 220;
        if (m_thumb->GetMinSize().y != height) {
            m_thumb->SetMinSize(wxSize(-1, height));
            m_column->Layout();
        }
        // Skipping lets the panel's own sizing still handle the event.
        event.Skip();
    });
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            // The string carries the page name and the client data the setting pointer, both put
            // there by PostShowPage.
            ShowPage(event.GetString().ToStdString(wxConvUTF8),
                     static_cast<CCmdNameXmlInfo*>(event.GetClientData()));
        },
        kShowPageMessage);
    // Labels are set last, once the buttons, history and title exist.
    RefreshTexts();
}

CCfgMainDlg::~CCfgMainDlg() {
    // The pages go first: their controls belong to records of the
    // registries the tab area empties.
    ConfigHistory::Instance().Clear();
    // m_title is nulled so TabCount and ShowPage see no title from here on.
    m_title->Destroy();
    m_title = nullptr;
    CCmdGetRangeLenMnt::DeleteInstance();
    CSaveCfg& state = CSaveCfg::GetInstance();
    state.ClearLoadedValues();
    state.ReadErrors().clear();
    // The device is closed only when the panel was built with a link.
    if (m_link)
        CZADaruVuzovuMnt::Instance().CloseDevice(0);
}

bool CCfgMainDlg::Load() {
    CSaveCfg& state = CSaveCfg::GetInstance();
    // A new load forgets the opened file, so the next device save sends no command list from it.
    m_openedFile.clear();
    const bool loaded = m_title->Load(Online());
    // Values of a configuration file opened on the offline page become
    // pending edits.
    if (loaded && !state.LoadedValues().empty()) {
        // m_pending is set to the count of loaded values before they are applied as edits.
        m_pending = static_cast<int>(state.LoadedValues().size());
        state.ApplyFileValues();
    }
    Layout();
    return loaded;
}

int CCfgMainDlg::PageCount() const {
    return static_cast<int>(CPageMntXmlInfo::Instance().Pages().size());
}

int CCfgMainDlg::SettingCount() const {
    int count = 0;
    CPageMntXmlInfo::Instance().ForEachSetting([&count](CCmdNameXmlInfo&) { ++count; });
    return count;
}

int CCfgMainDlg::TabCount() const {
    return m_title ? m_title->TabCount() : 0;
}

void CCfgMainDlg::RefreshTexts() {
    // Language keys with fallback texts, in the order of the Button values that index m_buttons.
    static const std::pair<const char*, const char*> captions[kButtons] = {
        {"ID_CFGMAINDLG_OPEN", "打开"},
        {"ID_CFGMAINDLG_SAVE", "保存"},
        {"ID_CFGMAINDLG_SAVEDEVICE", "保存到设备"},
        {"ID_CFGMAINDLG_DEFAULT", "恢复默认"},
        {"ID_CFGMAINDLG_LOAD_USERDEF", "加载用户默认"},
        {"ID_CFGMAINDLG_SAVE_USERDEF", "保存用户默认"}};
    for (int i = 0; i < kButtons; ++i)
        m_buttons[i]->SetLabel(LangText(captions[i].first, captions[i].second));
    m_history->RefreshTexts();
    if (m_title)
        m_title->RefreshTexts();
    m_thumb->Refresh();
    Layout();
}

void CCfgMainDlg::ReturnToMainScreen() {
    PostNavigationItem(NavItem::Main);
}

void CCfgMainDlg::OpenFile() {
    const std::string path =
        ChoosePath(this, false, LookupText("ID_CFG_OPEN_TITLE", "Open a configuration file"),
                   ConfigFileDialog::Filter(), (ConfigFileDialog::LastFolder() / "").string());
    // The folder is remembered only after the file opened successfully.
    if (!path.empty() && OpenFile(path))
        ConfigFileDialog::RememberFolderOf(path);
}

bool CCfgMainDlg::OpenFile(const std::string& path) {
    CSaveCfg& state = CSaveCfg::GetInstance();
    // A file written for another model is loaded only when the user says
    // so; a No is the user's choice, not a failure to report.
    bool declined = false;
    // The prompt captures path, state and declined by reference, so it is removed right after
    // LoadFile, before they go out of scope.
    state.SetPrompt([&](const std::string& question) {
        const bool yes =
            ShowMessage(wxYES_NO | wxICON_QUESTION,
                        question + "\n" + path + " (" + state.FileDeviceType() + ")") == wxYES;
        declined = !yes;
        return yes;
    });
    const bool loaded = state.LoadFile(path, true);
    state.SetPrompt({});
    if (!loaded) {
        // Nothing of the file stays: the settings keep their values.
        state.ClearLoadedValues();
        // A declined model question ends quietly, with no error message.
        if (declined)
            return false;
        std::string message =
            LookupText("ID_DEVICE_DLG_OPEN_CFG_ERROR", "配置文件错误") + "\n" + path;
        for (const std::string& why : state.FileMessages())
            message += "\n" + why;
        ShowMessage(wxOK | wxICON_ERROR, message);
        return false;
    }
    // Only a file that was opened sends its other commands on the next save
    // to the scanner.
    m_openedFile = path;
    m_openedUnsupported.clear();
    const std::string unsupported = state.FileUnsupportedList();
    // An unsupported list "A,B" reports a count of 2 and names the list in the warning.
    const int count = CountNames(unsupported);
    if (count > 0) {
        m_openedUnsupported = unsupported;
        ShowMessage(
            wxOK | wxICON_WARNING,
            LookupText("ID_CFG_MAIN_ERROR_OPENCONFIG1", "该设备的固件不支持的配置命令个数共有：") +
                std::to_string(count) + "," +
                LookupText("ID_CFG_MAIN_ERROR_OPENCONFIG2", "详细信息请查看：") + unsupported);
    }
    ConfigHistory::Instance().Clear();
    state.ApplyFileValues();
    return true;
}

void CCfgMainDlg::SaveFile() {
    std::string message;
    // The cut area is checked before the dialog, so no file name is asked for a save that cannot
    // proceed.
    if (!CSaveCfg::GetInstance().CheckCutArea(message)) {
        ShowMessage(wxOK | wxICON_ERROR, message);
        return;
    }
    const std::string chosen =
        ChoosePath(this, true, LookupText("ID_CFG_SAVE_TITLE", "Save the configuration"),
                   ConfigFileDialog::Filter(),
                   (ConfigFileDialog::LastFolder() /
                    ConfigFileDialog::SuggestedName(CSaveCfg::GetInstance().DeviceType()))
                       .string());
    if (chosen.empty())
        return;
    // A name typed without extension is saved as a configuration file, so
    // that the open dialog lists it.
    const std::filesystem::path path = ConfigFileDialog::WithExtension(chosen);
    // The dialog already asked about replacing the chosen name; only a name that gained an
    // extension is confirmed here.
    if (path != std::filesystem::path(chosen) && !ConfigFileDialog::ConfirmReplace(path))
        return;
    if (SaveFile(path.string()))
        ConfigFileDialog::RememberFolderOf(path);
}

bool CCfgMainDlg::SaveFile(const std::string& path) {
    CSaveCfg& state = CSaveCfg::GetInstance();
    std::string message;
    // Checked again because this overload can be called with a path directly.
    if (!state.CheckCutArea(message)) {
        ShowMessage(wxOK | wxICON_ERROR, message);
        return false;
    }
    if (!state.SaveFile(path)) {
        std::string message = LookupText("ID_SAVE_ERROR", "保存失败 \r\n") + path;
        for (const std::string& why : state.FileMessages())
            message += "\n" + why;
        ShowMessage(wxOK | wxICON_ERROR, message);
        return false;
    }
    // The model's script may rewrite the saved file; a script that fails
    // leaves the file as written and is named with its line.
    std::string scriptError;
    // The hook runs only after a successful write; a script error is a warning and the save still
    // counts as done.
    state.RunSaveHook(path, scriptError);
    if (!scriptError.empty())
        ShowMessage(wxOK | wxICON_WARNING,
                    LookupText("ID_SCRIPT_ERROR", "The file is saved; the model's script failed:") +
                        "\n" + scriptError);
    return true;
}

bool CCfgMainDlg::SaveToDevice() {
    CSaveCfg& state = CSaveCfg::GetInstance();
    if (!Online())
        return false;
    WriteFileAtomically(AppEnvironment::Instance().Folders().settings / "Config.ini", "");
    std::string message;
    if (!state.CheckCutArea(message)) {
        ShowMessage(wxOK | wxICON_ERROR, message);
        return false;
    }
    bool serialChange = false;
    // When an interface change is pending, only that question is asked and serialChange stays
    // false even if serial settings changed too.
    if (state.InterfaceChangePending()) {
        if (ShowMessage(wxOK | wxCANCEL | wxICON_QUESTION,
                        LookupText("ID_CFG_MAIN_ERROR", "接口改变,设备要重启,是否要保存?")) != wxOK)
            return false;
    } else if (state.SerialChangePending()) {
        if (ShowMessage(wxOK | wxCANCEL | wxICON_QUESTION,
                        LookupText("ID_CFG_MAIN_ERROR_RS232",
                                   "串口参数修改,要返回主界面,是否要保存?")) != wxOK)
            return false;
        serialChange = true;
    }
    // Copied so the job works on its own value while it runs.
    const std::string opened = m_openedFile;
    std::vector<std::string> failed;
    std::string why;
    const bool saved =
        CWaitDlg::Run(this, LookupText("ID_JOB_SAVE_DEVICE", "saving to the scanner"),
                      [&state, &opened, &failed, &why] {
                          // The job's lambda captures locals by reference; Run finishes before
                          // they go out of scope, and only a kOk result counts as saved.
                          std::this_thread::sleep_for(std::chrono::milliseconds(kBusyWaitMs));
                          // The commands of an opened file the pages do not show go first;
                          // their result does not stop the save.
                          if (!opened.empty() && state.LoadCommandList(opened))
                              state.SendCommandList();
                          if (state.SaveToDevice())
                              return 1;
                          // The send errors and the channel's failure text are copied inside the
                          // job so the message shown afterwards can use them.
                          const auto& errors = state.SendErrors();
                          failed.assign(errors.begin(), errors.end());
                          why = state.Channel().LastFailure();
                          return 0;
                      }) == CWaitDlg::kOk;
    if (!saved) {
        ShowMessage(wxOK | wxICON_ERROR, SaveFailureText(failed, why));
        return false;
    }
    ConfigHistory::Instance().Clear();
    bool changed = false;
    state.ApplyLoadedValues("", changed);
    ShowMessage(wxOK | wxICON_INFORMATION, LookupText("ID_SAVE_OK", "保存成功!"));
    // After a communication change, or an accepted serial change, the panel returns to the main
    // screen.
    if (state.CommChangePending() || serialChange)
        ReturnToMainScreen();
    return true;
}

std::string CCfgMainDlg::SaveFailureText(const std::vector<std::string>& failed,
                                         const std::string& why) {
    // Commands the scanner refused are listed by name. A scanner that did
    // not answer at all (unplugged, switched off) refused nothing: listing
    // the command it was sent would blame the setting.
    if (why.empty() || why.find("refused") != std::string::npos)
        return DeviceAction::SaveErrorText(failed);
    // A failure text such as "timeout" gives this no-answer message, while one containing
    // "refused" or an empty one lists the refused commands.
    return LookupText("ID_SAVE_NO_ANSWER",
                      "The scanner no longer answers: nothing more was saved and the changes "
                      "stay pending.") +
           "\n" + why;
}

void CCfgMainDlg::RestoreDefault() {
    ConfigHistory::Instance().Clear();
    CPageMntXmlInfo& pages = CSaveCfg::GetInstance().Pages();
    // Reset so that only failures of this restore are counted and listed.
    pages.failedCount = 0;
    pages.failedNames.clear();
    pages.RestoreDefaults();
    // Up to kRestoreFailuresAsked failures pass with no question asked.
    if (pages.failedCount <= kRestoreFailuresAsked)
        return;
    const std::string question = LookupText("ID_DEVICE_ERROR_SET", "恢复出厂设置失败") + "," +
                                 LookupText("ID_DEVICE_ERROR_SET_CMD", "设置出错数") +
                                 std::to_string(pages.failedCount) + "." +
                                 LookupText("ID_DEVICE_ERROR_SET_DETAIL", "是否保存详细信息？");
    if (ShowMessage(wxYES_NO | wxICON_QUESTION, question) != wxYES)
        return;
    const std::filesystem::path folder = AppEnvironment::Instance().Folders().temp;
    std::error_code ignored;
    // The folder is created so the dialog can start in it; a failure to create it is ignored and
    // the dialog is still shown.
    std::filesystem::create_directories(folder, ignored);
    const std::string path =
        ChoosePath(this, true, LookupText("ID_DEVICE_ERROR_SET_DETAIL_TITLE", "Save the details"),
                   "文件 (*.txt)|*.txt", (folder / "test.txt").string());
    if (path.empty())
        return;
    // The chosen path is kept even when writing to it fails.
    m_detailsPath = path;
    const std::string error = WriteFileAtomically(path, pages.failedNames);
    if (!error.empty())
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_OPENFILE_ERROR", "text.txt打不开") + "\n" + error);
}

bool CCfgMainDlg::LoadUserDefault() {
    CSaveCfg& state = CSaveCfg::GetInstance();
    if (!Online())
        return false;
    DeviceActionResult result;
    const bool read =
        CWaitDlg::Run(this, LookupText("ID_JOB_LOAD_USER_DEFAULT", "loading the user defaults"),
                      [&result] {
                          std::this_thread::sleep_for(std::chrono::milliseconds(kReceptionPauseMs));
                          // CUSDEF must succeed and all settings must be read, or the job fails;
                          // the data formats are read afterwards without deciding the result.
                          if (!DeviceAction::SendCommand("CUSDEF", "", result) ||
                              !DeviceAction::ReadAllSettings(result))
                              return 0;
                          DeviceAction::ReadDataFormats(result);
                          return 1;
                      }) == CWaitDlg::kOk;
    if (!read) {
        ShowMessage(wxOK | wxICON_ERROR, LookupText("ID_LOAD_USER_ERROR", "导入用户默认失败!"));
        return false;
    }
    // Earlier loaded values are dropped so only those just read from the device get applied.
    state.ClearLoadedValues();
    for (const auto& [name, value] : result.values)
        state.SetLoadedValue(name, value);
    ConfigHistory::Instance().Clear();
    bool changed = false;
    state.ApplyLoadedValues("INTERF", changed);
    // When applying with "INTERF" reports a change, the panel warns and returns to the main screen
    // instead of reporting success.
    if (changed) {
        ShowMessage(wxOK | wxICON_WARNING,
                    LookupText("ID_CFG_MAIN_ERROR_INTERF", "接口类型改变,将退到主界面!"));
        ReturnToMainScreen();
    } else {
        ShowMessage(wxOK | wxICON_INFORMATION, LookupText("ID_LOAD_USER_OK", "导入用户默认成功!"));
    }
    return true;
}

bool CCfgMainDlg::SaveUserDefault() {
    if (!Online())
        return false;
    DeviceActionResult result;
    const bool saved =
        CWaitDlg::Run(this, LookupText("ID_JOB_SAVE_USER_DEFAULT", "saving the user defaults"),
                      [&result] {
                          std::this_thread::sleep_for(std::chrono::milliseconds(kReceptionPauseMs));
                          // The CUSSAV reply alone decides the result.
                          return DeviceAction::SendCommand("CUSSAV", "", result) ? 1 : 0;
                      }) == CWaitDlg::kOk;
    ShowMessage(saved ? wxOK | wxICON_INFORMATION : wxOK | wxICON_ERROR,
                saved ? LookupText("ID_SAVE_USER_OK", "保存用户默认成功!")
                      : LookupText("ID_SAVE_USER_ERROR", "保存用户默认失败!"));
    return saved;
}

bool CCfgMainDlg::ShowPage(const std::string& page, CCmdNameXmlInfo* setting) {
    // False when the title is already gone or it cannot show the named page.
    return m_title && m_title->ShowPageByName(page, setting);
}

void CCfgMainDlg::PostShowPage(const std::string& page, CCmdNameXmlInfo* setting) {
    // The page is shown later from the event loop, so the setting pointer must still be valid when
    // the event is handled.
    auto* event = new wxCommandEvent(wxEVT_MENU, kShowPageMessage);
    event->SetString(wxString::FromUTF8(page));
    event->SetClientData(setting);
    wxQueueEvent(this, event);
}

} // namespace tovarin
