/*
 * Shows a data-format setting as editable rows and keeps the setting record in step with them.
 * Loading parses the value into rows. In the Set mode the rows are fixed, one per slot. In the Add
 * mode one row is made for each parsed record, plus a free row at the end. Every row change
 * composes the rows back into a value, parses it again to list its problems, shows it in the
 * read-only preview and writes it into the record's new value. The change history is then updated
 * by comparing that value with the record's current value.
 */
#include "dataformat/ui/DataFormatControlDlg.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "config/CmdNameXmlInfo.h"
#include "config/ConfigHistory.h"
#include "controls/ui/ControlBase.h"
#include "controls/ui/HexControls.h"
#include "dataformat/ui/DataFormatUnitDlg.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace tovarin {

namespace {

// An empty value holds the four empty records.
const std::string& Normalised(const std::string& value) {
    return value.empty() ? DataFormatValue::EmptyValue() : value;
}

wxStaticText* Title(wxWindow* parent, const char* key, const char* fallback, int width) {
    return new wxStaticText(parent, wxID_ANY, Wx(LookupText(key, fallback)), wxDefaultPosition,
                            wxSize(width, -1), wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
}

} // namespace

CDataFormatControlDlg::CDataFormatControlDlg(wxWindow* parent, CCmdNameXmlInfo& record)
    : wxPanel(parent), m_record(record), m_mode(DataFormatModeOf(record.CommandName)),
      m_loaded(m_mode),
      m_maxCommandLength(static_cast<std::size_t>(std::max(0, HexLengthOf(record)))),
      m_symbologies(SymbologyList::Load(AppEnvironment::Instance().ConfigFile("Symbologies.xml"))) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* titles = new wxBoxSizer(wxHORIZONTAL);
    // Each heading is as wide as its row column plus the gap, so the headings sit over their
    // columns.
    titles->Add(Title(this, "ID_DATAFORMAT_DATA_FORMAT_TYPE", "Type",
                      CDataFormatUnitDlg::kSlotWidth + CDataFormatUnitDlg::kGap));
    titles->Add(Title(this, "ID_DATAFORMAT_DATA_FORMAT_SYMBOLOGY", "Symbology",
                      CDataFormatUnitDlg::kSymbologyWidth + CDataFormatUnitDlg::kGap));
    titles->Add(Title(this, "ID_DATAFORMAT_DATA_FORMAT_LENGTH", "Length",
                      CDataFormatUnitDlg::kLengthWidth + CDataFormatUnitDlg::kGap));
    titles->Add(Title(this, "ID_DATAFORMAT_DATA_FORMAT_CMD_SEQ", "Command Sequence", 200), 1);
    sizer->Add(titles, 0, wxEXPAND | wxBOTTOM, 2);

    m_rowArea = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_rowArea->SetSizer(new wxBoxSizer(wxVERTICAL));
    // The rows scroll only vertically, 26 pixels a step.
    m_rowArea->SetScrollRate(0, 26);
    sizer->Add(m_rowArea, 1, wxEXPAND);

    m_problems = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_problems->SetForegroundColour(*wxRED);
    sizer->Add(m_problems, 0, wxEXPAND | wxTOP, 2);

    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    auto* name =
        new wxTextCtrl(this, wxID_ANY, Wx(record.CommandName), wxDefaultPosition, wxSize(120, -1));
    name->Disable();
    m_preview = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 54),
                               wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP);
    bottom->Add(name, 0, wxRIGHT | wxALIGN_TOP, 4);
    bottom->Add(m_preview, 1, wxEXPAND);
    sizer->Add(bottom, 0, wxEXPAND | wxTOP, 2);
    SetSizer(sizer);

    // Only the Set form makes its rows here; the Add form gets its rows in LoadValue.
    if (m_mode == DataFormatMode::Set)
        for (int slot = 0; slot < kDataFormatSlots; ++slot)
            AddRow(slot);
}

CDataFormatUnitDlg* CDataFormatControlDlg::AddRow(int slot) {
    auto* row = new CDataFormatUnitDlg(m_rowArea, m_mode, slot, m_symbologies, m_maxCommandLength,
                                       [this] { RowChanged(); });
    m_rowArea->GetSizer()->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
    m_rows.push_back(row);
    m_rowArea->FitInside();
    m_rowArea->Layout();
    return row;
}

void CDataFormatControlDlg::RemoveRows() {
    for (CDataFormatUnitDlg* row : m_rows)
        row->Destroy();
    m_rows.clear();
    m_rowArea->GetSizer()->Clear();
}

void CDataFormatControlDlg::LoadValue(const std::string& value) {
    DataFormatValue parsed = DataFormatValue::Parse(value, m_mode, m_maxCommandLength);
    m_loaded = parsed;
    if (m_mode == DataFormatMode::Add) {
        RemoveRows();
        // Add-form rows are rebuilt from scratch, since the number of records varies from value to
        // value.
        for (const DataFormatRow& row : parsed.Rows())
            AddRow(row.Slot)->Load(row);
        AddRow(0); // the row a new data format is typed into
    } else {
        // at() throws std::out_of_range if the parse gives fewer rows than there are fixed rows.
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rows[i]->Load(parsed.Rows().at(i));
    }
    ShowProblems(parsed);
    // The value is shown as the record holds it, so one whose layout the
    // list would write differently is not taken for a change.
    ShowValue(value);
}

std::string CDataFormatControlDlg::ComposeRows() const {
    // Records the rows do not show (slots above 3) go back as they were read.
    DataFormatValue value = m_loaded;
    value.Rows().clear();
    for (const CDataFormatUnitDlg* row : m_rows)
        value.Rows().push_back(row->Row());
    return value.Compose();
}

std::string CDataFormatControlDlg::ComposeValue() {
    const std::string value = ComposeRows();
    // The user's rows are checked as the scanner will read them.
    ShowProblems(DataFormatValue::Parse(value, m_mode, m_maxCommandLength));
    ShowValue(value);
    Store(value);
    return value;
}

void CDataFormatControlDlg::RowChanged() {
    // In the add form a row is always left free for the next data format.
    if (m_mode == DataFormatMode::Add && !m_rows.empty() && !m_rows.back()->Empty())
        AddRow(0);
    ComposeValue();
}

void CDataFormatControlDlg::ShowProblems(const DataFormatValue& value) {
    std::string problems;
    for (const DataFormatProblem& problem : value.Problems())
        problems += (problems.empty() ? "" : "; ") + problem.Message;
    m_problems->SetLabel(Wx(problems));
    m_problems->SetToolTip(Wx(problems));
}

void CDataFormatControlDlg::ShowValue(const std::string& value) {
    // ChangeValue, unlike SetValue, sends no text event. Moving to the last position keeps the end
    // of a long value in view.
    m_preview->ChangeValue(Wx(Normalised(value)));
    m_preview->ShowPosition(m_preview->GetLastPosition());
}

void CDataFormatControlDlg::Store(const std::string& value) {
    std::string text = value;
    // Removes the space after each "Data Format ", so "Data Format 2" becomes "Data Format2". The
    // search resumes at the same place, which no longer matches, so each occurrence loses only one
    // character.
    for (std::size_t at = text.find("Data Format "); at != std::string::npos;
         at = text.find("Data Format ", at))
        text.erase(at + 11, 1);
    m_record.NewValue = value;
    m_record.NewValueText = text;
    // Normalising both sides makes an empty value equal to the four empty records, so a value that
    // only swaps one form for the other does not count as a change.
    if (Normalised(value) == Normalised(m_record.CurrentValue))
        ConfigHistory::Instance().RemoveEntry(m_record);
    else
        ConfigHistory::Instance().AddEntry(m_record);
}

} // namespace tovarin
