// The look the main window's pages share: white background, the program's
// dialog font, a title in the larger bold font, narrower margins in a small
// window, and translated texts as wx strings. Ui thread only.
#pragma once

#include <wx/colour.h>
#include <wx/string.h>

class wxStaticText;
class wxWindow;

namespace tovarin {

inline const wxColour kPageTitleColour(0x2b, 0x3e, 0x50);
inline const wxColour kPageMutedColour(0x6b, 0x7b, 0x8c);

// Sets the page's background and font; true when its window is small (the
// 800 x 540 layout).
bool PreparePage(wxWindow* page);
// A title text of the page, in the larger bold font.
wxStaticText* MakePageTitle(wxWindow* page);
// LookupText as a wx string.
wxString LangText(const char* key, const char* fallback);

} // namespace tovarin
