// The offline page: the catalogue's categories as a strip, the models of the
// chosen category (or of a search by key) as a picture grid, and the opening
// of a saved configuration file. Opening a model asks the main window for
// its offline configuration. Ui thread only.
#pragma once

#include <filesystem>
#include <wx/panel.h>

class wxButton;
class wxStaticText;
class wxTextCtrl;

namespace tovarin {

class CCategoryThumbCtrl;
class CDeviceCategory;
class CDeviceInfo;
class CDeviceThumbCtrl;

class CDeviceOutLineDlg : public wxPanel {
public:
    static constexpr size_t kMaxSearchLength = 512;

    explicit CDeviceOutLineDlg(wxWindow* parent);
    ~CDeviceOutLineDlg() override;

    // Loads the catalogue and fills the strip, selecting the first category.
    // False (after "ID_DEVICE_LOAD_ERROR") when the catalogue cannot be read.
    bool Initialise();
    void RefreshTexts();

    // Lists the models whose key contains the text, any letter case; an
    // empty text lists every model.
    void Search(const wxString& text);
    // Lists the models of the category.
    void ShowCategory(CDeviceCategory* category);
    // Asks the main window for the model's offline configuration (mode 10).
    void OpenModel(const CDeviceInfo* model);
    // Loads a saved configuration and opens its model; the messages of a
    // broken file or an unknown model otherwise. Returns whether it opened.
    bool OpenConfigurationFile(const std::filesystem::path& path);

    CCategoryThumbCtrl* Categories() const { return m_categories; }
    CDeviceThumbCtrl* Models() const { return m_models; }
    wxTextCtrl* SearchBox() const { return m_search; }
    wxButton* OpenFileButton() const { return m_openFile; }

private:
    void OnCategorySelected(wxCommandEvent& event);
    void OnModelDoubleClicked(wxCommandEvent& event);
    void OnOpenFile(wxCommandEvent& event);
    void ListModels(const std::vector<const CDeviceInfo*>& models);

    CCategoryThumbCtrl* m_categories = nullptr;
    CDeviceThumbCtrl* m_models = nullptr;
    wxStaticText* m_title = nullptr;
    wxStaticText* m_searchLabel = nullptr;
    wxTextCtrl* m_search = nullptr;
    wxButton* m_openFile = nullptr;
};

} // namespace tovarin
