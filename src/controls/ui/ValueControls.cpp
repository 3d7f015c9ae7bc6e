/*
 * Implements the widgets and value controls that tie a setting record to a list or text box,
 * writing changes back through SetNewValue as a value plus its display text. CFocusEditCtrl
 * filters pasted and dropped text and reports its text on focus loss. CRangeEdit accepts only
 * digits within its maximum and calls onLeave, which runs CheckNumberBox to correct the range or a
 * paired-limit conflict and report it after the event. The list controls keep m_numbers parallel
 * to the list items, so list index i carries m_numbers[i]. The custom list appends a last item
 * that enables a number box below it.
 */
#include "controls/ui/ValueControls.h"

#include "base/LanguageTable.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "controls/ControlRules.h"
#include "device/DeviceText.h"
#include "widgets/ui/MessageBox.h"

#include <algorithm>
#include <wx/clipbrd.h>
#include <wx/dnd.h>

namespace tovarin {
namespace {

const wxColour kFocusColour(255, 255, 0);

wxString ClipboardText() {
    wxString text;
    // Close is called only after a successful Open. When the clipboard cannot be opened or holds
    // no text, the result is empty.
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

// The first dropped file's path goes in at the caret.
class FileDrop : public wxFileDropTarget {
public:
    explicit FileDrop(CFocusEditCtrl* box) : m_box(box) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
        // An empty drop is refused; otherwise only the first path goes in, cut to 259 characters
        // and passed through the box's filter.
        if (files.empty())
            return false;
        m_box->InsertFiltered(files[0].Left(259));
        return true;
    }

private:
    CFocusEditCtrl* m_box;
};

// The value a text box stands for when it is left: text still as one of the
// record's values was shown keeps that value's bytes (so bytes that are not
// UTF-8 go back unchanged); typed text goes as its UTF-8 bytes.
std::string EditedValue(const CCmdNameXmlInfo& record, const std::string& text) {
    // Checked in the order new, current, default; the first whose displayed form equals the text
    // gives its stored bytes.
    for (const std::string* known : {&record.NewValue, &record.CurrentValue, &record.DefaultValue})
        if (text == ValueForDisplay(*known))
            return *known;
    return TypedTextToValue(text);
}

} // namespace

CFocusEditCtrl::CFocusEditCtrl(wxWindow* parent, int id, long style)
    : wxTextCtrl(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, style) {
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        // The colour is saved only when editable, so a read-only box keeps its own background on
        // focus.
        if (IsEditable()) {
            m_background = GetBackgroundColour();
            SetBackgroundColour(kFocusColour);
            Refresh();
        }
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (m_background.IsOk()) {
            SetBackgroundColour(m_background);
            // Reset to an invalid colour so a later focus loss without a focus gain restores
            // nothing.
            m_background = wxColour();
            Refresh();
        }
        // Fires on every focus loss of an editable box, changed or not.
        if (onCommit && IsEditable())
            onCommit(Utf8(GetValue()));
        event.Skip();
    });
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent& event) {
        // With no filter sets the native paste runs; otherwise the event is not skipped, so only
        // the filtered text replaces the selection.
        if (m_allowed.empty() && m_forbidden.empty()) {
            event.Skip();
            return;
        }
        InsertFiltered(ClipboardText());
    });
    SetDropTarget(new FileDrop(this));
}

wxString CFocusEditCtrl::Filter(const wxString& text) const {
    wxString kept;
    for (wxUniChar c : text) {
        // An empty allowed set admits every character; the forbidden set is checked after it. With
        // allowed "0123456789", "a1b2" keeps "12".
        if (!m_allowed.empty() && m_allowed.Find(c) == wxNOT_FOUND)
            continue;
        if (m_forbidden.Find(c) != wxNOT_FOUND)
            continue;
        kept += c;
    }
    return kept;
}

void CFocusEditCtrl::InsertFiltered(const wxString& text) {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // With no selection, from equals to, so the text is inserted at the caret.
    Replace(from, to, Filter(text));
}

CRangeEdit::CRangeEdit(wxWindow* parent, int id, int32_t minimum, int32_t maximum)
    : wxTextCtrl(parent, id), m_minimum(minimum), m_maximum(maximum) {
    Bind(wxEVT_CHAR, &CRangeEdit::OnChar, this);
    Bind(wxEVT_TEXT, &CRangeEdit::OnText, this);
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent&) {
        wxString digits;
        // A paste keeps only digits, and a result above the maximum becomes the maximum: with
        // maximum 65535, pasting "70000" leaves "65535".
        for (wxUniChar c : ClipboardText())
            if (c >= '0' && c <= '9')
                digits += c;
        long from = 0, to = 0;
        GetSelection(&from, &to);
        Replace(from, to, digits);
        if (NumberOf(Utf8(GetValue())) > m_maximum)
            ChangeValue(wxString::Format("%d", m_maximum));
        SetInsertionPointEnd();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        if (onLeave)
            onLeave();
        event.Skip();
    });
}

void CRangeEdit::OnChar(wxKeyEvent& event) {
    int key = event.GetUnicodeKey();
    // GetUnicodeKey gives WXK_NONE for keys with no character.
    if (key == WXK_NONE || key == WXK_BACK) {
        event.Skip(); // arrows, Home, End, Delete, Backspace and the like
        return;
    }
    if ((key >= '0' && key <= '9') || key == '.') {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        wxString text = GetValue();
        // The text is built as it would look after the key, so the maximum is tested before the
        // key is accepted.
        text.replace(from, to - from, wxString(static_cast<wxChar>(key)));
        // With maximum 255 and "25" in the box, typing 6 gives 256, so the box shows "255"
        // instead; a "." is never tested.
        if (key != '.' && NumberOf(Utf8(text)) > m_maximum) {
            ChangeValue(wxString::Format("%d", m_maximum));
            SetInsertionPointEnd();
            return;
        }
        // The key is inserted here and the event is not skipped, so the default handling does not
        // insert it a second time.
        Replace(from, to, wxString(static_cast<wxChar>(key)));
        return;
    }
    // Tab, Enter and copy keys keep working; paste and letters do not.
    if (key < 32 && key != WXK_CONTROL_V)
        event.Skip();
}

void CRangeEdit::OnText(wxCommandEvent& event) {
    std::string text = Utf8(GetValue());
    std::string stripped = StripLeadingZeros(text, m_minimum);
    // ChangeValue does not emit a text event, so resetting the text here does not reenter OnText;
    // it runs only when stripping changed something.
    if (stripped != text)
        ChangeValue(Wx(stripped));
    SetInsertionPointEnd();
    event.Skip();
}

void RangeOf(const CCmdNameXmlInfo& record, int32_t& minimum, int32_t& maximum) {
    minimum = 0;
    maximum = 65535;
    // Equal bounds, zero and zero included, mean the record sets no range, so 0..65535 is used.
    if (record.Minimum != record.Maximum) {
        minimum = record.Minimum;
        maximum = record.Maximum;
    }
}

void CheckNumberBox(CRangeEdit& box, CCmdNameXmlInfo& record) {
    std::string text = Utf8(box.GetValue());
    const int32_t value = NumberOf(text);
    // The message is shown later via CallAfter, outside the focus-loss handling; the weak
    // reference lets the deferred code skip refocusing a box already destroyed.
    wxWeakRef<CRangeEdit> weak(&box);
    auto afterwards = [weak](const std::string& message, bool selectAll) {
        weak->CallAfter([weak, message, selectAll] {
            ShowMessage(wxOK | wxICON_WARNING, message);
            if (weak) {
                weak->SetFocus();
                if (selectAll)
                    weak->SelectAll();
            }
        });
    };
    // Every box, paired limits too, holds a number within its range, so an
    // empty or out-of-range text never reaches the scanner.
    if (text.empty() || value < box.Minimum() || value > box.Maximum()) {
        char message[512];
        // For a box of 1..255 holding "300", the box and the record become "1", the text is
        // selected and the message ends "-> " plus the range word and "1-255".
        std::snprintf(message, sizeof message, "%s-> %s: %d-%d", record.Caption().c_str(),
                      LookupText("ID_RANGE", "Range").c_str(), box.Minimum(), box.Maximum());
        std::string minimum = std::to_string(box.Minimum());
        box.ChangeValue(Wx(minimum));
        box.SelectAll();
        record.SetNewValue(minimum, minimum);
        afterwards(message, true);
        return;
    }
    bool isLow = false;
    // isLow tells whether this record is the lower of the pair; the partner is looked up by the
    // other command name across all pages.
    if (auto pair = FindLimitPair(record.CommandName, isLow)) {
        CCmdNameXmlInfo* partner =
            CSaveCfg::GetInstance().Pages().FindSetting(isLow ? pair->high : pair->low);
        if (partner) {
            // The partner's NewValue is used, so an unsaved edit there takes part in the
            // comparison.
            int32_t other = NumberOf(partner->NewValue);
            int32_t low = isLow ? value : other;
            int32_t high = isLow ? other : value;
            // Equal limits pass; only low above high is a conflict.
            if (low > high) {
                const CCmdNameXmlInfo& highRecord = isLow ? *partner : record;
                const CCmdNameXmlInfo& lowRecord = isLow ? record : *partner;
                std::string message = highRecord.Caption() + " " +
                                      LookupText("ID_ERROR_SAVE_GREATER", "必须大于") + " " +
                                      lowRecord.Caption();
                int32_t replaced =
                    PairedLimitReplacement(isLow, low, high, NumberOf(record.DefaultValue),
                                           record.Minimum, record.Maximum);
                std::string fixed = std::to_string(replaced);
                box.ChangeValue(Wx(fixed));
                record.SetNewValue(fixed, fixed);
                afterwards(message, false);
                return;
            }
        }
    }
    // A valid number is stored as both the value and its display text.
    record.SetNewValue(text, text);
}

void CComboBoxControl::CreateList() {
    auto* list = new wxChoice(m_parent, static_cast<int>(TakeId()));
    m_list = list;
    SetMainWindow(list);
    On(list, wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelect(); });
    // Turning the wheel over a list scrolls the page, never the choice.
    On(list, wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) {
        // The event is handed to the parent's handler and not skipped, so the choice itself never
        // sees the wheel.
        if (m_parent)
            m_parent->GetEventHandler()->ProcessEvent(event);
    });
}

void CComboBoxControl::Add(const SettingsListItem& item) {
    m_list->Append(Wx(item.Label));
    // Kept in step with Append, so list index i carries m_numbers[i].
    m_numbers.push_back(item.Number);
}

bool CComboBoxControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    CreateList();
    const SupportLists lists(*m_record);
    const int32_t target = NumberOf(m_record->NewValue);
    int remembered = -1;
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(m_record->SettingsList, false)) {
        // Filtered: supported items stay; an unsupported item stays only if it is the current
        // value, so that value can still be shown; items in neither list are dropped.
        if (Filtered()) {
            if (lists.Unsupported(item.ValueText)) {
                if (item.Number != target)
                    continue;
            } else if (!lists.Supported(item.ValueText)) {
                continue;
            }
        }
        Add(item);
        if (item.Number == target)
            remembered = static_cast<int>(m_numbers.size()) - 1;
    }
    if (remembered >= 0)
        m_list->SetSelection(remembered);
    else
        SelectNumber(target, true);
    CreateHelpLine(m_record->GetHelpText(false, 0));
    ApplyPageFont();
    return true;
}

void CComboBoxControl::SelectNumber(int32_t number, bool firstWhenMissing) {
    for (size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == number) {
            m_list->SetSelection(static_cast<int>(i));
            return;
        }
    if (firstWhenMissing && !m_numbers.empty()) {
        m_list->SetSelection(0);
        // The record is changed so that it holds what the list now shows.
        m_record->SetNumericValue(m_numbers[0]);
    }
}

void CComboBoxControl::ShowValue(int which) {
    const std::string* value = ValueOf(which);
    if (!value || !m_list)
        return;
    SelectNumber(NumberOf(*value), true);
}

void CComboBoxControl::OnSelect() {
    int index = m_list->GetSelection();
    // GetSelection returns -1 when nothing is selected.
    if (index < 0 || index >= static_cast<int>(m_numbers.size()))
        return;
    m_record->SetNewValue(std::to_string(m_numbers[index]), Utf8(m_list->GetString(index)));
}

bool CComboBoxCustomControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    CreateList();
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(m_record->DeviceSettingsList, true))
        Add(item);
    // The custom item is offered when not online, or when the record's RangeWithList is not zero.
    m_hasCustom = !CSaveCfg::GetInstance().Online() || m_record->RangeWithList != 0;
    if (m_hasCustom) {
        m_customText = LookupText("ID_CUSTOM", "自定义");
        SettingsListItem custom;
        custom.Number = kCustomNumber;
        custom.Label = m_customText;
        // Added last, so the custom item's index is m_numbers.size() - 1; ShowNumberOrCustom and
        // OnSelect rely on this.
        Add(custom);
        int32_t minimum = 0, maximum = 0;
        RangeOf(*m_record, minimum, maximum);
        auto* box = new CRangeEdit(m_parent, static_cast<int>(TakeId()), minimum, maximum);
        m_custom = box;
        Own(box);
        box->onLeave = Guard(std::function<void()>([this] {
            // The check runs only while the box is enabled, that is while the custom item is
            // chosen.
            if (m_custom && m_custom->IsEnabled())
                CheckNumberBox(*m_custom, *m_record);
        }));
        // The list plus the number box that Layout places under it, against 34 for a list alone.
        SetHeight(68);
    } else {
        SetHeight(34);
    }
    CreateHelpLine(m_record->GetHelpText(true, 0));
    ShowNumberOrCustom(m_record->NewValue);
    ApplyPageFont();
    return true;
}

void CComboBoxCustomControl::ShowNumberOrCustom(const std::string& value) {
    const int32_t number = NumberOf(value);
    // The custom item is left out of the search, so a value equal to its number is not taken for a
    // regular item.
    const size_t searched = m_hasCustom ? m_numbers.size() - 1 : m_numbers.size();
    for (size_t i = 0; i < searched; ++i)
        if (m_numbers[i] == number) {
            m_list->SetSelection(static_cast<int>(i));
            if (m_custom) {
                m_custom->ChangeValue(wxString::Format("%d", number));
                m_custom->Disable();
            }
            return;
        }
    if (m_numbers.empty())
        return;
    // No regular item matched: the last item is selected, the custom one when present, and its box
    // is enabled to show the record's CurrentValue.
    m_list->SetSelection(static_cast<int>(m_numbers.size()) - 1);
    if (m_custom) {
        m_custom->Enable();
        m_custom->ChangeValue(Wx(m_record->CurrentValue));
    }
}

void CComboBoxCustomControl::ShowValue(int which) {
    if (const std::string* value = ValueOf(which))
        ShowNumberOrCustom(*value);
}

void CComboBoxCustomControl::OnSelect() {
    int index = m_list->GetSelection();
    if (index < 0 || index >= static_cast<int>(m_numbers.size()))
        return;
    wxString itemText = m_list->GetString(index);
    // The last index counts as custom only when its label is the custom text.
    if (m_hasCustom && index == static_cast<int>(m_numbers.size()) - 1 &&
        Utf8(itemText) == m_customText) {
        m_custom->Enable();
        wxString boxText = m_custom->GetValue();
        // An empty box leaves the record as it was; otherwise the display text is the custom label
        // directly followed by the box text.
        if (!boxText.empty())
            m_record->SetNewValue(std::to_string(NumberOf(Utf8(boxText))),
                                  Utf8(itemText + boxText));
        return;
    }
    m_record->SetNewValue(std::to_string(m_numbers[index]), Utf8(itemText));
    if (m_custom) {
        // A regular pick copies its number into the box and disables it, so leaving the box runs
        // no check.
        m_custom->ChangeValue(wxString::Format("%d", m_numbers[index]));
        m_custom->Disable();
    }
}

int CComboBoxCustomControl::Layout() {
    int result = CControlBase::Layout();
    if (m_custom && m_list) {
        wxRect list = m_list->GetRect();
        // The box goes directly under the list, at the same x and width.
        m_custom->SetSize(list.x, list.GetBottom() + 1, list.width, MainHeight(m_custom.get()));
    }
    return result;
}

bool CEditControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    auto* box = new CFocusEditCtrl(m_parent, static_cast<int>(TakeId()));
    SetMainWindow(box);
    // The box shows the display form of NewValue; EditedValue turns the text back into a value on
    // commit.
    box->ChangeValue(Wx(ValueForDisplay(m_record->NewValue)));
    box->onCommit = Guard(std::function<void(const std::string&)>([this](const std::string& text) {
        const std::string value = EditedValue(*m_record, text);
        m_record->SetNewValue(value, value);
    }));
    CreateHelpLine(m_record->GetHelpText(true, 0));
    ApplyPageFont();
    return true;
}

bool CEditReadOnlyControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    // No commit callback is set, so this control never changes the record.
    auto* box = new wxTextCtrl(m_parent, static_cast<int>(TakeId()),
                               Wx(ValueForDisplay(m_record->NewValue)), wxDefaultPosition,
                               wxDefaultSize, wxTE_READONLY);
    SetMainWindow(box);
    CreateHelpLine(m_record->GetHelpText(false, 0));
    ApplyPageFont();
    return true;
}

bool CEditRangeControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    int32_t minimum = 0, maximum = 0;
    RangeOf(*m_record, minimum, maximum);
    auto* box = new CRangeEdit(m_parent, static_cast<int>(TakeId()), minimum, maximum);
    SetMainWindow(box);
    // The range box shows NewValue as stored; Check runs when the box loses the focus.
    box->ChangeValue(Wx(m_record->NewValue));
    box->onLeave = Guard(std::function<void()>([this] { Check(); }));
    CreateHelpLine(m_record->GetHelpText(true, 0));
    ApplyPageFont();
    return true;
}

void CEditRangeControl::Check() {
    if (CRangeEdit* box = Box())
        CheckNumberBox(*box, *m_record);
}

} // namespace tovarin
