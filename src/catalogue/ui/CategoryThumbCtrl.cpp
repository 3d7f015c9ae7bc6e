/*
 * Builds the category strip on the thumbnail control: a pale canvas between two arrow buttons that
 * page it, with 236 by 60 cells and 32 by 32 icons. Each item carries a pointer to its
 * CDeviceCategory. SelectByKey and RefreshTexts read those pointers back, so the categories must
 * outlive the items.
 */
#include "catalogue/ui/CategoryThumbCtrl.h"

#include "base/LanguageTable.h"
#include "catalogue/DeviceInfo.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
const CThumbCtrl::Geometry kGeometry{wxSize(236, 60), wxSize(32, 32), true, true};
}

CCategoryThumbCtrl::CCategoryThumbCtrl(wxWindow* parent)
    : CThumbCtrl(parent, kSelectedMessage, 0, kGeometry) {
    auto* canvas = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxSize(240, 60));
    canvas->SetBackgroundColour(wxColour(0xf4, 0xf7, 0xfa));
    SetCanvas(canvas);
    SetCaptionFont(ProgramFontSet::Bold());
    SetBackgroundColour(wxColour(0xf4, 0xf7, 0xfa));
    m_previous = new wxButton(this, wxID_ANY, wxString::FromUTF8("‹"), wxDefaultPosition,
                              wxSize(28, 60), wxBORDER_NONE);
    m_next = new wxButton(this, wxID_ANY, wxString::FromUTF8("›"), wxDefaultPosition,
                          wxSize(28, 60), wxBORDER_NONE);
    for (wxButton* arrow : {m_previous, m_next})
        arrow->SetFont(ProgramFontSet::LargerBold());
    m_previous->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PreviousPage(); });
    m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { NextPage(); });
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_previous, 0, wxEXPAND);
    row->Add(canvas, 1, wxEXPAND | wxTOP | wxBOTTOM, 4);
    row->Add(m_next, 0, wxEXPAND);
    SetSizer(row);
    // The arrows get their enabled state here, once both exist. Before that, OnPagingChanged
    // returns early while m_previous is null.
    OnPagingChanged();
}

void CCategoryThumbCtrl::AddCategory(CDeviceCategory& category) {
    AddItem(DecodePicture(category.icon.bytes), wxString::FromUTF8(category.name), &category);
}

bool CCategoryThumbCtrl::SelectByKey(const std::string& key) {
    for (int index = 0; index < ItemCount(); ++index)
        if (static_cast<CDeviceCategory*>(ItemValue(index))->key == key) {
            // The page holding the item is shown before it is selected. With 5 items per page,
            // index 7 is on page 1.
            ShowPage(index / ItemsPerPage());
            Select(index, true);
            return true;
        }
    return false;
}

void CCategoryThumbCtrl::RefreshTexts() {
    for (int index = 0; index < ItemCount(); ++index) {
        auto* category = static_cast<CDeviceCategory*>(ItemValue(index));
        // Each caption is looked up afresh from the category's langID, with its name also passed,
        // so a change of language needs no rebuild.
        SetItemCaption(index, wxString::FromUTF8(LookupText(category->langID, category->name)));
    }
}

void CCategoryThumbCtrl::OnPagingChanged() {
    if (!m_previous)
        return;
    // With a single page (LastPage 0) both arrows are disabled. Otherwise previous is off on the
    // first page and next on the last.
    const bool paged = LastPage() > 0;
    m_previous->Enable(paged && Page() > 0);
    m_next->Enable(paged && Page() < LastPage());
}

} // namespace tovarin
