/*
 * Provides the hexadecimal entry box for a setting record and two page rows built on it. CHexEdit
 * takes limits from the record, lets each typed character through only as one upper-case hex digit
 * that keeps the text within those limits, and replaces its whole text on paste. On focus loss it
 * normalises the text and reports it through onCommit, which both rows wire to the record's new
 * value. The HEXEDIT row adds a read-only box that onChanged refreshes with the bytes shown as
 * characters.
 */
#include "controls/ui/HexControls.h"

#include "base/LanguageTable.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/SaveCfg.h"
#include "config/ValueLists.h"
#include "widgets/ui/MessageBox.h"

#include <wx/clipbrd.h>

namespace tovarin {
namespace {

// For these command names, erasing may not empty the box.
bool KeepsOneCharacter(const std::string& name) {
    return name == "NGRSET" || name == "SCNTCT" || name == "SCNTCP";
}

// For these command names, a value starting with 3F is refused on leaving.
bool Refuses3F(const std::string& name) {
    return name == "SCNTCT" || name == "SCNTCP";
}

// An all-blank text gives an empty string; " 0A\t" gives "0A".
std::string Trimmed(std::string text) {
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

// Zero when the record has no CmdGetLen. The lookup given to Length always answers nothing, so
// online only an answer already cached can count.
int HexLengthOf(const CCmdNameXmlInfo& record) {
    if (record.CmdGetLen.empty())
        return 0;
    // Online the read-out cached the answer; the ui thread never asks the
    // scanner itself.
    return CCmdGetRangeLenMnt::Instance().Length(
        record.CmdGetLen, CSaveCfg::GetInstance().Online(),
        [](const std::string&) { return std::optional<std::string>(); });
}

wxString HexAsCharacters(const std::string& text) {
    wxString shown;
    // Bytes below 32 and 127 show as a middle dot; any other byte shows as the character with that
    // code, so 0x41 shows as A.
    for (uint8_t byte : HexBytes(text)) {
        if (byte < 32 || byte == 127)
            shown += wxUniChar(0xB7); // control characters as a middle dot
        else
            shown += wxUniChar(byte);
    }
    return shown;
}

CHexEdit::CHexEdit(wxWindow* parent, int id, CCmdNameXmlInfo& record)
    : wxTextCtrl(parent, id), m_record(&record) {
    Bind(wxEVT_CHAR, &CHexEdit::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CHexEdit::OnKeyDown, this);
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (onChanged)
            onChanged();
        event.Skip();
    });
    // The event is not skipped, so the native paste never runs and clipboard text goes only
    // through PasteText; if the clipboard cannot be opened, an empty text is passed on.
    Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent&) {
        std::string text;
        if (wxTheClipboard->Open()) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data))
                text = Utf8(data.GetText());
            wxTheClipboard->Close();
        }
        PasteText(text);
    });
    // No context menu and no middle-button paste: text comes in only
    // through the keyboard rules and Ctrl+V.
    for (auto type : {wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP})
        Bind(type, [](wxMouseEvent&) {});
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Leave();
        event.Skip();
    });
}

// Each call starts from empty limits with checks off; equal MinimumHex and MaximumHex mean no
// range, and checks turn on only when a range or a length applies.
void CHexEdit::TakeLimits() {
    m_limits = HexLimits();
    m_checks = false;
    if (m_record->MinimumHex != m_record->MaximumHex) {
        m_limits.minimum = UpperHex(Trimmed(m_record->MinimumHex));
        m_limits.maximum = UpperHex(Trimmed(m_record->MaximumHex));
        m_checks = true;
    }
    if (!m_record->CmdGetLen.empty()) {
        m_limits.lengthBytes = HexLengthOf(*m_record);
        m_checks = true;
    }
}

void CHexEdit::SetHexText(const std::string& text) {
    // ChangeValue sends no text event, so onChanged is called here by hand.
    ChangeValue(Wx(UpperHex(text)));
    if (onChanged)
        onChanged();
}

void CHexEdit::PasteText(const std::string& clipboard) {
    auto text = ParseHexPaste(clipboard, m_limits);
    // A paste that is not all hexadecimal warns and leaves the text as it was.
    if (!text) {
        ShowMessage(wxOK | wxICON_WARNING,
                    LookupText("ID_ERROR_NOALL_HEX", "粘贴内容不全为十六进制"));
        return;
    }
    SetHexText(*text);
    SetInsertionPointEnd();
}

void CHexEdit::OnKeyDown(wxKeyEvent& event) {
    int key = event.GetKeyCode();
    bool erase = key == WXK_BACK || key == WXK_DELETE || key == WXK_NUMPAD_DELETE;
    if (erase && KeepsOneCharacter(m_record->CommandName)) {
        long from = 0, to = 0;
        GetSelection(&from, &to);
        // Erasing is swallowed only when the selection starts at 0, covers at most one character
        // and the text is shorter than two, i.e. it would remove the sole character.
        if (from == 0 && to <= 1 && GetValue().length() < 2)
            return; // the only character stays
    }
    event.Skip();
}

void CHexEdit::OnChar(wxKeyEvent& event) {
    int key = event.GetUnicodeKey();
    // Control keys, Delete and keys with no character pass on to the control.
    if (key == WXK_NONE || key < 32 || key == WXK_DELETE) {
        event.Skip();
        return;
    }
    // Any other character that is not a hex digit is dropped.
    if (key > 127 || !IsHexDigit(static_cast<char>(key)))
        return;
    char digit = static_cast<char>(std::toupper(key));
    long from = 0, to = 0;
    GetSelection(&from, &to);
    std::string text = Utf8(GetValue());
    // The text is first built as it would look with the digit replacing the selection, e.g. "1A"
    // with the caret at the end and 5 typed gives "1A5", and is applied only if the limits allow
    // it.
    text.replace(static_cast<size_t>(from), static_cast<size_t>(to - from), 1, digit);
    if (m_checks && !HexTypingAllowed(text, m_limits))
        return;
    Replace(from, to, wxString(digit));
}

void CHexEdit::Leave() {
    std::string text = Utf8(GetValue());
    // Without checks or without a range, normalising uses empty limits.
    if (m_checks && m_limits.HasRange())
        text = NormaliseHexOnLeave(text, m_limits);
    else
        text = NormaliseHexOnLeave(text, HexLimits());
    // rfind at position 0 tests for a leading "3F". The box is cleared and an empty value
    // committed; the warning is deferred, and the weak reference keeps the refocus from touching a
    // box destroyed meanwhile.
    if (Refuses3F(m_record->CommandName) && text.rfind("3F", 0) == 0) {
        std::string message =
            m_record->Caption() + " " + LookupText("ID_ERROR_SAME_HEADER", "开头不能包含") + " 3F";
        SetHexText("");
        if (onCommit)
            onCommit("");
        wxWeakRef<CHexEdit> weak(this);
        CallAfter([weak, message] {
            ShowMessage(wxOK | wxICON_WARNING, message);
            if (weak)
                weak->SetFocus();
        });
        return;
    }
    // The text is rewritten only when normalising changed it, so onChanged does not fire
    // needlessly.
    if (Utf8(GetValue()) != text)
        SetHexText(text);
    if (onCommit)
        onCommit(text);
}

CHexEdit* CEdidHexKayboardControl::CreateBox() {
    CreateCaption();
    auto* box = new CHexEdit(m_parent, static_cast<int>(TakeId()), *m_record);
    SetMainWindow(box);
    // Limits are taken before Create's first SetHexText; that initial text is set directly and is
    // not checked against them.
    box->TakeLimits();
    box->onCommit = Guard(std::function<void(const std::string&)>(
        [this](const std::string& text) { m_record->SetNewValue(text, text); }));
    return box;
}

bool CEdidHexKayboardControl::Create() {
    if (!m_record)
        return false;
    CHexEdit* box = CreateBox();
    box->SetHexText(m_record->NewValue);
    CreateHelpLine(m_record->GetHelpText(true, 0));
    ApplyPageFont();
    return true;
}

void CEdidHexKayboardControl::ShowValue(int which) {
    const std::string* value = ValueOf(which);
    if (value && Box())
        Box()->SetHexText(*value);
}

bool CEdidHexControl::Create() {
    if (!m_record)
        return false;
    CHexEdit* box = CreateBox();
    auto* companion = new wxTextCtrl(m_parent, static_cast<int>(TakeId()), wxString(),
                                     wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    m_companion = companion;
    Own(companion);
    // onChanged is wired before the first SetHexText so the companion shows the starting value.
    box->onChanged = Guard(std::function<void()>([this] { UpdateCompanion(); }));
    box->SetHexText(m_record->NewValue);
    CreateHelpLine(m_record->GetHelpText(true, box->Limits().lengthBytes));
    ApplyPageFont();
    return true;
}

void CEdidHexControl::UpdateCompanion() {
    if (m_companion && Box())
        m_companion->ChangeValue(HexAsCharacters(Utf8(Box()->GetValue())));
}

void CEdidHexControl::ShowValue(int which) {
    CEdidHexKayboardControl::ShowValue(which);
    UpdateCompanion();
}

int CEdidHexControl::Layout() {
    int result = CControlBase::Layout();
    CHexEdit* box = Box();
    if (box && m_companion) {
        // E.g. page width 400 gives 60: the box keeps its position at that width and the companion
        // sits right after it.
        const int half = (PageWidth() - 40) / 6;
        wxRect rect = box->GetRect();
        box->SetSize(rect.x, rect.y, half, rect.height);
        m_companion->SetSize(rect.x + half, rect.y, half, rect.height);
    }
    return result;
}

} // namespace tovarin
