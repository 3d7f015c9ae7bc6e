/*
 * Wraps the configuration open dialog and the helpers a save needs. The start folder is read from
 * the program's settings file under section "cfg" and key "cfgfolder". If that is unusable it
 * falls back to HOME, then to the working directory, and RememberFolderOf writes the folder back
 * after a dialog. SuggestedName and WithExtension build the name a save offers and the path it
 * writes. ConfirmReplace asks, with a translated question, before an existing file is overwritten.
 */
#include "widgets/ui/ConfigFileDialog.h"

#include "base/LanguageTable.h"
#include "base/SettingsFile.h"
#include "widgets/ui/MessageBox.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace tovarin {

namespace {
constexpr const char* kSection = "cfg";
constexpr const char* kFolderKey = "cfgfolder";
} // namespace

const char* ConfigFileDialog::Filter() {
    return "Tova Files (*.xml)|*.xml|All files (*)|*";
}

// A kept folder is used only while it is still a directory. Errors are ignored, so a missing or
// unreadable path falls through to HOME and, if HOME is unset, to the current path, which is empty
// if that lookup fails as well.
std::filesystem::path ConfigFileDialog::LastFolder() {
    std::error_code ignored;
    const std::filesystem::path kept = SettingsFile::Program().Read(kSection, kFolderKey);
    if (!kept.empty() && std::filesystem::is_directory(kept, ignored))
        return kept;
    const char* home = std::getenv("HOME");
    return home ? std::filesystem::path(home) : std::filesystem::current_path(ignored);
}

void ConfigFileDialog::RememberFolderOf(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    // A folder the value buffer would cut is not kept: it would name
    // another folder.
    if (folder.empty() || folder.string().size() >= SettingsFile::kValueBufferSize)
        return;
    // A settings file that cannot be written only costs the remembered
    // folder.
    SettingsFile::Program().Write(kSection, kFolderKey, folder.string());
}

// localtime_r gives the local calendar date. With model "HS200" the result is "HS200_" plus the
// date as YYYY-MM-DD plus ".xml", and an empty model becomes "settings". The 16-byte buffer holds
// the 10 date characters and the terminator.
std::string ConfigFileDialog::SuggestedName(const std::string& model) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    return (model.empty() ? std::string("settings") : model) + "_" + std::string(date) + ".xml";
}

// A name like "cfg.bak" already has an extension and is kept as it is, while "unit" becomes
// "unit.xml". An empty path is returned unchanged.
std::filesystem::path ConfigFileDialog::WithExtension(const std::filesystem::path& path) {
    if (path.empty() || path.has_extension())
        return path;
    std::filesystem::path withXml = path;
    withXml += ".xml";
    return withXml;
}

std::string ConfigFileDialog::AskOpen(wxWindow* parent, const std::string& title) {
    wxFileDialog dialog(parent, wxString::FromUTF8(title),
                        wxString::FromUTF8(LastFolder().string()), wxString(), Filter(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling or closing the dialog gives an empty string, which callers take as no file
    // chosen.
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return dialog.GetPath().utf8_string();
}

bool ConfigFileDialog::ConfirmReplace(const std::filesystem::path& path) {
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored))
        return true;
    std::string question = LookupText("ID_FILE_REPLACE", "%s already exists. Replace it?");
    // Only the first "%s" is replaced; a translation without one shows the question without the
    // path.
    if (const size_t at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, path.string());
    // Any answer but Yes refuses the write, including one given by a message responder.
    return ShowMessage(wxYES_NO | wxICON_QUESTION, question) == wxYES;
}

} // namespace tovarin
