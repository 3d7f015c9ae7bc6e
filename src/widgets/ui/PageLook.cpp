/*
 * Applies the shared page look: the background, the font and title styling from ProgramFontSet,
 * and LookupText returned as wx strings.
 */
#include "widgets/ui/PageLook.h"

#include "base/LanguageTable.h"
#include "widgets/ui/ProgramFontSet.h"

#include <wx/stattext.h>
#include <wx/toplevel.h>

namespace tovarin {

bool PreparePage(wxWindow* page) {
    page->SetBackgroundColour(*wxWHITE);
    page->SetFont(ProgramFontSet::Dialog());
    wxWindow* top = wxGetTopLevelParent(page);
    // A page with no top-level parent counts as large; a client width under 1000 pixels selects
    // the small layout.
    return top && top->GetClientSize().x < 1000;
}

wxStaticText* MakePageTitle(wxWindow* page) {
    auto* title = new wxStaticText(page, wxID_ANY, wxString());
    title->SetFont(ProgramFontSet::LargerBold());
    title->SetForegroundColour(kPageTitleColour);
    return title;
}

wxString LangText(const char* key, const char* fallback) {
    return wxString::FromUTF8(LookupText(key, fallback));
}

} // namespace tovarin
