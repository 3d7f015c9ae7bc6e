// The online page: finds the scanners attached (in the wait dialog), gives
// each a catalogue model, shows them as a paged picture grid with the
// selected one's system information, and hands a scanner to the main window
// to be configured. Ui thread only; the enumeration runs on the wait
// dialog's worker.
#pragma once

#include <functional>
#include <wx/panel.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace tovarin {

class CDeviceThumbCtrl;
struct DeviceLink;

class CDeviceOnLineDlg : public wxPanel {
public:
    explicit CDeviceOnLineDlg(wxWindow* parent);
    ~CDeviceOnLineDlg() override;

    // Empties the grid, enumerates in the wait dialog, matches and lists the
    // scanners, selecting the first.
    void RefreshDevices();
    void RefreshTexts();

    // The firmware upgrade window, once there is one: run modally for the
    // opened link. Without it the upgrade button stays hidden.
    using UpgradeRunner = std::function<void(wxWindow* parent, DeviceLink& link)>;
    static void SetUpgradeRunner(UpgradeRunner runner);

    CDeviceThumbCtrl* Grid() const { return m_grid; }
    DeviceLink* SelectedLink() const { return m_selected; }
    wxTextCtrl* InformationBox() const { return m_information; }
    wxButton* ConfigureButton() const { return m_configure; }
    wxButton* UpgradeButton() const { return m_upgrade; }
    wxButton* RefreshButton() const { return m_refresh; }
    wxButton* CannotReadButton() const { return m_cannotRead; }

    // Asks the main window to open the selected scanner (mode 5).
    void Configure();
    void Upgrade();

private:
    void OnSelected(wxCommandEvent& event);
    void OnDoubleClicked(wxCommandEvent& event);
    void ShowLink(DeviceLink* link);

    bool m_catalogueLoaded = false;
    CDeviceThumbCtrl* m_grid = nullptr;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_informationLabel = nullptr;
    wxStaticText* m_port = nullptr;
    wxTextCtrl* m_information = nullptr;
    wxStaticText* m_setupInfo = nullptr;
    wxButton* m_configure = nullptr;
    wxButton* m_upgrade = nullptr;
    wxButton* m_refresh = nullptr;
    wxButton* m_cannotRead = nullptr;
    DeviceLink* m_selected = nullptr;
};

} // namespace tovarin
