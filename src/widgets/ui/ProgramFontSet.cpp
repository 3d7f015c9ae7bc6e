/*
 * Creates the program fonts once, from the face ChooseProgramFont picks among the installed faces,
 * and keeps them in file globals. The getters return wx's normal font until Create has run, or
 * when a font could not be made.
 */
#include "widgets/ui/ProgramFontSet.h"

#include "base/ProgramFonts.h"

#include <wx/fontenum.h>

namespace tovarin {

namespace {
wxFont g_dialog, g_bold, g_larger;

wxFont MakeBold(const std::string& face, int pixelHeight) {
    // wxSize(0, height) asks for a pixel height instead of a point size and leaves the width to
    // the face.
    wxFontInfo info(wxSize(0, pixelHeight));
    info.FaceName(wxString::FromUTF8(face)).Bold();
    return wxFont(info);
}
} // namespace

void ProgramFontSet::Create() {
    std::vector<std::string> faces;
    for (const wxString& face : wxFontEnumerator::GetFacenames())
        faces.push_back(face.utf8_string());
    ProgramFontChoice choice = ChooseProgramFont(faces);
    g_dialog = MakeBold(choice.face, choice.height);
    g_bold = MakeBold(choice.face, choice.height);
    g_larger = MakeBold(choice.face, choice.largerHeight);
}

const wxFont& ProgramFontSet::Dialog() {
    return g_dialog.IsOk() ? g_dialog : *wxNORMAL_FONT;
}
const wxFont& ProgramFontSet::Bold() {
    return g_bold.IsOk() ? g_bold : *wxNORMAL_FONT;
}
const wxFont& ProgramFontSet::LargerBold() {
    return g_larger.IsOk() ? g_larger : *wxNORMAL_FONT;
}

} // namespace tovarin
