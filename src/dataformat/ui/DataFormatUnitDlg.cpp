/*
 * Builds one row of the data-format list and turns it into a DataFormatRow and back. Load fills
 * the widgets from a row, and Row reads them back. When a row did not parse, its text is kept in
 * m_raw and returned as read until the user edits anything. Every user edit goes through Edited,
 * which drops that kept text and calls the list's callback. EditSequence opens the rule editor on
 * the sequence box and writes the result back.
 */
#include "dataformat/ui/DataFormatUnitDlg.h"

#include "base/LanguageTable.h"
#include "controls/ui/ControlBase.h"
#include "dataformat/ui/DataFormatatterDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

namespace tovarin {

namespace {

// For example, slot 2 gives "Data Format 2" in the fallback language.
wxString SlotName(int slot) {
    return Wx(LookupText("ID_DATAFORMAT_DATA_FORMAT_SLOT", "Data Format") + " " +
              std::to_string(slot));
}

} // namespace

CDataFormatUnitDlg::CDataFormatUnitDlg(wxWindow* parent, DataFormatMode mode, int slot,
                                       const tovarin::SymbologyList& symbologies,
                                       std::size_t maxCommandLength, std::function<void()> changed)
    : wxPanel(parent), m_mode(mode), m_ownSlot(slot), m_symbologies(symbologies),
      m_maxCommandLength(maxCommandLength), m_changed(std::move(changed)) {
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_slot = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(kSlotWidth, -1));
    if (mode == DataFormatMode::Set) {
        m_slot->Append(SlotName(slot));
    } else {
        // The add form lists every slot in order, so a choice's index is its slot number; Reset,
        // Load and Row rely on this.
        for (int s = 0; s < kDataFormatSlots; ++s)
            m_slot->Append(SlotName(s));
    }
    m_symbology = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(kSymbologyWidth, -1));
    for (const Symbology& item : symbologies.Items())
        m_symbology->Append(Wx(item.Name));
    m_length = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                              wxSize(kLengthWidth, -1), 0, wxTextValidator(wxFILTER_DIGITS));
    m_length->SetMaxLength(4);
    m_sequence = new wxTextCtrl(this, wxID_ANY);
    m_terminal = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(140, -1));
    m_terminal->Append(Wx(LookupText("ID_DATAFORMAT_ANY_TERMINAL", "Any Terminal")));
    m_terminal->SetSelection(0);
    sizer->Add(m_slot, 0, wxRIGHT, kGap);
    sizer->Add(m_symbology, 0, wxRIGHT, kGap);
    sizer->Add(m_length, 0, wxRIGHT, kGap);
    sizer->Add(m_sequence, 1, wxRIGHT, kGap);
    m_editor =
        new wxButton(this, wxID_ANY, Wx(LookupText("ID_DATAFORMAT_DATA_FORMAT_EDITOR", "Editor")),
                     wxDefaultPosition, wxSize(80, -1));
    m_editor->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EditSequence(); });
    sizer->Add(m_editor, 0, wxRIGHT, kGap);
    sizer->Add(m_terminal, 0);
    SetSizer(sizer);
    // Reset runs before any handler is bound, so setting the start values cannot reach Edited or
    // the list's callback.
    Reset();
    m_slot->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Edited(); });
    m_symbology->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { Edited(); });
    m_length->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // Pasted text passes the digit filter; only its digits are kept.
        wxString digits;
        for (wxUniChar c : m_length->GetValue())
            if (c >= '0' && c <= '9')
                digits += c;
        // ChangeValue sends no text event, so rewriting the box does not call this handler again.
        // Left(4) keeps the same four digits that SetMaxLength allows.
        if (digits != m_length->GetValue())
            m_length->ChangeValue(digits.Left(4));
        Edited();
    });
    m_sequence->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { Edited(); });
}

void CDataFormatUnitDlg::Reset() {
    m_raw.reset();
    // The set form's list holds only the row's own slot, at index 0.
    m_slot->SetSelection(m_mode == DataFormatMode::Set ? 0 : m_ownSlot);
    m_symbology->SetSelection(0);
    m_length->ChangeValue(std::to_string(kAnyLength));
    m_sequence->ChangeValue(wxEmptyString);
}

void CDataFormatUnitDlg::Load(const DataFormatRow& row) {
    Reset();
    // The set form ignores row.Slot. In the add form, a slot out of range leaves the row's own
    // slot selected.
    if (m_mode == DataFormatMode::Add && row.Slot >= 0 && row.Slot < kDataFormatSlots)
        m_slot->SetSelection(row.Slot);
    // A row that did not parse keeps Reset's symbology and length; only its text is shown.
    if (row.RawText) {
        m_raw = row.RawText;
        m_sequence->ChangeValue(Wx(*row.RawText));
        return;
    }
    m_symbology->SetSelection(static_cast<int>(m_symbologies.IndexOf(row.Entry.Symbology)));
    m_length->ChangeValue(std::to_string(row.Entry.Length));
    m_sequence->ChangeValue(Wx(row.Entry.Sequence));
}

DataFormatRow CDataFormatUnitDlg::Row() const {
    DataFormatRow row;
    // The entry's type follows the slot, so in the add form, changing the slot list changes the
    // type written.
    row.Slot = m_mode == DataFormatMode::Set ? m_ownSlot : m_slot->GetSelection();
    row.RawText = m_raw;
    row.Entry.Type = row.Slot;
    const int symbology = m_symbology->GetSelection();
    row.Entry.Symbology = m_symbologies.Items().at(symbology < 0 ? 0 : symbology).Id;
    const std::string length = Utf8(m_length->GetValue());
    // An empty length box means any length, as a new row starts.
    row.Entry.Length = length.empty() ? kAnyLength : std::stoi(length);
    row.Entry.Sequence = Utf8(m_sequence->GetValue());
    return row;
}

bool CDataFormatUnitDlg::Empty() const {
    // A row with kept text counts as filled, even when the text shown is empty.
    return !m_raw && m_sequence->GetValue().empty();
}

void CDataFormatUnitDlg::EditSequence() {
    // The entry's 12 leading characters leave the rest of the limit to the
    // sequence.
    std::size_t limit = 0;
    if (m_maxCommandLength > 0)
        limit =
            m_maxCommandLength > kEntryHeaderLength ? m_maxCommandLength - kEntryHeaderLength : 1;
    CDataFormatatterDlg editor(this, Utf8(m_sequence->GetValue()), limit, m_symbologies);
    // When the sequence does not parse, the editor has already told the user, and the box stays
    // unchanged.
    if (!editor.Loaded())
        return;
    if (editor.ShowModal() == wxID_OK)
        m_sequence->SetValue(Wx(editor.Sequence()));
}

void CDataFormatUnitDlg::Edited() {
    // Once edited, the row is composed from its widgets instead of the kept text.
    m_raw.reset();
    if (m_changed)
        m_changed();
}

} // namespace tovarin
