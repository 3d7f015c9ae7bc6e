// The page of modes 5 and 10 until the configuration window exists: loads
// the model's pages (online: merged with what the scanner reported; offline:
// from the model's definition file), applies the values of a file opened
// before, and shows the model with what was loaded. Closing it empties the
// registries and, online, closes the scanner. Ui thread only; the online
// merge runs in the wait dialog.
#pragma once

#include <memory>
#include <vector>
#include <wx/panel.h>

class wxFlexGridSizer;
class wxStaticBitmap;
class wxStaticText;

namespace tovarin {

struct DeviceLink;
class CTabNodeXmlInfo;

class CModelLoadedPage : public wxPanel {
public:
    // link: the opened scanner (online), or nullptr offline.
    CModelLoadedPage(wxWindow* parent, DeviceLink* link);
    ~CModelLoadedPage() override;

    // Loads the pages; false when nothing could be loaded (the page still
    // shows the model and the reason).
    bool Load();
    void RefreshTexts();

    bool Online() const { return m_link != nullptr; }
    int PageCount() const { return m_pages; }
    int SettingCount() const { return m_settings; }
    int TabCount() const { return m_tabs; }
    int PendingCount() const { return m_pending; }
    wxString SummaryText() const;

private:
    DeviceLink* m_link;
    int m_pages = 0;
    int m_settings = 0;
    int m_tabs = 0;
    int m_pending = 0;
    std::string m_failure;
    wxStaticBitmap* m_picture = nullptr;
    wxStaticText* m_name = nullptr;
    wxStaticText* m_where = nullptr;
    wxStaticText* m_summary = nullptr;
    // The top row of tabs, each with the number of settings below it.
    std::unique_ptr<CTabNodeXmlInfo> m_root;
    wxFlexGridSizer* m_tabList = nullptr;
    std::vector<wxStaticText*> m_tabCaptions;
    wxStaticText* m_note = nullptr;
};

} // namespace tovarin
