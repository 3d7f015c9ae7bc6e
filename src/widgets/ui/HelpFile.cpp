#include "widgets/ui/HelpFile.h"

#include "base/LanguageTable.h"
#include "widgets/ui/MessageBox.h"

#include <filesystem>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

namespace tovarin {

bool OpenHelpFile() {
    LanguageTable* table = LanguageTable::Current();
    std::string path = table ? table->CurrentHelpFile() : std::string();
    bool opened = false;
    if (!path.empty() && std::filesystem::is_regular_file(path)) {
        wxLogNull quiet; // our own message says it failed
        opened = wxLaunchDefaultApplication(wxString::FromUTF8(path));
    }
    if (!opened)
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_STRING_HELP_OPEN_ERROR", "打开帮助文件失败!") + "\n" + path);
    return opened;
}

} // namespace tovarin
