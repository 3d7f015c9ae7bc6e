/*
 * Builds the device and model grid on top of the paged thumbnail base. The constructor makes a
 * white drawing canvas with a right-aligned row of four paging buttons beneath it, and each button
 * calls one of the base's paging commands. Items come in through AddModel. The base calls
 * OnPagingChanged whenever the item count, the page or the canvas size changes, so the buttons'
 * enabled state follows the grid.
 */
#include "catalogue/ui/DeviceThumbCtrl.h"

#include "base/LanguageTable.h"
#include "catalogue/DeviceInfo.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
// Cell size, picture box, then the two flags: both variants wrap into several rows and put the
// caption below the picture.
const CThumbCtrl::Geometry kGeometry{wxSize(176, 196), wxSize(128, 128), false, false};
const CThumbCtrl::Geometry kCompactGeometry{wxSize(148, 164), wxSize(96, 96), false, false};
} // namespace

CDeviceThumbCtrl::CDeviceThumbCtrl(wxWindow* parent, bool compact)
    : CThumbCtrl(parent, kSelectedMessage, kDoubleClickedMessage,
                 compact ? kCompactGeometry : kGeometry) {
    auto* canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(360, 210));
    canvas->SetBackgroundColour(*wxWHITE);
    SetCanvas(canvas);
    wxFont caption = ProgramFontSet::Bold();
    caption.SetPixelSize(wxSize(0, compact ? 15 : 18));
    caption.SetUnderlined(true);
    SetCaptionFont(caption);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    // The commands are listed in the order of the PagingButton enum, so m_paging[kFirst] runs
    // FirstPage, m_paging[kLast] runs EndPage, and so on.
    void (CThumbCtrl::*actions[4])() = {&CThumbCtrl::FirstPage, &CThumbCtrl::PreviousPage,
                                        &CThumbCtrl::NextPage, &CThumbCtrl::EndPage};
    for (int i = 0; i < 4; ++i) {
        m_paging[i] = new wxButton(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxBU_EXACTFIT);
        m_paging[i]->SetFont(ProgramFontSet::Dialog());
        auto action = actions[i];
        m_paging[i]->Bind(wxEVT_BUTTON, [this, action](wxCommandEvent&) { (this->*action)(); });
        buttons->Add(m_paging[i], 0, wxLEFT, 6);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(canvas, 1, wxEXPAND);
    column->Add(buttons, 0, wxEXPAND | wxTOP | wxBOTTOM, 6);
    SetSizer(column);
    RefreshTexts();
    // This runs once all four buttons exist, to give them their first enabled state.
    OnPagingChanged();
}

void CDeviceThumbCtrl::AddModel(const CDeviceInfo& model, const wxString& caption, void* value) {
    // The model's stored picture bytes are decoded into the item's image, and the caller's value
    // is carried as the item's client data.
    AddItem(DecodePicture(model.picture.bytes), caption, value);
}

void CDeviceThumbCtrl::RefreshTexts() {
    const char* keys[4][2] = {{"ID_PAGE_FIRST", "首页"},
                              {"ID_PAGE_PRE", "上一页"},
                              {"ID_PAGE_NEXT", "下一页"},
                              {"ID_PAGE_END", "最后一页"}};
    for (int i = 0; i < 4; ++i)
        m_paging[i]->SetLabel(wxString::FromUTF8(LookupText(keys[i][0], keys[i][1])));
    Layout();
}

void CDeviceThumbCtrl::OnPagingChanged() {
    // The base calls this from item, page and size changes, and it does nothing until the buttons
    // have been created.
    if (!m_paging[0])
        return;
    // Always shown (so the grid keeps its size); usable with several pages.
    const bool paged = LastPage() > 0;
    // Example: 5 items at 2 per page give LastPage 2. On page 0, first and previous are disabled
    // while next and last are enabled; with a single page, all four stay disabled.
    m_paging[kFirst]->Enable(paged && Page() > 0);
    m_paging[kPrevious]->Enable(paged && Page() > 0);
    m_paging[kNext]->Enable(paged && Page() < LastPage());
    m_paging[kLast]->Enable(paged && Page() < LastPage());
}

} // namespace tovarin
