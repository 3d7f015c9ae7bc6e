// The rows of one settings page in a scrolled window: a title row per group
// (collapse button included) and one setting control per setting, stacked
// group after group; placed again on resize, scroll and collapse. The wheel
// scrolls the page, also over a control that forwards it. The configuration
// window shows its pages in it. Ui thread only.
#pragma once

#include <wx/scrolwin.h>

namespace tovarin {

class CPageXmlInfo;

class CSettingsPageCtrl : public wxScrolledWindow {
public:
    // One notch of the wheel scrolls about three rows (a row and its
    // spacing are some 40 pixels).
    static constexpr int kWheelPixelsPerNotch = 120;

    CSettingsPageCtrl(wxWindow* parent, CPageXmlInfo& page);
    // The controls of the page go with the window; the records stay.
    ~CSettingsPageCtrl() override;

    CPageXmlInfo& Page() const { return m_page; }
    // Makes the group headers and the setting controls; false when some
    // setting got no control.
    bool BuildRows();
    // Places every group from the top less the scroll position; the scroll
    // range is the sum of the group heights.
    void LayoutRows();
    int RowsHeight() const { return m_rowsHeight; }
    // The broadcasts of page switching.
    void PageShown();
    void PageHidden();
    // Places the rows again when the scroll position moved since they were
    // last placed (scroll bar, wheel, keys or Scroll()).
    void FollowScroll();

private:
    void ReleaseControls();
    // The wheel over the page or forwarded by a control under the pointer.
    void OnWheel(wxMouseEvent& event);
    CPageXmlInfo& m_page;
    int m_rowsHeight = 0;
    int m_placedViewY = 0;
    bool m_built = false;
    int m_wheelRotation = 0;
};

} // namespace tovarin
