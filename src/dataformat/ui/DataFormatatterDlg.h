// The rule editor: the rule catalogue as a tree, the chosen rule's parameter
// boxes with its help, the two keyboards typing into the last box used, the
// list of the sequence's rules (add, edit, move, delete), a preview of what
// the scanner sends for a sample bar code, and Finish/Cancel. Modal; ui
// thread only.
#pragma once

#include "dataformat/RuleEditing.h"
#include "dataformat/SymbologyList.h"

#include <array>
#include <string>
#include <wx/dialog.h>

class wxButton;
class wxChoice;
class wxListBox;
class wxRadioButton;
class wxStaticText;
class wxTextCtrl;
class wxTreeCtrl;
class wxTreeEvent;

namespace tovarin {

class CAsciiKeyBoardCtrl;
class CKeyBoardCtrl;

class CDataFormatatterDlg : public wxDialog {
public:
    // limit: the most characters the sequence may hold (0: no limit).
    CDataFormatatterDlg(wxWindow* parent, const std::string& sequence, std::size_t limit,
                        const tovarin::SymbologyList& symbologies);

    // False when the given sequence did not parse: the user was told, and
    // the editor is not to be shown.
    bool Loaded() const { return m_loaded; }
    // The rules of the list, joined in order.
    std::string Sequence() const;

    // Chooses a rule of the tree by code; false when there is none.
    bool SelectRule(const std::string& code);
    const DataFormatRule* SelectedRule() const { return m_rule; }
    wxTextCtrl* Box(int index) const { return m_boxes[index]; }
    wxButton* AddButton() const { return m_add; }
    wxListBox* CommandList() const { return m_commands; }
    wxTextCtrl* HelpBox() const { return m_help; }
    CAsciiKeyBoardCtrl* AsciiKeyboard() const { return m_ascii; }
    CKeyBoardCtrl* KeyPad() const { return m_keyPad; }
    wxRadioButton* KeyPadSelector() const { return m_keyPadSelector; }
    wxTextCtrl* SampleBox() const { return m_sample; }
    wxChoice* SymbologyChoice() const { return m_symbology; }
    wxTextCtrl* PreviewBox() const { return m_preview; }

    // The buttons' actions, as a click runs them.
    void AddOrReplace();
    void EditSelected();
    void MoveSelected(int step);
    void DeleteSelected();

private:
    wxWindow* MakeRulePanel(wxWindow* parent);
    wxWindow* MakeListPanel(wxWindow* parent);
    wxWindow* MakePreviewPanel(wxWindow* parent);
    void OnTreeSelection(wxTreeEvent& event);
    void ShowRule(const DataFormatRule* rule);
    void ResetParameters();
    void Insert(const wxString& text, bool keyPad);
    void ShowKeyboard(bool keyPad);
    void UpdatePreview();
    std::size_t OtherEntriesLength() const;

    std::size_t m_limit;
    const tovarin::SymbologyList& m_symbologies;
    bool m_loaded = false;
    const DataFormatRule* m_rule = nullptr;
    int m_editing = -1; // the list entry being edited, or -1
    int m_lastBox = 0;
    wxTreeCtrl* m_tree = nullptr;
    std::array<wxStaticText*, 3> m_prompts{};
    std::array<wxTextCtrl*, 3> m_boxes{};
    wxTextCtrl* m_help = nullptr;
    wxButton* m_add = nullptr;
    wxListBox* m_commands = nullptr;
    wxRadioButton* m_asciiSelector = nullptr;
    wxRadioButton* m_keyPadSelector = nullptr;
    CAsciiKeyBoardCtrl* m_ascii = nullptr;
    CKeyBoardCtrl* m_keyPad = nullptr;
    wxTextCtrl* m_sample = nullptr;
    wxChoice* m_symbology = nullptr;
    wxTextCtrl* m_preview = nullptr;
};

} // namespace tovarin
