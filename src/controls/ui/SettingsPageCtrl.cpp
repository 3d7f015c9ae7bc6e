#include "controls/ui/SettingsPageCtrl.h"

#include "app/ui/ProgramFontSet.h"
#include "config/PageMntXmlInfo.h"
#include "controls/ui/ControlBase.h"
#include "controls/ui/CreateObject.h"

namespace tovarin {

CSettingsPageCtrl::CSettingsPageCtrl(wxWindow* parent, CPageXmlInfo& page)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxTAB_TRAVERSAL),
      m_page(page) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    SetScrollRate(0, 10);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutRows();
        event.Skip();
    });
    Bind(EVT_SETTING_ROWS_CHANGED, [this](wxCommandEvent&) { LayoutRows(); });
}

CSettingsPageCtrl::~CSettingsPageCtrl() {
    ReleaseControls();
}

void CSettingsPageCtrl::ReleaseControls() {
    if (!m_built)
        return;
    for (auto& group : m_page.groups) {
        group->header.reset();
        for (auto& setting : group->settings)
            setting->Control.reset();
    }
}

bool CSettingsPageCtrl::BuildRows() {
    CControlMnt& manager = CControlMnt::GetInstance();
    const int width = GetClientSize().x;
    bool all = true;
    int y = 0;
    m_built = true;
    for (auto& group : m_page.groups) {
        group->page = &m_page;
        if (!group->header)
            group->header = manager.CreateGroupHeader(*group, this, 0, y, width);
        for (auto& setting : group->settings)
            all = setting->CreateControl(group.get(), this, 0, y, width) && all;
        y += group->GroupHeight();
    }
    LayoutRows();
    return all;
}

void CSettingsPageCtrl::LayoutRows() {
    int y = CalcScrolledPosition(wxPoint(0, 0)).y;
    int total = 0;
    for (auto& group : m_page.groups) {
        group->MoveTo(y + total);
        total += group->GroupHeight();
    }
    m_rowsHeight = total;
    SetVirtualSize(-1, total);
}

void CSettingsPageCtrl::PageShown() {
    for (auto& group : m_page.groups)
        group->BroadcastPageShown();
}

void CSettingsPageCtrl::PageHidden() {
    for (auto& group : m_page.groups)
        group->BroadcastPageHidden();
}

} // namespace tovarin
