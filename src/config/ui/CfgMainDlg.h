// The configuration window of one scanner model: the tab area with the
// pages on the left; on the right the picture panel, the history and the six
// command buttons (open and save a file, save to the scanner, restore
// defaults, load and save the scanner's user defaults). Device work runs in
// the wait dialog. Closing it empties the registries and, online, closes the
// scanner. Ui thread only.
#pragma once

#include "widgets/ui/ModeRequest.h"

#include <functional>
#include <string>
#include <vector>
#include <wx/button.h>
#include <wx/panel.h>

namespace tovarin {

struct DeviceLink;
class CCfgTitleDlg;
class CDeviceThumbDlg;
class CUndoDlg;
class CCmdNameXmlInfo;

class CCfgMainDlg : public wxPanel {
public:
    enum Button {
        kOpen,
        kSave,
        kSaveDevice,
        kDefault,
        kLoadUserDefault,
        kSaveUserDefault,
        kButtons
    };

    // Message 2062: show the page named by the event's string and give the
    // focus to the setting in its client data (may be null).
    static constexpr int kShowPageMessage = ProgramMessage::ShowSettingPage;
    // Restore default asks before writing more failures than this.
    static constexpr int kRestoreFailuresAsked = 70;

    // link: the opened scanner (online), or nullptr offline.
    CCfgMainDlg(wxWindow* parent, DeviceLink* link);
    ~CCfgMainDlg() override;

    // Loads the pages and shows the first; false when nothing could be
    // loaded (the window stays, empty).
    bool Load();
    void RefreshTexts();

    // The file dialogs; tests answer instead. save: a file to write.
    using PathChooser = std::function<std::string(
        wxWindow* parent, bool save, const std::string& filter, const std::string& defaultPath)>;
    static void SetPathChooser(PathChooser chooser);

    // The buttons' actions; each ends in at most one message box.
    void OpenFile();
    bool OpenFile(const std::string& path);
    void SaveFile();
    bool SaveFile(const std::string& path);
    bool SaveToDevice();
    void RestoreDefault();
    bool LoadUserDefault();
    bool SaveUserDefault();
    // Shows the page and focuses the setting (message 2062).
    bool ShowPage(const std::string& page, CCmdNameXmlInfo* setting);
    // Posts message 2062 to this window.
    void PostShowPage(const std::string& page, CCmdNameXmlInfo* setting);

    bool Online() const { return m_link != nullptr; }
    wxButton* CommandButton(Button which) const { return m_buttons[which]; }
    CCfgTitleDlg* TitleArea() const { return m_title; }
    CDeviceThumbDlg* Thumb() const { return m_thumb; }
    CUndoDlg* History() const { return m_history; }
    int PageCount() const;
    int SettingCount() const;
    int TabCount() const;
    // Values of a file opened before the window that became pending edits.
    int PendingCount() const { return m_pending; }
    const std::string& OpenedFile() const { return m_openedFile; }
    const std::string& OpenedUnsupported() const { return m_openedUnsupported; }
    const std::string& DetailsPath() const { return m_detailsPath; }

    // The message of a failed save to the scanner: the refused commands, or
    // that the scanner no longer answers, with why.
    static std::string SaveFailureText(const std::vector<std::string>& failed,
                                       const std::string& why);

private:
    void ReturnToMainScreen();
    void PlaceColumn();

    DeviceLink* m_link;
    CCfgTitleDlg* m_title = nullptr;
    CDeviceThumbDlg* m_thumb = nullptr;
    CUndoDlg* m_history = nullptr;
    wxPanel* m_column = nullptr;
    wxButton* m_buttons[kButtons] = {};
    std::string m_detailsPath, m_openedFile, m_openedUnsupported;
    int m_pending = 0;
};

} // namespace tovarin
