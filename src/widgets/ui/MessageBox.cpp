/*
 * Shows every message box through one wx dialog, unless a responder set by SetMessageResponder
 * answers instead and no dialog appears. Button labels come from the language table, with English
 * or Chinese defaults chosen by the table's language id.
 */
#include "widgets/ui/MessageBox.h"

#include "base/LanguageTable.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

namespace tovarin {

namespace {
MessageResponder& Responder() {
    static MessageResponder responder;
    return responder;
}

// Standard button texts, chosen by the language identifier of the table.
std::string ButtonText(const char* key, const char* english, const char* chinese) {
    LanguageTable* table = LanguageTable::Current();
    bool chineseUi = table && table->UiLanguageId() == LanguageTable::kChinesePrc;
    return LookupText(key, chineseUi ? chinese : english);
}
} // namespace

void SetMessageResponder(MessageResponder responder) {
    Responder() = std::move(responder);
}

int ShowMessage(long flags, const std::string& text) {
    if (Responder())
        return Responder()(flags, text);
    // A style with no button at all gets OK, so the box can always be closed.
    if ((flags & (wxOK | wxYES_NO | wxCANCEL)) == 0)
        flags |= wxOK;
    wxWindow* owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dialog(owner, wxString::FromUTF8(text), "uTovarin", flags);
    wxString yes = wxString::FromUTF8(ButtonText("IDYES", "YES", "是"));
    wxString no = wxString::FromUTF8(ButtonText("IDNO", "NO", "否"));
    wxString ok = wxString::FromUTF8(ButtonText("IDOK", "OK", "确定"));
    wxString cancel = wxString::FromUTF8(ButtonText("IDCANCEL", "Cancel", "取消"));
    if (flags & wxYES_NO)
        dialog.SetYesNoCancelLabels(yes, no, cancel);
    else
        dialog.SetOKCancelLabels(ok, cancel);
    // Dialog ids are mapped back to the message-box style constants; any other id, OK included,
    // becomes wxOK.
    switch (dialog.ShowModal()) {
    case wxID_YES:
        return wxYES;
    case wxID_NO:
        return wxNO;
    case wxID_CANCEL:
        return wxCANCEL;
    default:
        return wxOK;
    }
}

} // namespace tovarin
