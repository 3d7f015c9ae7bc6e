/*
 * Fits the data-format list into the settings page as one control: a caption over a
 * CDataFormatControlDlg that loads the record's new value when created and reloads whenever
 * another of the record's values is shown.
 */
#include "dataformat/ui/DataFormatControl.h"

#include "controls/ui/CreateObject.h"
#include "dataformat/ui/DataFormatControlDlg.h"

#include <algorithm>
#include <new>
#include <wx/stattext.h>

namespace tovarin {

bool CDataFormatControl::Create() {
    // Both the record and the parent window must be set; otherwise nothing is created.
    if (!m_record || !m_parent)
        return false;
    SetHeight(kRowHeight);
    // The caption heads the list, left-aligned above its first column.
    m_label = new wxStaticText(m_parent, static_cast<int>(TakeId()), Wx(m_record->Caption()),
                               wxPoint(m_left, RowY()), wxSize(-1, kCaptionHeight),
                               wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    Own(m_label.get());
    m_list = new CDataFormatControlDlg(m_parent, *m_record);
    SetMainWindow(m_list);
    ApplyPageFont();
    m_list->LoadValue(m_record->NewValue);
    return true;
}

int CDataFormatControl::Layout() {
    // The caption above, the list across the whole row below it.
    const int width = std::max(PageWidth() - 20, 0);
    m_right = m_left + PageWidth();
    if (m_label)
        m_label->SetSize(m_left + 10, RowY(), width, kCaptionHeight);
    if (m_list) {
        m_list->SetSize(m_left + 10, RowY() + kCaptionHeight + 2, width,
                        kRowHeight - kCaptionHeight - 8);
        m_list->Layout();
    }
    return m_height;
}

void CDataFormatControl::ShowValue(int which) {
    if (const std::string* value = ValueOf(which); value && m_list)
        m_list->LoadValue(*value);
}

wxWindow* CDataFormatControl::GetMainWindow() const {
    return m_list;
}

void RegisterDataFormatControls() {
    CCreateObject::AddClass("CDataFormatControl", []() -> CControlBase* {
        // The nothrow new gives null instead of throwing when memory runs out.
        return new (std::nothrow) CDataFormatControl();
    });
}

} // namespace tovarin
