// The "DATAFORMAT" setting control: the data-format list across the page's
// width, 240 pixels high, bound to the setting record. Ui thread only.
#pragma once

#include "controls/ui/ControlBase.h"

namespace tovarin {

class CDataFormatControlDlg;

class CDataFormatControl : public CControlBase {
public:
    static constexpr int kRowHeight = 240;
    static constexpr int kCaptionHeight = 20;

    bool Create() override;
    int Layout() override;
    // 0 CurrentValue, 1 DefaultValue, 2 NewValue: the rows are loaded again.
    void ShowValue(int which) override;
    wxWindow* GetMainWindow() const override;
    CDataFormatControlDlg* List() const { return m_list; }

private:
    CDataFormatControlDlg* m_list = nullptr;
};

// Makes the "DATAFORMAT" settings of every page into this control; called
// once at start, before the first page is made.
void RegisterDataFormatControls();

} // namespace tovarin
