/*
 * Provides rows whose values are paths or lists. The path row pairs an edit box that commits its
 * text to the record with a browse button that asks ChooseFile for a path, using a filter made
 * from the labels of the record's settings list; SetFileChooser can replace the dialog. The list
 * rows embed CMulListDlg, and every add or delete joins the panel's items and stores them when
 * they differ, ignoring case, from the new value. The history entry is then added or removed
 * against the current value.
 */
#include "controls/ui/ListControls.h"

#include "base/LanguageTable.h"
#include "config/ConfigHistory.h"
#include "controls/ControlRules.h"

#include <strings.h>
#include <wx/filedlg.h>
#include <wx/stattext.h>

namespace tovarin {
namespace {

FileChooser& Chooser() {
    // Empty until SetFileChooser gives it a function, in which case the wx dialog is used.
    static FileChooser chooser;
    return chooser;
}

// A wx filter ends after its last pattern; the trailing "||" is the end
// mark of the list.
wxString WxFilter(std::string filter) {
    // Runs of trailing pipes shrink to one, which is then removed: "A|*.a||" becomes "A|*.a|",
    // then "A|*.a".
    while (filter.size() >= 2 && filter.compare(filter.size() - 2, 2, "||") == 0)
        filter.resize(filter.size() - 1);
    if (!filter.empty() && filter.back() == '|')
        filter.pop_back();
    return Wx(filter);
}

} // namespace

void SetFileChooser(FileChooser chooser) {
    Chooser() = std::move(chooser);
}

std::string ChooseFile(wxWindow* parent, const CCmdNameXmlInfo& record) {
    std::vector<std::string> labels;
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(record.SettingsList, false))
        labels.push_back(item.Label);
    std::string filter = FileDialogFilter(labels);
    if (Chooser())
        return Chooser()(parent, filter);
    // Only an existing file can be picked; a cancelled dialog gives an empty path.
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxString(), wxString(), WxFilter(filter),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK)
        return {};
    return Utf8(dialog.GetPath());
}

bool CFileSelectControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    auto* box = new CFocusEditCtrl(m_parent, static_cast<int>(TakeId()));
    SetMainWindow(box);
    // The box starts from the record's current value, while the list rows start from its new
    // value.
    box->ChangeValue(Wx(m_record->CurrentValue));
    box->onCommit = Guard(std::function<void(const std::string&)>(
        [this](const std::string& text) { m_record->SetNewValue(text, text); }));
    auto* browse =
        new wxButton(m_parent, static_cast<int>(TakeId()), Wx(LookupText("ID_BROWSE", "浏览")));
    m_browse = browse;
    Own(browse);
    On(browse, wxEVT_BUTTON, [this](wxCommandEvent&) { Browse(); });
    ApplyPageFont();
    return true;
}

// The path only goes into the box, which then gets focus; the record is not written here.
void CFileSelectControl::Browse() {
    std::string path = ChooseFile(m_parent, *m_record);
    if (path.empty() || !Box())
        return;
    Box()->ChangeValue(Wx(path));
    Box()->SetFocus();
}

int CFileSelectControl::Layout() {
    int result = CControlBase::Layout();
    if (m_browse && GetMainWindow()) {
        const int column = ColumnWidth();
        wxRect box = GetMainWindow()->GetRect();
        // The button sits past two columns, its width the column less 10 but at most 100; e.g.
        // column 150 gives 100 pixels at m_left plus 310.
        int width = std::min(100, std::max(column - 10, 0));
        m_browse->SetSize(m_left + 2 * column + 10, box.y, width,
                          std::max(box.height, m_browse->GetBestSize().y));
    }
    return result;
}

CMulListDlg::CMulListDlg(wxWindow* parent, int id, bool withBrowse, const wxString& title)
    : wxPanel(parent, id) {
    m_label = new wxStaticText(this, wxID_ANY, title);
    m_entry = new wxTextCtrl(this, wxID_ANY);
    m_add = new wxButton(this, wxID_ANY, Wx(LookupText("IDADD", "添加")));
    m_delete = new wxButton(this, wxID_ANY, Wx(LookupText("IDDELETE", "删除")));
    if (withBrowse)
        m_browse = new wxButton(this, wxID_ANY, Wx(LookupText("ID_BROWSE", "浏览")));
    m_list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_HRULES | wxLC_VRULES);
    m_list->AppendColumn(title);
    Bind(wxEVT_SIZE, &CMulListDlg::OnSize, this);
}

void CMulListDlg::OnSize(wxSizeEvent& event) {
    // All rows are fixed: a 28-pixel top row with delete and add 80 wide from the right edge with
    // 2-pixel gaps, browse left of them when present, and the entry from 104 up to the gap. For
    // width 500 without browse, the entry spans 104 to 334, and the list fills everything below y
    // 30.
    const wxSize size = GetClientSize();
    const int top = 0, rowHeight = 28;
    m_label->SetSize(0, top + 4, 100, rowHeight - 4);
    int right = size.x;
    m_delete->SetSize(right - 82, top, 80, rowHeight);
    m_add->SetSize(right - 164, top, 80, rowHeight);
    int entryEnd = right - 166;
    if (m_browse) {
        m_browse->SetSize(right - 246, top, 80, rowHeight);
        entryEnd = right - 248;
    }
    m_entry->SetSize(104, top, std::max(entryEnd - 104, 20), rowHeight);
    m_list->SetSize(0, 30, size.x, std::max(size.y - 30, 10));
    m_list->SetColumnWidth(0, std::max(size.x - 24, 40));
    event.Skip();
}

void CMulListDlg::Fill(const std::string& value) {
    m_list->DeleteAllItems();
    long row = 0;
    for (const std::string& item : ListItems(value))
        m_list->InsertItem(row++, Wx(item));
}

std::vector<std::string> CMulListDlg::Items() const {
    std::vector<std::string> items;
    for (long i = 0; i < m_list->GetItemCount(); ++i)
        items.push_back(Utf8(m_list->GetItemText(i)));
    return items;
}

void CMulListDlg::AddEntry() {
    wxString text = m_entry->GetValue();
    text.Trim(true).Trim(false);
    m_entry->Clear();
    if (text.empty())
        return;
    // The new item is appended at the end and selected.
    long row = m_list->InsertItem(m_list->GetItemCount(), text);
    m_list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void CMulListDlg::DeleteSelected() {
    // Only the first selected item is deleted; with none selected nothing happens. The item now at
    // the same index, or the last one, is selected next.
    long selected = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (selected < 0)
        return;
    m_list->DeleteItem(selected);
    long count = m_list->GetItemCount();
    if (count > 0) {
        long next = std::min(selected, count - 1);
        m_list->SetItemState(next, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
}

bool CMulValueControl::Create() {
    if (!m_record)
        return false;
    const bool files = WithBrowse();
    std::string title = files ? LookupText("IDPATH", "路径") : LookupText("IDWHITLIST", "白名单");
    auto* panel = new CMulListDlg(m_parent, static_cast<int>(TakeId()), files, Wx(title));
    SetMainWindow(panel);
    panel->Fill(m_record->NewValue);
    // Add and delete commit at once; browse only fills the entry, which still needs Add.
    On(panel->AddButton(), wxEVT_BUTTON, [this](wxCommandEvent&) {
        Panel()->AddEntry();
        Commit();
    });
    On(panel->DeleteButton(), wxEVT_BUTTON, [this](wxCommandEvent&) {
        Panel()->DeleteSelected();
        Commit();
    });
    if (panel->BrowseButton())
        On(panel->BrowseButton(), wxEVT_BUTTON, [this](wxCommandEvent&) {
            std::string path = ChooseFile(m_parent, *m_record);
            if (!path.empty())
                Panel()->Entry()->ChangeValue(Wx(path));
        });
    ApplyPageFont();
    return true;
}

void CMulValueControl::Commit() {
    std::string joined = JoinItems(Panel()->Items());
    // A change of case alone is ignored, but the history test below compares case exactly against
    // the current value.
    if (strcasecmp(joined.c_str(), m_record->NewValue.c_str()) == 0)
        return;
    m_record->NewValue = m_record->NewValueText = joined;
    if (joined != m_record->CurrentValue)
        ConfigHistory::Instance().AddEntry(*m_record);
    else
        ConfigHistory::Instance().RemoveEntry(*m_record);
}

int CMulValueControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    if (wxWindow* panel = GetMainWindow())
        panel->SetSize(m_left + 10, RowY(), std::max(width - 20, 0), m_bottom - m_top);
    return m_right - 10;
}

// Refills the list from the chosen value without committing; a missing value leaves it as it is.
void CMulValueControl::ShowValue(int which) {
    const std::string* value = ValueOf(which);
    if (value && Panel())
        Panel()->Fill(*value);
}

} // namespace tovarin
