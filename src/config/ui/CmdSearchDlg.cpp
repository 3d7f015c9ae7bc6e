#include "config/ui/CmdSearchDlg.h"

#include "base/LanguageTable.h"
#include "config/CmdNameXmlInfo.h"
#include "config/ControlKeywords.h"
#include "config/PageMntXmlInfo.h"
#include "widgets/ui/PageLook.h"

#include <algorithm>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace tovarin {

namespace {
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Upper case over the whole of Unicode, so that captions in any language
// compare without regard to case.
wxString Upper(const std::string& text) {
    return wxString::FromUTF8(text).Upper();
}

// Whether the wanted text is in the command name, the caption or one of the
// labels of the setting's values (what the page shows about it).
bool Matches(const CCmdNameXmlInfo& setting, const wxString& wanted) {
    if (Upper(setting.CommandName).Contains(wanted) || Upper(setting.Caption()).Contains(wanted))
        return true;
    const bool labelFirst = setting.ControlType.Row().Has(KeywordFlag::kLabelFirst);
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(setting.SettingsList, labelFirst))
        if (Upper(item.Label).Contains(wanted))
            return true;
    return false;
}
} // namespace

CCmdSearchDlg::CCmdSearchDlg(wxWindow* parent)
    : CZorvikBaseDlg(parent, LangText("ID_STRING_CMD_DLG_SEARCH", "查找"), wxSize(360, 320),
                     wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
    m_text = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxTE_PROCESS_ENTER);
    auto* find = new wxButton(this, wxID_ANY, LangText("ID_STRING_CMD_DLG_SEARCH", "查找"));
    m_results = new wxListBox(this, wxID_ANY);
    find->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); });
    m_text->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { Search(); });
    m_results->Bind(wxEVT_LISTBOX_DCLICK,
                    [this](wxCommandEvent& event) { Activate(event.GetSelection()); });
    // Enter searches from the text box and opens the entry from the list;
    // Escape hides the window.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int key = event.GetKeyCode();
        if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
            if (FindFocus() == m_results)
                Activate(m_results->GetSelection());
            else if (FindFocus() == m_text)
                Search();
            else
                event.Skip();
            return;
        }
        if (key == WXK_ESCAPE) {
            Close();
            return;
        }
        event.Skip();
    });
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Close(); });

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_text, 1, wxRIGHT | wxALIGN_CENTER_VERTICAL, 6);
    row->Add(find, 0);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxALL, 8);
    column->Add(m_results, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(column);
}

void CCmdSearchDlg::Open(wxWindow* owner) {
    m_owner = owner;
    SetTitle(LangText("ID_STRING_CMD_DLG_SEARCH", "查找"));
    Move(PlaceOnScreen(wxGetMousePosition() + wxPoint(12, 12)));
    Show();
    Raise();
    m_text->SetFocus();
}

wxPoint CCmdSearchDlg::PlaceOnScreen(const wxPoint& wanted) const {
    // The whole window, its list included, stays on the screen under the
    // pointer: near the right or bottom edge it opens up or to the left.
    int display = wxDisplay::GetFromPoint(wanted);
    const wxRect area = wxDisplay(display == wxNOT_FOUND ? 0u : unsigned(display)).GetClientArea();
    const wxSize size = GetSize();
    wxPoint at = wanted;
    at.x = std::max(area.GetLeft(), std::min(at.x, area.GetRight() + 1 - size.x));
    at.y = std::max(area.GetTop(), std::min(at.y, area.GetBottom() + 1 - size.y));
    return at;
}

void CCmdSearchDlg::Search() {
    Search(m_text->GetValue().ToStdString(wxConvUTF8));
}

void CCmdSearchDlg::Search(const std::string& text) {
    const wxString wanted = Upper(Trimmed(text));
    if (wanted.empty())
        return;
    m_found.clear();
    m_results->Clear();
    CPageMntXmlInfo::Instance().ForEachSetting([&](CCmdNameXmlInfo& setting) {
        if (!Matches(setting, wanted))
            return;
        m_found.push_back(&setting);
        m_results->Append(wxString::FromUTF8("(" + setting.CommandName + ")" + setting.Caption()));
    });
    // The list says so rather than staying empty; the line opens nothing.
    if (m_found.empty())
        m_results->Append(LangText("ID_STRING_CMD_DLG_NO_MATCH", "No match"));
}

void CCmdSearchDlg::Activate(int index) {
    if (index < 0 || index >= static_cast<int>(m_found.size()))
        return;
    CCmdNameXmlInfo* setting = m_found[index];
    const std::string page = setting->Page ? setting->Page->Value : std::string();
    Close();
    if (!page.empty() && showPage)
        showPage(page, setting);
}

void CCmdSearchDlg::Close() {
    m_text->Clear();
    m_results->Clear();
    m_found.clear();
    Hide();
    if (m_owner)
        m_owner->SetFocus();
}

} // namespace tovarin
