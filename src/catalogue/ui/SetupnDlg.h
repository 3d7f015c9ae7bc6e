// The "cannot read?" dialog of the online page: how to bring a scanner that
// does not answer into the mode in which Tovarin can read it. Ui thread only.
#pragma once

#include "widgets/ui/ZorvikBaseDlg.h"

class wxStaticText;

namespace tovarin {

class CSetupnDlg : public CZorvikBaseDlg {
public:
    explicit CSetupnDlg(wxWindow* parent);
    wxString BodyText() const;

private:
    wxStaticText* m_body = nullptr;
};

} // namespace tovarin
