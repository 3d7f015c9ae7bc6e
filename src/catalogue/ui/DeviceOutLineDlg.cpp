/*
 * Lists catalogue models for offline configuration. Initialise loads the catalogue and fills the
 * category strip. Choosing a category or typing a search lists models through ListModels, whose
 * cells hold pointers into the catalogue. A double-clicked model, or the model named by an opened
 * configuration file, ends in OpenModel, which posts the offline mode request with that model.
 */
#include "catalogue/ui/DeviceOutLineDlg.h"

#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "catalogue/DeviceMnt.h"
#include "catalogue/ui/CategoryThumbCtrl.h"
#include "catalogue/ui/DeviceThumbCtrl.h"
#include "config/SaveCfg.h"
#include "widgets/ui/ConfigFileDialog.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/ModeRequest.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin {

CDeviceOutLineDlg::CDeviceOutLineDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    const bool small = PreparePage(this);
    m_title = MakePageTitle(this);
    m_searchLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_search = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition,
                              wxSize(small ? 160 : 220, -1));
    // Every keystroke reruns the search, so the box is capped at 512 characters.
    m_search->SetMaxLength(kMaxSearchLength);
    m_openFile = new wxButton(this, wxID_ANY, wxString());
    m_categories = new CCategoryThumbCtrl(this);
    m_models = new CDeviceThumbCtrl(this, small);

    // Each change of text replaces the grid's contents, whatever category is selected in the
    // strip.
    m_search->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Search(m_search->GetValue()); });
    m_openFile->Bind(wxEVT_BUTTON, &CDeviceOutLineDlg::OnOpenFile, this);
    Bind(wxEVT_MENU, &CDeviceOutLineDlg::OnCategorySelected, this,
         CCategoryThumbCtrl::kSelectedMessage);
    Bind(wxEVT_MENU, &CDeviceOutLineDlg::OnModelDoubleClicked, this,
         CDeviceThumbCtrl::kDoubleClickedMessage);

    const int margin = small ? 12 : 24;
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_title, 0, wxALIGN_CENTER_VERTICAL);
    top->AddStretchSpacer();
    top->Add(m_searchLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    top->Add(m_search, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    top->Add(m_openFile, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top, 0, wxEXPAND | wxLEFT | wxTOP | wxRIGHT, margin);
    column->Add(m_categories, 0, wxEXPAND | wxLEFT | wxTOP | wxRIGHT, margin);
    column->Add(m_models, 1, wxEXPAND | wxALL, margin);
    SetSizer(column);
    RefreshTexts();
}

CDeviceOutLineDlg::~CDeviceOutLineDlg() {
    m_models->Clear();
    m_categories->Clear();
}

bool CDeviceOutLineDlg::Initialise() {
    CDeviceMnt& catalogue = CDeviceMnt::Instance();
    // Both controls are emptied before Load, because their cells point into the categories and
    // models that a load replaces.
    m_models->Clear();
    m_categories->Clear();
    if (!catalogue.Load()) {
        std::string message = LookupText("ID_DEVICE_LOAD_ERROR", "导入配置文件失败!");
        // The load error goes on its own line only when there is one.
        if (!catalogue.LastError().empty())
            message += "\n" + catalogue.LastError();
        ShowMessage(wxOK | wxICON_ERROR, message);
        return false;
    }
    for (const auto& category : catalogue.Categories())
        m_categories->AddCategory(*category);
    Layout();
    // Selecting the first category fills the model grid through OnCategorySelected. An empty
    // catalogue leaves both controls empty.
    if (!catalogue.Categories().empty())
        m_categories->SelectByKey(catalogue.Categories().front()->key);
    return true;
}

void CDeviceOutLineDlg::RefreshTexts() {
    m_title->SetLabel(LangText("ID_STRING_OFFLINE", "离线设备"));
    m_searchLabel->SetLabel(LangText("ID_DEVICE_DLG_OUT_FIND", "查找设备"));
    m_openFile->SetLabel(LangText("ID_DEVICE_DLG_OPEN_CFG", "打开配置文件"));
    m_models->RefreshTexts();
    m_categories->RefreshTexts();
    Layout();
}

void CDeviceOutLineDlg::ListModels(const std::vector<const CDeviceInfo*>& models) {
    m_models->Clear();
    for (const CDeviceInfo* model : models)
        m_models->AddModel(*model, wxString::FromUTF8(model->key), const_cast<CDeviceInfo*>(model));
    if (m_models->ItemCount() > 0) {
        m_models->ShowPage(0);
        m_models->Select(0, true);
    }
}

void CDeviceOutLineDlg::ShowCategory(CDeviceCategory* category) {
    std::vector<const CDeviceInfo*> models;
    if (category)
        for (const auto& [key, model] : category->models) // key order
            models.push_back(model.get());
    ListModels(models);
}

void CDeviceOutLineDlg::Search(const wxString& text) {
    std::map<std::string, const CDeviceInfo*> found;
    wxString wanted = text;
    // The text is trimmed at both ends before the search. The map hands back its matches in key
    // order.
    CDeviceMnt::Instance().SearchModels(wanted.Trim(true).Trim(false).utf8_string(), found);
    std::vector<const CDeviceInfo*> models;
    for (const auto& [key, model] : found)
        models.push_back(model);
    ListModels(models);
}

void CDeviceOutLineDlg::OnCategorySelected(wxCommandEvent& event) {
    ShowCategory(static_cast<CDeviceCategory*>(event.GetClientData()));
}

void CDeviceOutLineDlg::OnModelDoubleClicked(wxCommandEvent& event) {
    auto* model = static_cast<const CDeviceInfo*>(event.GetClientData());
    // The event's index must still hold this same model, or the double click is ignored.
    if (model && model == m_models->ItemValue(event.GetInt())) {
        // A model picked by hand starts from its own values, not from those
        // of a file opened before.
        CSaveCfg::GetInstance().ClearLoadedValues();
        OpenModel(model);
    }
}

void CDeviceOutLineDlg::OpenModel(const CDeviceInfo* model) {
    if (model)
        PostModeRequest(this, Mode::OfflineConfig, const_cast<CDeviceInfo*>(model));
}

void CDeviceOutLineDlg::OnOpenFile(wxCommandEvent&) {
    const std::string path =
        ConfigFileDialog::AskOpen(this, LookupText("ID_DEVICE_DLG_OPEN_CFG", "打开配置文件"));
    if (!path.empty() && OpenConfigurationFile(path))
        ConfigFileDialog::RememberFolderOf(path);
}

bool CDeviceOutLineDlg::OpenConfigurationFile(const std::filesystem::path& path) {
    CSaveCfg& state = CSaveCfg::GetInstance();
    // A file that fails to load leaves no loaded values behind before the message is shown.
    if (!state.LoadFile(path, false)) {
        state.ClearLoadedValues();
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_DEVICE_DLG_OPEN_CFG_ERROR", "配置文件错误") + "\n" +
                        path.string());
        return false;
    }
    const CDeviceInfo* model = CDeviceMnt::Instance().FindModel(state.FileDeviceType());
    // A file without a device type is refused even when FindModel returns a model for the empty
    // name. Either failure names the path and the type in the message.
    if (!model || state.FileDeviceType().empty()) {
        // Nothing of the file stays behind for another model.
        state.ClearLoadedValues();
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_DEVICE_DLG_OPEN_CFG_ERROR_DEVICE", "配置文件错误:不支持设备!") +
                        "\n" + path.string() + " (" + state.FileDeviceType() + ")");
        return false;
    }
    OpenModel(model);
    return true;
}

} // namespace tovarin
