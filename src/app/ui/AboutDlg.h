// The About dialog: the program's caption and display version, and an OK
// button. Ui thread only.
#pragma once

#include "widgets/ui/ZorvikBaseDlg.h"

class wxStaticText;

namespace tovarin {

class CAboutDlg : public CZorvikBaseDlg {
public:
    explicit CAboutDlg(wxWindow* parent);
    wxString Text() const;

private:
    wxStaticText* m_text = nullptr;
};

} // namespace tovarin
