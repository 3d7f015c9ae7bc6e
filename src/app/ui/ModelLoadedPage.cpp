/*
 * Shows an opened model and what its configuration loaded. The constructor lays out the model's
 * picture, its name, the connection line, a summary, a two-column list of top tabs with their
 * setting counts, and a note. Load then fills the shared CSaveCfg state: online through the wait
 * dialog, offline from model->link. It builds the tab tree, counts pages, settings and pending
 * file values, and calls RefreshTexts to word the counts. The destructor drops the tab tree,
 * empties the page and command-name registries and, when a link was given, closes device 0.
 */
#include "app/ui/ModelLoadedPage.h"

#include "app/LanguageTable.h"
#include "app/ui/MessageBox.h"
#include "app/ui/PageLook.h"
#include "app/ui/ProgramFontSet.h"
#include "app/ui/SkinPicture.h"
#include "app/ui/WaitDlg.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/TabNodeXmlInfo.h"
#include "device/CZADaruVuzovuMnt.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace tovarin {

namespace {
// Puts the numbers in place of the "%d" of a translated text, in order; a
// translation with fewer or other markers cannot break the formatting.
wxString FillNumbers(std::string pattern, std::initializer_list<int> numbers) {
    // For example, "A %d B %d" with {3, 40} becomes "A 3 B 40". The search resumes after the
    // inserted digits; extra numbers are dropped, and a text without "%d" comes back unchanged.
    size_t at = 0;
    for (int number : numbers) {
        at = pattern.find("%d", at);
        if (at == std::string::npos)
            break;
        std::string digits = std::to_string(number);
        pattern.replace(at, 2, digits);
        at += digits.size();
    }
    return wxString::FromUTF8(pattern);
}

// The settings of the pages reached through a tab and the tabs below it.
int SettingsUnder(const CTabNodeXmlInfo& tab) {
    // Adds the settings of every group on the tab's own page, when it has one, then recurses into
    // each child tab.
    int count = 0;
    if (tab.page && tab.page->page)
        for (const auto& group : tab.page->page->groups)
            count += static_cast<int>(group->settings.size());
    for (const auto& child : tab.children)
        count += SettingsUnder(*child);
    return count;
}
} // namespace

CModelLoadedPage::CModelLoadedPage(wxWindow* parent, DeviceLink* link)
    : wxPanel(parent, wxID_ANY), m_link(link) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    const CDeviceInfo* model = CSaveCfg::GetInstance().Device();
    // Without a model the picture and the name stay empty; the picture is fitted into 160 by 160.
    wxBitmap picture = model ? FitImage(DecodePicture(model->picture), 160, 160) : wxBitmap();
    m_picture = new wxStaticBitmap(this, wxID_ANY, picture);
    // The name is matchedName, or key when matchedName is empty.
    m_name = new wxStaticText(
        this, wxID_ANY,
        model ? wxString::FromUTF8(model->matchedName.empty() ? model->key : model->matchedName)
              : wxString());
    m_name->SetFont(ProgramFontSet::LargerBold());
    m_name->SetForegroundColour(kPageTitleColour);
    m_where = new wxStaticText(this, wxID_ANY, wxString());
    m_where->SetForegroundColour(kPageMutedColour);
    m_summary = new wxStaticText(this, wxID_ANY, wxString());
    // Two columns: a tab's caption, then its setting count.
    m_tabList = new wxFlexGridSizer(2, wxSize(24, 4));
    m_note = new wxStaticText(this, wxID_ANY, wxString());
    m_note->SetForegroundColour(kPageMutedColour);

    auto* text = new wxBoxSizer(wxVERTICAL);
    text->Add(m_name, 0, wxBOTTOM, 6);
    text->Add(m_where, 0, wxBOTTOM, 18);
    text->Add(m_summary, 0, wxBOTTOM, 10);
    text->Add(m_tabList, 0, wxBOTTOM, 18);
    text->Add(m_note, 0);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_picture, 0, wxRIGHT, 32);
    row->Add(text, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 32);
    SetSizer(column);
}

CModelLoadedPage::~CModelLoadedPage() {
    m_root.reset(); // it points into the page registry
    // The registries belong to one opened configuration.
    CPageMntXmlInfo::Instance().Clear();
    CDeviceCmdNameMntXmlInfo::Instance().Clear();
    // Only the online page was given a device, so only it closes one.
    if (m_link)
        CZADaruVuzovuMnt::Instance().CloseDevice(0);
}

bool CModelLoadedPage::Load() {
    CSaveCfg& state = CSaveCfg::GetInstance();
    const CDeviceInfo* model = state.Device();
    // Offline with no known model, this stays false and no message is shown.
    bool loaded = false;
    if (Online()) {
        // Counts as loaded only when Run reports kOk for the merge.
        loaded =
            CWaitDlg::Run(this, [&state] { return state.LoadPageInfo() ? 1 : 0; }) == CWaitDlg::kOk;
        // Read errors are reported as one comma-separated list even when the load succeeded, for
        // example "a, b".
        if (!state.ReadErrors().empty()) {
            std::string names;
            for (const std::string& name : state.ReadErrors())
                names += (names.empty() ? "" : ", ") + name;
            ShowMessage(wxOK | wxICON_ERROR,
                        LookupText("ID_DEVICE_GET_ERROR", "获取设备参数失败!") + "\n" + names);
        }
    } else if (model) {
        // LoadPageInfo runs only when the definition file loaded. The reason shown is the
        // command-name registry's last error, or the pages' error when that is empty.
        loaded = LoadDeviceConfiguration(model->link) && state.LoadPageInfo();
        if (!loaded) {
            m_failure = CDeviceCmdNameMntXmlInfo::Instance().LastError();
            if (m_failure.empty())
                m_failure = state.Pages().LastError();
            ShowMessage(wxOK | wxICON_ERROR,
                        LookupText("ID_DEVICE_LOAD_ERROR", "导入配置文件失败!") + "\n" + m_failure);
        }
    }
    // The tree exists even after a failed load, so the destructor always has one to reset. Tabs
    // are listed only when both loads succeed.
    m_root = std::make_unique<CTabNodeXmlInfo>();
    if (loaded && LoadMainCfg(*m_root)) {
        for (const auto& tab : m_root->children) {
            ++m_tabs;
            auto* caption = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(tab->Caption()));
            auto* count =
                new wxStaticText(this, wxID_ANY, wxString::Format("%d", SettingsUnder(*tab)));
            count->SetForegroundColour(kPageMutedColour);
            m_tabList->Add(caption);
            m_tabList->Add(count, 0, wxALIGN_RIGHT);
            m_tabCaptions.push_back(caption);
        }
    }
    // Pages and settings are counted from the registry whether or not the load succeeded.
    m_pages = static_cast<int>(state.Pages().Pages().size());
    state.Pages().ForEachSetting([this](CCmdNameXmlInfo&) { ++m_settings; });
    // Values of a configuration file opened on the offline page become
    // pending edits.
    if (!state.LoadedValues().empty()) {
        // The count is taken before ApplyFileValues turns the file's values into edits.
        m_pending = static_cast<int>(state.LoadedValues().size());
        state.ApplyFileValues();
    }
    RefreshTexts();
    return loaded;
}

wxString CModelLoadedPage::SummaryText() const {
    return m_summary->GetLabel();
}

void CModelLoadedPage::RefreshTexts() {
    // The connection line shows the port online, and the offline label otherwise.
    if (m_link)
        m_where->SetLabel(
            wxString::FromUTF8(LookupText("ID_CFG_ONLINE_AT", "在线设备: ") + m_link->PortText()));
    else
        m_where->SetLabel(wxString::FromUTF8(LookupText("ID_STRING_OFFLINE", "离线设备")));
    wxString summary =
        FillNumbers(LookupText("ID_CFG_LOADED_SUMMARY", "已载入 %d 个页面, 共 %d 项设置"),
                    {m_pages, m_settings});
    // The second line appears only when file values were applied.
    if (m_pending > 0)
        summary +=
            "\n" + FillNumbers(LookupText("ID_CFG_LOADED_FILE", "配置文件中的 %d 项设置已载入"),
                               {m_pending});
    m_summary->SetLabel(summary);
    m_note->SetLabel(wxString::FromUTF8(
        LookupText("ID_CFG_EDITOR_PENDING", "设置页面已载入。设置编辑窗口将在后续版本中提供。")));
    // Wrapping at 520 pixels keeps the long note from widening the page.
    m_note->Wrap(520);
    Layout();
}

} // namespace tovarin
