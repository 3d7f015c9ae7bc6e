/*
 * Shows one page's groups as rows stacked in a vertically scrolled window and moves those rows
 * itself. BuildRows creates each group header and setting control. LayoutRows then places every
 * group at its scrolled position and sets the virtual height to the stacked total. Resize, the
 * rows-changed event, paint, the scroll-bar events and the wheel all lead back to LayoutRows.
 * FollowScroll compares the view start with m_placedViewY, so rows move only when the scroll
 * position has changed. The destructor drops the controls that were built on the page's records.
 */
#include "controls/ui/SettingsPageCtrl.h"

#include "config/PageMntXmlInfo.h"
#include "controls/ui/ControlBase.h"
#include "controls/ui/CreateObject.h"
#include "widgets/ui/ProgramFontSet.h"

#include <algorithm>
#include <wx/dcclient.h>

namespace tovarin {

CSettingsPageCtrl::CSettingsPageCtrl(wxWindow* parent, CPageXmlInfo& page)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxVSCROLL | wxTAB_TRAVERSAL),
      m_page(page) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    // Only vertical scrolling, 10 pixels per scroll unit; OnWheel divides by this unit, so one
    // notch of 120 pixels is 12 units.
    SetScrollRate(0, 10);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        LayoutRows();
        event.Skip();
    });
    Bind(EVT_SETTING_ROWS_CHANGED, [this](wxCommandEvent&) { LayoutRows(); });
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        // A wxPaintDC must be made in a paint handler even when nothing is drawn, or the region
        // stays invalid and paint events repeat.
        wxPaintDC dc(this);
        FollowScroll();
    });
    auto afterScroll = [this](wxEvent& event) {
        event.Skip();
        // Deferred, because the view start changes only after the default handling that Skip lets
        // run; a direct call would still see the old position.
        CallAfter(&CSettingsPageCtrl::FollowScroll);
    };
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                      wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                      wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, afterScroll);
    Bind(wxEVT_MOUSEWHEEL, &CSettingsPageCtrl::OnWheel, this);
}

void CSettingsPageCtrl::OnWheel(wxMouseEvent& event) {
    if (event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL || event.GetWheelDelta() <= 0) {
        event.Skip();
        return;
    }
    // Whole notches only; a fine-grained wheel adds up to one.
    m_wheelRotation += event.GetWheelRotation();
    // Integer division truncates toward zero. Two fine events of +60 against a delta of 120 give 0
    // notches (60 kept), then 1 notch with 0 left. A -60 event gives 0 notches and keeps -60.
    const int notches = m_wheelRotation / event.GetWheelDelta();
    m_wheelRotation -= notches * event.GetWheelDelta();
    int unitX = 0, unitY = 0;
    GetScrollPixelsPerUnit(&unitX, &unitY);
    if (notches == 0 || unitY <= 0)
        return;
    // One notch up from view start 30 with 10-pixel units gives 30 - 120/10 = 18; a notch down
    // adds 12. The lower end is clamped at 0.
    Scroll(-1, std::max(0, GetViewStart().y - notches * kWheelPixelsPerNotch / unitY));
    FollowScroll();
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
    // Set before any creation, so the destructor releases whatever was made even if a later
    // control fails.
    m_built = true;
    for (auto& group : m_page.groups) {
        group->page = &m_page;
        // A group none of whose settings this model has is not shown: a
        // title with no rows under it says nothing.
        if (group->settings.empty())
            continue;
        // A header that already exists is reused, so running BuildRows again does not make a
        // second one.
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
    m_placedViewY = GetViewStart().y;
    // This is minus the scrolled pixel offset; with the view start at 5 units of 10 pixels, y is
    // -50 and the first group sits above the window top.
    int y = CalcScrolledPosition(wxPoint(0, 0)).y;
    int total = 0;
    for (auto& group : m_page.groups) {
        if (!group->header && group->settings.empty())
            continue;
        group->MoveTo(y + total);
        total += group->GroupHeight();
    }
    m_rowsHeight = total;
    // -1 leaves the width alone; the scroll range follows the summed group heights.
    SetVirtualSize(-1, total);
}

void CSettingsPageCtrl::FollowScroll() {
    if (GetViewStart().y != m_placedViewY)
        LayoutRows();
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
