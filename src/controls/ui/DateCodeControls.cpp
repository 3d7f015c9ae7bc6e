/*
 * Builds two page rows tied to a setting record. The date row shows a drop-down picker that opens
 * on today's date, and each pick writes the date as YYYY-MM-DD into the record's new value. The
 * code-identifier row fills a two-column list with one row per listed item whose command appears
 * in the record's device settings list. A code is edited in place through a short-lived text box,
 * and the configuration history entry is kept in step with whether any row differs from its
 * starting code.
 */
#include "controls/ui/DateCodeControls.h"

#include "config/ConfigHistory.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <algorithm>
#include <wx/dateevt.h>
#include <wx/textctrl.h>

namespace tovarin {

// wxDateTime months are zero-based, hence the +1: month index 2 is written as 03, with the year
// padded to four digits and the day to two.
std::string CDateTimeControl::DateText(const wxDateTime& date) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(),
                  static_cast<int>(date.GetMonth()) + 1, date.GetDay());
    return text;
}

bool CDateTimeControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    // The picker starts on today, and ShowValue returns to this same day, so m_created must be set
    // before the picker is made.
    m_created = wxDateTime::Today();
    auto* picker =
        new wxDatePickerCtrl(m_parent, static_cast<int>(TakeId()), m_created, wxDefaultPosition,
                             wxDefaultSize, wxDP_DROPDOWN | wxDP_SHOWCENTURY);
    SetMainWindow(picker);
    // Every pick stores the same text as both the value and its shown text.
    On(picker, wxEVT_DATE_CHANGED, [this](wxDateEvent& event) {
        std::string text = DateText(event.GetDate());
        m_record->SetNewValue(text, text);
    });
    ApplyPageFont();
    return true;
}

// The argument is ignored; the picker always goes back to the day it was created on.
void CDateTimeControl::ShowValue(int) {
    if (wxDatePickerCtrl* picker = Picker())
        picker->SetValue(m_created);
}

CCodeIDListBox::CCodeIDListBox(wxWindow* parent, int id)
    : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                 wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES | wxHSCROLL |
                     wxVSCROLL) {
    Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent& event) { BeginEdit(event.GetIndex()); });
    // A left click on a row at or right of the first column's edge edits that row's code.
    // CallAfter defers the editor until the click has been handled, and Skip lets the list still
    // handle it.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
        int flags = 0;
        long row = HitTest(event.GetPosition(), flags);
        if (row >= 0 && event.GetX() >= GetColumnWidth(0))
            CallAfter([this, row] { BeginEdit(static_cast<int>(row)); });
        event.Skip();
    });
}

void CCodeIDListBox::Refill() {
    // Item i of the list always matches rows[i], which BeginEdit, EndEdit and OnEdited rely on.
    DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        long item = InsertItem(static_cast<long>(i), Wx(rows[i].label));
        SetItem(item, 1, Wx(rows[i].current));
    }
}

void CCodeIDListBox::BeginEdit(int row) {
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    // An open editor is committed before a new one opens, so at most one exists.
    if (m_editor)
        EndEdit();
    wxRect rect;
    GetSubItemRect(row, 1, rect);
    m_editRow = row;
    m_editor = new wxTextCtrl(this, wxID_ANY, Wx(rows[row].current), rect.GetPosition(),
                              rect.GetSize(), wxTE_PROCESS_ENTER);
    m_editor->SetMaxLength(2);
    // Enter and focus loss both end the edit after the event returns; whichever runs second finds
    // m_editor null and returns at once.
    m_editor->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CallAfter([this] { EndEdit(); }); });
    m_editor->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        CallAfter([this] { EndEdit(); });
        event.Skip();
    });
    m_editor->SetFocus();
    m_editor->SelectAll();
}

void CCodeIDListBox::EndEdit() {
    if (!m_editor)
        return;
    // m_editor and m_editRow are cleared before Destroy so that an EndEdit reached while
    // destroying returns early instead of storing twice.
    wxTextCtrl* editor = m_editor;
    m_editor = nullptr;
    int row = m_editRow;
    m_editRow = -1;
    // Cut to two characters again in case the box holds more than typing allows.
    std::string text = Utf8(editor->GetValue()).substr(0, 2);
    editor->Destroy();
    if (row < 0 || row >= static_cast<int>(rows.size()))
        return;
    rows[row].current = text;
    SetItem(row, 1, Wx(text));
    if (onEdited)
        onEdited(row);
}

bool CCodeIDControl::Create() {
    if (!m_record)
        return false;
    auto* list = new CCodeIDListBox(m_parent, static_cast<int>(TakeId()));
    SetMainWindow(list);
    // Width is at least 90; the label column takes a third and the code column the rest less 4,
    // e.g. page 320 gives 300, then 100 and 196.
    const int width = std::max(PageWidth() - 20, 90);
    list->AppendColumn(Wx(m_record->Caption()), wxLIST_FORMAT_LEFT, width / 3);
    list->AppendColumn("value", wxLIST_FORMAT_LEFT, width - width / 3 - 4);
    auto supported = CCmdNameXmlInfo::SplitList(m_record->DeviceSettingsList);
    CDeviceCmdNameMntXmlInfo& commands = CSaveCfg::GetInstance().Commands();
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(m_record->SettingsList, false)) {
        // Items whose command is not in the device settings list get no row.
        if (std::find(supported.begin(), supported.end(), item.Extra) == supported.end())
            continue;
        // The code the scanner or model holds for the row's command, when
        // it has one; else the list's code.
        std::string code = item.ValueText;
        if (const CDeviceCmdNameXmlInfo* entry = commands.FindDeviceCommand(item.Extra))
            if (!entry->Value.empty())
                code = entry->Value;
        // The row starts with the same code as current and initial, so it counts as unchanged
        // until edited.
        list->rows.push_back({code, code, item.Extra, item.Label});
    }
    list->Refill();
    list->onEdited = Guard(std::function<void(int)>([this](int row) { OnEdited(row); }));
    ApplyPageFont();
    return true;
}

// row is valid here because EndEdit only calls onEdited after its bounds check.
void CCodeIDControl::OnEdited(int row) {
    CCodeIDListBox* list = List();
    const CodeIdRow& edited = list->rows[row];
    bool anyChanged = false;
    for (const CodeIdRow& r : list->rows)
        anyChanged = anyChanged || r.current != r.initial;
    // Only the edited row's code goes into the record, with "change" as its shown text; an edit
    // back to the initial code leaves the record as it was.
    if (edited.current != edited.initial) {
        m_record->NewValue = edited.current;
        m_record->NewValueText = "change";
    }
    // The entry follows the rows, also when a code happens to equal the
    // record's current value.
    if (anyChanged)
        ConfigHistory::Instance().AddEntry(*m_record);
    else
        ConfigHistory::Instance().RemoveEntry(*m_record);
}

// which is ignored: every row returns to its initial code and the history entry is dropped.
void CCodeIDControl::ShowValue(int) {
    CCodeIDListBox* list = List();
    if (!list)
        return;
    for (CodeIdRow& row : list->rows)
        row.current = row.initial;
    list->Refill();
    ConfigHistory::Instance().RemoveEntry(*m_record);
}

int CCodeIDControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    if (wxWindow* list = GetMainWindow()) {
        // The table spans the page less 10 on each side, from RowY down by the row's height;
        // Layout returns its right edge.
        list->SetSize(m_left + 10, RowY(), std::max(width - 20, 0), m_bottom - m_top);
        // The second column takes what the divider leaves.
        auto* table = List();
        // E.g. width 320 and a 100 first column leave 196 for the second, never under 40.
        table->SetColumnWidth(1, std::max(width - 24 - table->GetColumnWidth(0), 40));
    }
    return m_right - 10;
}

} // namespace tovarin
