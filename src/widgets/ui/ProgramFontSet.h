// The program's fonts, created once when the main window initialises and
// kept until the process ends. Ui thread only.
#pragma once

#include <wx/font.h>

namespace tovarin {

class ProgramFontSet {
public:
    // Chooses the face among the installed fonts and creates the fonts.
    static void Create();

    static const wxFont& Dialog();     // bold, base height: every dialog
    static const wxFont& Bold();       // bold, base height
    static const wxFont& LargerBold(); // bold, larger height: titles
};

} // namespace tovarin
