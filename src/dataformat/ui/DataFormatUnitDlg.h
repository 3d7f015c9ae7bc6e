// One row of the data-format list: the slot, the symbology, the bar code
// length, the command sequence and the terminal of one data format. It tells
// the list on every change the user makes. Ui thread only.
#pragma once

#include "dataformat/DataFormatValue.h"
#include "dataformat/SymbologyList.h"

#include <functional>
#include <optional>
#include <wx/panel.h>

class wxButton;
class wxChoice;
class wxTextCtrl;

namespace tovarin {

class CDataFormatUnitDlg : public wxPanel {
public:
    // Column widths, which the list's title row follows. The slot list is
    // wider than the 120 pixels of the original dialog so that GTK's drop
    // button leaves "Data Format 3" readable.
    static constexpr int kSlotWidth = 150, kSymbologyWidth = 160, kLengthWidth = 60, kGap = 4;

    // slot: the row's own slot in the set form, the first choice in the add
    // form.
    // maxCommandLength: the most characters an entry may hold (0: no limit).
    CDataFormatUnitDlg(wxWindow* parent, DataFormatMode mode, int slot,
                       const SymbologyList& symbologies, std::size_t maxCommandLength,
                       std::function<void()> changed);

    // Empty sequence, any length, all symbologies; nothing is told.
    void Reset();
    // Shows a row read from a value; an entry that did not parse shows its
    // text in the sequence box and is kept as read until the user edits it.
    void Load(const DataFormatRow& row);
    // The row as the widgets (or the kept text) give it.
    DataFormatRow Row() const;
    bool Empty() const;

    wxChoice* SlotList() const { return m_slot; }
    wxChoice* SymbologyList() const { return m_symbology; }
    wxTextCtrl* LengthBox() const { return m_length; }
    wxTextCtrl* SequenceBox() const { return m_sequence; }
    wxChoice* TerminalList() const { return m_terminal; }
    wxButton* EditorButton() const { return m_editor; }
    // Opens the rule editor on the sequence; Finish puts its sequence in.
    void EditSequence();

private:
    void Edited();

    DataFormatMode m_mode;
    int m_ownSlot;
    const tovarin::SymbologyList& m_symbologies;
    std::size_t m_maxCommandLength;
    std::function<void()> m_changed;
    std::optional<std::string> m_raw;
    wxChoice* m_slot = nullptr;
    wxChoice* m_symbology = nullptr;
    wxTextCtrl* m_length = nullptr;
    wxTextCtrl* m_sequence = nullptr;
    wxChoice* m_terminal = nullptr;
    wxButton* m_editor = nullptr;
};

} // namespace tovarin
