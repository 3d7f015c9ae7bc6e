/*
 * Opens the current language's help file. OpenHelpFile checks that the file exists, then hands it
 * to the launcher set by SetHelpLauncher or to the desktop's default handler. If that fails, the
 * file is shown in a single program frame holding an HTML view. The frame is kept through a weak
 * reference, so after the user closes it the next call builds a new one, and HelpWindow returns it
 * only while it lives.
 */
#include "widgets/ui/HelpFile.h"

#include "base/LanguageTable.h"
#include "widgets/ui/MessageBox.h"
#include "widgets/ui/SkinPicture.h"

#include <filesystem>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/htmlwin.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/weakref.h>

namespace tovarin {

namespace {
HelpLauncher& Launcher() {
    static HelpLauncher launcher;
    return launcher;
}

wxWeakRef<wxFrame>& OpenWindow() {
    static wxWeakRef<wxFrame> window;
    return window;
}

bool LaunchDefault(const std::string& path) {
    wxLogNull quiet; // the program's own window takes over
    return wxLaunchDefaultApplication(wxString::FromUTF8(path));
}

// The help in a window of the program: a desktop without a browser still
// gets its help.
void ShowInProgram(const std::string& path) {
    // Reuses the open frame; the weak reference becomes null once the frame is destroyed.
    wxFrame* frame = OpenWindow().get();
    if (!frame) {
        frame = new wxFrame(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, wxID_ANY, wxString(),
                            wxDefaultPosition, wxSize(760, 600));
        frame->SetIcons(ProgramIcons());
        auto* html = new wxHtmlWindow(frame, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(html, 1, wxEXPAND);
        frame->SetSizer(sizer);
        OpenWindow() = frame;
    }
    frame->SetTitle(wxString::FromUTF8(LookupText("ID_HELP_MENU", "Help")));
    // The HTML view is the frame's only child, created above, so later calls find it again as the
    // first child.
    if (auto* html = dynamic_cast<wxHtmlWindow*>(frame->GetChildren().GetFirst()->GetData())) {
        wxLogNull quiet; // a picture the page names but lacks is left out
        html->LoadFile(wxFileName(wxString::FromUTF8(path)));
    }
    frame->Show();
    frame->Raise();
}
} // namespace

void SetHelpLauncher(HelpLauncher launcher) {
    Launcher() = std::move(launcher);
}

wxFrame* HelpWindow() {
    return OpenWindow().get();
}

bool OpenHelpFile() {
    LanguageTable* table = LanguageTable::Current();
    std::string path = table ? table->CurrentHelpFile() : std::string();
    // A missing table, an empty name or a path that is not a regular file shows the error with the
    // path appended and returns false without trying any launcher.
    if (path.empty() || !std::filesystem::is_regular_file(path)) {
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_STRING_HELP_OPEN_ERROR", "打开帮助文件失败!") + "\n" + path);
        return false;
    }
    // A false from the launcher still ends in true, because the program's own window then shows
    // the file.
    const bool launched = Launcher() ? Launcher()(path) : LaunchDefault(path);
    if (!launched)
        ShowInProgram(path);
    return true;
}

} // namespace tovarin
