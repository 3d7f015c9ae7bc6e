/*
 * Shows a crash in the language looked up through LookupText. ReadDumpText turns the dump file
 * into text; the dialog shows the dump's path in a message and the text in a read-only box. The
 * Copy button puts that box's content on the clipboard, and Close or Escape ends the modal loop
 * with wxID_CLOSE.
 */
#include "app/ui/CrashReportDlg.h"

#include "base/LanguageTable.h"

#include <fstream>
#include <sstream>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin {

namespace {
wxString Text(const char* key, const char* fallback) {
    return wxString::FromUTF8(LookupText(key, fallback));
}
} // namespace

// Reads the whole file in binary through its stream buffer, so the bytes are kept as they are. An
// empty file gives an empty string, and a file that cannot be opened gives the translated notice
// followed by the path.
std::string ReadDumpText(const std::filesystem::path& dumpPath) {
    std::ifstream file(dumpPath, std::ios::binary);
    if (!file)
        return LookupText("ID_CRASH_DUMP_UNREADABLE", "The crash dump could not be read:") + " " +
               dumpPath.string();
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// With no parent the dialog stands alone as a top-level window, 720 by 480 and resizable.
CrashReportDlg::CrashReportDlg(const std::filesystem::path& dumpPath, const std::string& dumpText)
    : wxDialog(nullptr, wxID_ANY, Text("ID_CRASH_TITLE", "Tovarin 已停止运行"), wxDefaultPosition,
               wxSize(720, 480), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    SetBackgroundColour(*wxWHITE);
    wxString message = Text("ID_CRASH_MESSAGE", "Tovarin 意外停止。崩溃记录已保存到:") + "\n" +
                       wxString::FromUTF8(dumpPath.string());
    m_message = new wxStaticText(this, wxID_ANY, message);
    m_dump = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(dumpText), wxDefaultPosition,
                            wxDefaultSize, wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    // A fixed-width font keeps the dump's columns aligned.
    m_dump->SetFont(wxFontInfo(9).Family(wxFONTFAMILY_TELETYPE));
    auto* copy = new wxButton(this, wxID_COPY, Text("ID_CRASH_COPY", "复制"));
    auto* close = new wxButton(this, wxID_CLOSE, Text("ID_CRASH_CLOSE", "关闭"));
    copy->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CopyDump(); });
    close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CLOSE); });

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(copy, 0, wxRIGHT, 8);
    buttons->Add(close);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_message, 0, wxALL | wxEXPAND, 12);
    // Only the dump box takes a stretch share, so any height gained by resizing goes to it.
    column->Add(m_dump, 1, wxLEFT | wxRIGHT | wxEXPAND, 12);
    column->Add(buttons, 0, wxALL | wxEXPAND, 12);
    SetSizer(column);
    // Escape acts as the Close button and ends the dialog with wxID_CLOSE.
    SetEscapeId(wxID_CLOSE);
}

wxString CrashReportDlg::Message() const {
    return m_message->GetLabel();
}

wxString CrashReportDlg::DumpText() const {
    return m_dump->GetValue();
}

bool CrashReportDlg::CopyDump() {
    // The locker opens the clipboard and closes it when it leaves scope. If opening fails, nothing
    // is copied and false is returned.
    wxClipboardLocker locker;
    if (!locker)
        return false;
    return wxTheClipboard->SetData(new wxTextDataObject(m_dump->GetValue()));
}

} // namespace tovarin
