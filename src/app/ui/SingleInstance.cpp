#include "app/ui/SingleInstance.h"

#include "base/AppEnvironment.h"

#include <memory>
#include <unistd.h>
#include <wx/defs.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/utils.h>

namespace tovarin {

namespace {
std::unique_ptr<wxSingleInstanceChecker>& Checker() {
    static std::unique_ptr<wxSingleInstanceChecker> checker;
    return checker;
}

// The lock lives in the home folder; without a usable one, in the temporary
// folder, so the check still works for a user without a home. Installed, it
// goes with the program's other scratch files, so that nothing is written
// outside the user's XDG folders.
wxString LockFolder() {
    const ProgramFolders& folders = AppEnvironment::Instance().Folders();
    if (!folders.portable && wxDirExists(wxString::FromUTF8(folders.temp.string())))
        return wxString::FromUTF8(folders.temp.string());
    wxString home = wxGetHomeDir();
    if (wxDirExists(home) && ::access(home.fn_str(), W_OK) == 0)
        return home;
    return wxFileName::GetTempDir();
}
} // namespace

bool SingleInstance::Acquire() {
    // Failures are answered with our own question, not wx's error box.
    wxLogNull quiet;
    auto checker = std::make_unique<wxSingleInstanceChecker>();
    if (!checker->Create("uTovarin", LockFolder()) || checker->IsAnotherRunning())
        return false; // the second instance lets go of the name at once
    Checker() = std::move(checker);
    return true;
}

void SingleInstance::Release() {
    Checker().reset();
}

} // namespace tovarin
