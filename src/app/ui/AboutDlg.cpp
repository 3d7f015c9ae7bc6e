/*
 * Builds a modal About box from the translated caption, the display version and an optional logo
 * above an OK button. Text() returns the line shown, so it can be checked from outside.
 */
#include "app/ui/AboutDlg.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "widgets/ui/SkinPicture.h"

#include <filesystem>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace tovarin {

CAboutDlg::CAboutDlg(wxWindow* parent) : CZorvikBaseDlg(parent, wxString()) {
    const std::string caption = LookupText("ID_CAPTION", "Tovarin");
    SetTitle(wxString::FromUTF8(caption));
    // The line is the caption, " V" and the version; with the fallback caption it starts "Tovarin
    // V".
    const std::string text = caption + " V" + AppEnvironment::Instance().DisplayVersion();
    m_text = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(text));
    auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8(LookupText("IDOK", "确定")));
    ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); });

    auto* column = new wxBoxSizer(wxVERTICAL);
    wxBitmap logo = LoadSkinPicture("logo.png");
    // Without a loadable logo the column starts with the text, so a missing skin picture never
    // stops the dialog.
    if (logo.IsOk())
        column->Add(new wxStaticBitmap(this, wxID_ANY, logo), 0, wxALL | wxALIGN_CENTER, 16);
    column->Add(m_text, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER, 24);
    column->Add(ok, 0, wxALL | wxALIGN_CENTER, 16);
    // Fitting sizes the dialog to its contents.
    SetSizerAndFit(column);
}

wxString CAboutDlg::Text() const {
    return m_text->GetLabel();
}

} // namespace tovarin
