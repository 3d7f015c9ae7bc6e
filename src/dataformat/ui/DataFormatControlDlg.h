// The data-format list of a "DATAFORMAT" setting: a title row, one row per
// data format (four fixed slots for "DFMSET", a growing list for "DFMADD"),
// the command name and the composed value. Rows become the setting's value
// on every change the user makes; a value becomes rows when shown. Ui thread
// only.
#pragma once

#include "dataformat/DataFormatValue.h"
#include "dataformat/SymbologyList.h"

#include <string>
#include <vector>
#include <wx/panel.h>

class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;

namespace tovarin {

class CCmdNameXmlInfo;
class CDataFormatUnitDlg;

class CDataFormatControlDlg : public wxPanel {
public:
    CDataFormatControlDlg(wxWindow* parent, CCmdNameXmlInfo& record);

    // value -> rows; the value is shown, not stored (the record holds it).
    // What does not parse is listed below the rows.
    void LoadValue(const std::string& value);
    // rows -> value: shown, and stored in the record with the history told.
    std::string ComposeValue();

    DataFormatMode Mode() const { return m_mode; }
    std::size_t MaxCommandLength() const { return m_maxCommandLength; }
    const tovarin::SymbologyList& Symbologies() const { return m_symbologies; }
    const std::vector<CDataFormatUnitDlg*>& Rows() const { return m_rows; }
    wxTextCtrl* Preview() const { return m_preview; }
    wxStaticText* ProblemLine() const { return m_problems; }

private:
    CDataFormatUnitDlg* AddRow(int slot);
    void RemoveRows();
    void RowChanged();
    std::string ComposeRows() const;
    void ShowValue(const std::string& value);
    // What does not parse, each with its slot and place.
    void ShowProblems(const DataFormatValue& value);
    void Store(const std::string& value);

    CCmdNameXmlInfo& m_record;
    DataFormatMode m_mode;
    DataFormatValue m_loaded;
    std::size_t m_maxCommandLength = 0;
    tovarin::SymbologyList m_symbologies;
    std::vector<CDataFormatUnitDlg*> m_rows;
    wxScrolledWindow* m_rowArea = nullptr;
    wxTextCtrl* m_preview = nullptr;
    wxStaticText* m_problems = nullptr;
};

} // namespace tovarin
