// The crash reporter's window: tells, in the language Tovarin was using, that
// Tovarin stopped, where the dump is and what it holds, with a button that
// copies the dump to the clipboard. Ui thread only.
#pragma once

#include <filesystem>
#include <string>
#include <wx/dialog.h>

class wxTextCtrl;
class wxStaticText;

namespace tovarin {

class CrashReportDlg : public wxDialog {
public:
    CrashReportDlg(const std::filesystem::path& dumpPath, const std::string& dumpText);

    wxString Message() const;
    wxString DumpText() const;
    // Copies the dump text to the clipboard; false when it is unavailable.
    bool CopyDump();

private:
    wxStaticText* m_message = nullptr;
    wxTextCtrl* m_dump = nullptr;
};

// The dump file's content, or a line saying it could not be read.
std::string ReadDumpText(const std::filesystem::path& dumpPath);

} // namespace tovarin
