/*
 * Runs a modal editor for one command sequence. The constructor splits the sequence into rule
 * texts, one per list entry. Choosing a rule in the tree shows up to three parameter boxes, and
 * the two on-screen keyboards type into the box last focused. AddOrReplace encodes the boxes into
 * one rule text and appends it, or replaces the entry that EditSelected marked in m_editing.
 * ResetParameters ends that edit mode, and ShowRule keeps it. After each change to the list,
 * UpdatePreview runs the joined sequence on the sample bar code. Sequence returns the result after
 * Finish.
 */
#include "dataformat/ui/DataFormatatterDlg.h"

#include "base/LanguageTable.h"
#include "controls/ui/ControlBase.h"
#include "dataformat/AsciiKeyboard.h"
#include "dataformat/DataFormatInterpreter.h"
#include "dataformat/ParameterText.h"
#include "dataformat/ui/AsciiKeyBoardCtrl.h"
#include "dataformat/ui/KeyBoardCtrl.h"
#include "widgets/ui/MessageBox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

namespace tovarin {

namespace {

// Tree data that ties an item to its catalogue rule; group items carry none, so null data marks a
// group.
class RuleItem : public wxTreeItemData {
public:
    explicit RuleItem(const DataFormatRule* rule) : Rule(rule) {}
    const DataFormatRule* Rule;
};

wxString Text(const char* key, const char* fallback) {
    return Wx(LookupText(key, fallback));
}

} // namespace

CDataFormatatterDlg::CDataFormatatterDlg(wxWindow* parent, const std::string& sequence,
                                         std::size_t limit,
                                         const tovarin::SymbologyList& symbologies)
    : wxDialog(parent, wxID_ANY, Text("ID_DATAFORMAT_DATA_FORMAT_CAPTION", "Data Format Editor"),
               wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_limit(limit), m_symbologies(symbologies) {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(230, 420),
                            wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_SINGLE);
    const wxTreeItemId root = m_tree->AddRoot(wxEmptyString);
    // Each group lists the catalogue rules with the same group key, each shown as its code and
    // name.
    for (const TextKey& group : RuleGroups()) {
        const wxTreeItemId groupItem = m_tree->AppendItem(root, Wx(group.Text()));
        for (const DataFormatRule& rule : GetRuleCatalogue())
            if (rule.Group.Key == group.Key)
                m_tree->AppendItem(groupItem, Wx(rule.Code + " " + rule.Name.Text()), -1, -1,
                                   new RuleItem(&rule));
        m_tree->Expand(groupItem);
    }
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &CDataFormatatterDlg::OnTreeSelection, this);
    top->Add(m_tree, 0, wxEXPAND | wxALL, 6);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    middle->Add(MakeRulePanel(this), 0, wxEXPAND);
    middle->Add(MakePreviewPanel(this), 0, wxEXPAND | wxTOP, 6);
    top->Add(middle, 1, wxEXPAND | wxTOP | wxBOTTOM, 6);
    top->Add(MakeListPanel(this), 0, wxEXPAND | wxALL, 6);
    SetSizerAndFit(top);

    // The boxes are hidden and the general help is set before parsing, so the dialog is in a fixed
    // state even when parsing fails.
    ResetParameters();
    std::optional<std::vector<std::string>> rules = SplitCommandSequence(sequence);
    if (!rules) {
        ShowMessage(wxOK | wxICON_ERROR,
                    LookupText("ID_DATAFORMAT_ERROR_INVALID_RULE", "指令错误!"));
        // m_loaded stays false, so Loaded tells the caller not to show the dialog.
        return;
    }
    for (const std::string& rule : *rules)
        m_commands->Append(Wx(rule));
    m_loaded = true;
    UpdatePreview();
}

wxWindow* CDataFormatatterDlg::MakeRulePanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    // Three box pairs are built. ShowRule fills at most three, and any extra boxes of a rule are
    // ignored.
    for (int i = 0; i < 3; ++i) {
        m_prompts[i] = new wxStaticText(panel, wxID_ANY, wxEmptyString);
        m_boxes[i] =
            new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(260, -1));
        m_boxes[i]->Bind(wxEVT_SET_FOCUS, [this, i](wxFocusEvent& event) {
            // Clicking a keyboard takes focus from the box, so the last focused box is remembered
            // for Insert. Skip lets normal focus handling go on.
            m_lastBox = i;
            event.Skip();
        });
        grid->Add(m_prompts[i], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_boxes[i], 1, wxEXPAND);
    }
    sizer->Add(grid, 0, wxEXPAND);
    m_add = new wxButton(panel, wxID_ANY, Text("ID_DATAFORMAT_DATA_FORMAT_ADD", "Add"));
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AddOrReplace(); });
    sizer->Add(m_add, 0, wxALIGN_RIGHT | wxTOP, 4);
    m_help = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(-1, 60),
                            wxTE_MULTILINE | wxTE_READONLY);
    sizer->Add(m_help, 0, wxEXPAND | wxTOP, 4);

    auto* selectors = new wxBoxSizer(wxHORIZONTAL);
    m_asciiSelector =
        new wxRadioButton(panel, wxID_ANY, Text("ID_DATAFORMAT_ASCII_KEYBOARD", "ASCII keyboard"),
                          wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_keyPadSelector = new wxRadioButton(panel, wxID_ANY, Text("ID_DATAFORMAT_KEY_PAD", "Key pad"));
    m_asciiSelector->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowKeyboard(false); });
    m_keyPadSelector->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { ShowKeyboard(true); });
    selectors->Add(m_asciiSelector, 0, wxRIGHT, 12);
    selectors->Add(m_keyPadSelector);
    sizer->Add(selectors, 0, wxTOP, 6);
    m_ascii = new CAsciiKeyBoardCtrl(panel);
    m_keyPad = new CKeyBoardCtrl(panel);
    m_ascii->Bind(EVT_ASCII_KEYBOARD_KEY,
                  [this](wxCommandEvent& event) { Insert(event.GetString(), false); });
    m_keyPad->Bind(EVT_KEYPAD_KEY, [this](wxCommandEvent& event) {
        if (!event.GetString().empty()) // a modifier alone types nothing yet
            Insert(event.GetString(), true);
    });
    sizer->Add(m_ascii, 0, wxTOP, 4);
    sizer->Add(m_keyPad, 0, wxTOP, 4);
    // The ASCII keyboard shows first, matching its selector, which is first in the group.
    m_keyPad->Hide();
    panel->SetSizer(sizer);
    return panel;
}

wxWindow* CDataFormatatterDlg::MakeListPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_commands = new wxListBox(panel, wxID_ANY, wxDefaultPosition, wxSize(200, 300));
    m_commands->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { EditSelected(); });
    sizer->Add(m_commands, 1, wxEXPAND);
    // The helper captures panel and sizer by reference, and it is only called in this function.
    // Each button's handler keeps its own copy of the action.
    auto button = [&](const char* key, const char* fallback, std::function<void()> action) {
        auto* made = new wxButton(panel, wxID_ANY, Text(key, fallback));
        made->Bind(wxEVT_BUTTON, [action](wxCommandEvent&) { action(); });
        sizer->Add(made, 0, wxEXPAND | wxTOP, 4);
    };
    button("ID_DATAFORMAT_DATA_FORMAT_EDIT", "Edit", [this] { EditSelected(); });
    button("ID_DRIVERLICENSE_UP", "Up", [this] { MoveSelected(-1); });
    button("ID_DRIVERLICENSE_DOWN", "Down", [this] { MoveSelected(1); });
    button("ID_DATAFORMAT_DATA_FORMAT_DELETE", "Delete", [this] { DeleteSelected(); });
    sizer->AddSpacer(12);
    // The standard ids let the dialog's default handling end the modal loop with wxID_OK or
    // wxID_CANCEL; EditSequence checks for wxID_OK.
    auto* finish = new wxButton(panel, wxID_OK, Text("ID_DATAFORMAT_DATA_FORMAT_FINISH", "Finish"));
    auto* cancel = new wxButton(panel, wxID_CANCEL, Text("IDCANCEL", "Cancel"));
    sizer->Add(finish, 0, wxEXPAND | wxTOP, 4);
    sizer->Add(cancel, 0, wxEXPAND | wxTOP, 4);
    panel->SetSizer(sizer);
    return panel;
}

wxWindow* CDataFormatatterDlg::MakePreviewPanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    auto* sizer = new wxFlexGridSizer(2, 4, 6);
    sizer->AddGrowableCol(1);
    // The sample starts filled, so the preview shows a result at once.
    m_sample = new wxTextCtrl(panel, wxID_ANY, "0123456789");
    m_symbology = new wxChoice(panel, wxID_ANY);
    for (const Symbology& item : m_symbologies.Items())
        m_symbology->Append(Wx(item.Name));
    m_symbology->SetSelection(0);
    m_preview = new wxTextCtrl(panel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY);
    sizer->Add(new wxStaticText(panel, wxID_ANY, Text("ID_DATAFORMAT_SAMPLE", "Sample bar code")),
               0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_sample, 1, wxEXPAND);
    sizer->Add(
        new wxStaticText(panel, wxID_ANY, Text("ID_DATAFORMAT_DATA_FORMAT_SYMBOLOGY", "Symbology")),
        0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_symbology, 1, wxEXPAND);
    sizer->Add(new wxStaticText(panel, wxID_ANY, Text("ID_DATAFORMAT_PREVIEW", "Scanner sends")), 0,
               wxALIGN_CENTER_VERTICAL);
    sizer->Add(m_preview, 1, wxEXPAND);
    m_sample->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { UpdatePreview(); });
    m_symbology->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { UpdatePreview(); });
    panel->SetSizer(sizer);
    return panel;
}

std::string CDataFormatatterDlg::Sequence() const {
    std::string sequence;
    // The entries are joined with no separator; an empty list gives an empty sequence.
    for (unsigned i = 0; i < m_commands->GetCount(); ++i)
        sequence += Utf8(m_commands->GetString(i));
    return sequence;
}

bool CDataFormatatterDlg::SelectRule(const std::string& code) {
    const DataFormatRule* wanted = FindRule(code);
    if (!wanted)
        return false;
    wxTreeItemIdValue groupCookie, ruleCookie;
    // The tree has two levels below the hidden root, groups and then rules, and only rule items
    // carry data.
    for (wxTreeItemId group = m_tree->GetFirstChild(m_tree->GetRootItem(), groupCookie);
         group.IsOk(); group = m_tree->GetNextChild(m_tree->GetRootItem(), groupCookie))
        for (wxTreeItemId item = m_tree->GetFirstChild(group, ruleCookie); item.IsOk();
             item = m_tree->GetNextChild(group, ruleCookie))
            if (auto* data = static_cast<RuleItem*>(m_tree->GetItemData(item));
                data && data->Rule == wanted) {
                m_tree->SelectItem(item);
                ShowRule(wanted); // also when the item was selected already
                return true;
            }
    return false;
}

// A group item has no data, so choosing it leaves the shown rule as it is.
void CDataFormatatterDlg::OnTreeSelection(wxTreeEvent& event) {
    auto* data = static_cast<RuleItem*>(m_tree->GetItemData(event.GetItem()));
    if (data)
        ShowRule(data->Rule);
}

// Clears the chosen rule and the boxes and disables Add. If an entry was being edited, edit mode
// ends and the button label goes back to Add.
void CDataFormatatterDlg::ResetParameters() {
    m_rule = nullptr;
    for (int i = 0; i < 3; ++i) {
        m_prompts[i]->Hide();
        m_boxes[i]->Hide();
        m_boxes[i]->ChangeValue(wxEmptyString);
    }
    m_help->ChangeValue(Wx(GeneralRuleHelp().Text()));
    m_add->Disable();
    if (m_editing >= 0) {
        m_editing = -1;
        m_add->SetLabel(Text("ID_DATAFORMAT_DATA_FORMAT_ADD", "Add"));
    }
    Layout();
}

void CDataFormatatterDlg::ShowRule(const DataFormatRule* rule) {
    // ResetParameters would end edit mode. Saving m_editing lets EditSelected, or a new rule
    // picked while editing, still replace the marked entry.
    const int editing = m_editing;
    ResetParameters();
    m_editing = editing;
    m_rule = rule;
    if (!rule)
        return;
    // SetMaxLength(0) removes the limit for boxes that are not numbers.
    for (std::size_t i = 0; i < rule->Boxes.size() && i < 3; ++i) {
        m_prompts[i]->SetLabel(Wx(rule->Boxes[i].Prompt.Text()));
        m_prompts[i]->Show();
        m_boxes[i]->Show();
        const ParameterBox& box = rule->Boxes[i];
        // A number box takes as many digits as its limit has.
        m_boxes[i]->SetMaxLength(box.BoxKind == ParameterBox::Kind::Number ? box.LengthLimit : 0);
    }
    m_help->ChangeValue(Wx(rule->HelpText()));
    m_add->Enable();
    // Typing on a keyboard goes to the first box until another box gets focus.
    m_lastBox = 0;
    // A rule whose boxes take key strokes is typed on the key pad.
    const bool keys =
        !rule->Boxes.empty() && rule->Boxes[0].BoxKind == ParameterBox::Kind::KeyCodes;
    (keys ? m_keyPadSelector : m_asciiSelector)->SetValue(true);
    ShowKeyboard(keys);
    Layout();
}

void CDataFormatatterDlg::ShowKeyboard(bool keyPad) {
    m_ascii->Show(!keyPad);
    m_keyPad->Show(keyPad);
    Fit();
    Layout();
}

void CDataFormatatterDlg::Insert(const wxString& text, bool keyPad) {
    // m_lastBox may point past the current rule's boxes, because it is only reset when a rule is
    // shown.
    if (!m_rule || m_lastBox >= static_cast<int>(m_rule->Boxes.size()))
        return;
    const ParameterBox& box = m_rule->Boxes[m_lastBox];
    wxTextCtrl* target = m_boxes[m_lastBox];
    // A key stroke goes into a key box only, a character into a text box.
    if ((box.BoxKind == ParameterBox::Kind::KeyCodes) != keyPad ||
        box.BoxKind == ParameterBox::Kind::Number)
        return;
    // A one-character text box is overwritten rather than appended to, so each click replaces the
    // character.
    if (box.BoxKind == ParameterBox::Kind::Text && box.LengthLimit == 1)
        target->ChangeValue(text);
    else
        target->WriteText(text);
    // Giving focus back to the box runs its focus handler, which keeps m_lastBox on this box.
    target->SetFocus();
}

// The entry being edited is left out, because it is about to be replaced. For example, with
// entries of 10, 8 and 6 characters and the second being edited, the result is 16.
std::size_t CDataFormatatterDlg::OtherEntriesLength() const {
    std::size_t length = 0;
    for (unsigned i = 0; i < m_commands->GetCount(); ++i)
        if (static_cast<int>(i) != m_editing)
            length += m_commands->GetString(i).length();
    return length;
}

void CDataFormatatterDlg::AddOrReplace() {
    if (!m_rule)
        return;
    // Any message from CheckSequenceLimit stops the add before the boxes are encoded.
    if (std::optional<std::string> message = CheckSequenceLimit(OtherEntriesLength(), m_limit)) {
        ShowMessage(wxOK | wxICON_WARNING, *message);
        return;
    }
    BoxTexts texts;
    for (int i = 0; i < 3; ++i)
        texts[i] = Utf8(m_boxes[i]->GetValue());
    const bool keys =
        !m_rule->Boxes.empty() && m_rule->Boxes[0].BoxKind == ParameterBox::Kind::KeyCodes;
    // Key-pad rules accept key names from both pad layouts; other rules accept the ASCII
    // keyboard's names.
    const KeyNameMap names = keys ? m_keyPad->GetKeyNameMap() : AsciiKeyboard::GetKeyNameMap();
    EncodedRule encoded = EncodeRule(*m_rule, texts, names);
    if (!encoded.Ok()) {
        ShowMessage(wxOK | wxICON_WARNING, encoded.Message);
        if (encoded.FaultyBox)
            m_boxes[*encoded.FaultyBox]->SetFocus();
        return;
    }
    // The encoded entry is measured with the rest. For example, with a limit of 40, other entries
    // of 30 and a new entry of 12, the total is 42 and the entry is refused. A limit of 0 skips
    // this check.
    if (m_limit && OtherEntriesLength() + encoded.Text.size() > m_limit) {
        ShowMessage(wxOK | wxICON_WARNING,
                    LookupText("ID_DATAFORMAT_ERROR_LEN_LIMIT", "Length limit exceeded: ") +
                        std::to_string(m_limit));
        return;
    }
    if (m_editing >= 0) {
        m_commands->SetString(static_cast<unsigned>(m_editing), Wx(encoded.Text));
    } else {
        m_commands->Append(Wx(encoded.Text));
    }
    // The boxes are cleared and edit mode ends, so the next Add appends a new entry.
    ResetParameters();
    m_tree->UnselectAll();
    UpdatePreview();
}

void CDataFormatatterDlg::EditSelected() {
    const int selected = m_commands->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    std::optional<DecodedRule> decoded = DecodeRule(Utf8(m_commands->GetString(selected)));
    // An entry that does not decode to a known rule is left as it is.
    if (!decoded || !decoded->Rule)
        return;
    // m_editing is set before SelectRule so that ShowRule keeps it. The boxes are filled
    // afterwards because ShowRule empties them.
    m_editing = selected;
    SelectRule(decoded->Rule->Code);
    for (int i = 0; i < 3; ++i)
        m_boxes[i]->ChangeValue(Wx(decoded->Boxes[i]));
    m_add->SetLabel(Text("ID_DATAFORMAT_DATA_FORMAT_EDIT", "Edit"));
}

void CDataFormatatterDlg::MoveSelected(int step) {
    const int selected = m_commands->GetSelection();
    const int target = selected + step;
    // Nothing moves when there is no selection or the entry is already at the top or bottom end.
    if (selected == wxNOT_FOUND || target < 0 || target >= static_cast<int>(m_commands->GetCount()))
        return;
    const wxString moved = m_commands->GetString(selected);
    m_commands->SetString(selected, m_commands->GetString(target));
    m_commands->SetString(target, moved);
    m_commands->SetSelection(target);
    // Edit mode ends because m_editing is an index that may no longer point to the entry being
    // edited.
    if (m_editing >= 0)
        ResetParameters();
    UpdatePreview();
}

void CDataFormatatterDlg::DeleteSelected() {
    const int selected = m_commands->GetSelection();
    if (selected == wxNOT_FOUND)
        return;
    m_commands->Delete(selected);
    // As with moving, the edited index may now name another entry or none, so edit mode ends.
    if (m_editing >= 0)
        ResetParameters();
    UpdatePreview();
}

void CDataFormatatterDlg::UpdatePreview() {
    // The sample is typed as a parameter box is: key names stand for their byte.
    const TextBytes sample =
        TextToBytes(Utf8(m_sample->GetValue()), AsciiKeyboard::GetKeyNameMap());
    // BadChar is the position of the first character the sample cannot hold as one byte.
    if (!sample.Ok()) {
        m_preview->ChangeValue(
            Text("ID_DATAFORMAT_ERROR_WIDE_CHAR", "a character above 0xFF at character") + " " +
            std::to_string(*sample.BadChar));
        return;
    }
    // With no symbology chosen, the first one is used.
    const int index = std::max(0, m_symbology->GetSelection());
    const Symbology& symbology = m_symbologies.Items().at(static_cast<std::size_t>(index));
    std::optional<FormattedOutput> output = DataFormatInterpreter::Run(
        Sequence(), ScannedBarcode{sample.Bytes, symbology.Id, symbology.Name});
    // No output means the sequence does not apply to this bar code and symbology.
    if (!output) {
        m_preview->ChangeValue(Text("ID_DATAFORMAT_PREVIEW_NO_MATCH",
                                    "The data format does not apply; the data goes out as read."));
        return;
    }
    m_preview->ChangeValue(Wx(BytesToBoxText(output->Bytes())));
}

} // namespace tovarin
