// The rule editor under a real display: a sequence built from the catalogue
// with a control character of the ASCII keyboard and a key stroke of the key
// pad, the preview of what the scanner sends, editing, moving and deleting
// rules, the refusals, and the editor opened from a row of the list.
#include "../controls/ControlsTestSupport.h"
#include "config/ConfigHistory.h"
#include "config/SaveCfg.h"
#include "dataformat/ui/AsciiKeyBoardCtrl.h"
#include "dataformat/ui/DataFormatControl.h"
#include "dataformat/ui/DataFormatControlDlg.h"
#include "dataformat/ui/DataFormatUnitDlg.h"
#include "dataformat/ui/DataFormatatterDlg.h"
#include "dataformat/ui/KeyBoardCtrl.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

namespace tovarin::test {
namespace {

// A fixture for one rule editor at a time. The base fixture supplies messages, settings and pages.
class RuleEditorTest : public ControlsTest {
protected:
    // Builds the editor without a parent, with the sequence to load, the limit and the fixture's
    // symbologies. It is shown modelessly so tests can call its methods directly, and the pump
    // lets it finish showing.
    CDataFormatatterDlg* Open(const std::string& sequence, std::size_t limit = 0) {
        editor = new CDataFormatatterDlg(nullptr, sequence, limit, symbologies);
        editor->Show();
        Pump();
        return editor;
    }
    // Destroy on a top-level window is deferred; the pump carries it out before the next test
    // starts.
    ~RuleEditorTest() override {
        if (editor)
            editor->Destroy();
        Pump();
    }
    // Delivers a set-focus event straight to the window. The editor takes the box that got it as
    // the box keyboard clicks write into.
    static void Focus(wxWindow* window) {
        wxFocusEvent event(wxEVT_SET_FOCUS, window->GetId());
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static void Click(wxWindow* window, const wxPoint& point) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(point);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
    }
    static wxPoint Centre(const wxRect& rect) {
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    // Clicks the centre of the key with this code text on the pad's shown layout. A missing key
    // only records a failure.
    void ClickPadKey(const std::string& codeText) {
        CKeyBoardCtrl* pad = editor->KeyPad();
        for (const KeyboardKey& key : pad->Pad(pad->ShownLayout()).Keys())
            if (key.CodeText == codeText)
                return Click(pad, Centre(pad->KeyRect(key)));
        ADD_FAILURE() << "no key " << codeText;
    }
    // Reads every row of the command list as UTF-8: one rule and its parameters per row.
    std::vector<std::string> Entries() const {
        std::vector<std::string> entries;
        for (unsigned i = 0; i < editor->CommandList()->GetCount(); ++i)
            entries.push_back(Utf8(editor->CommandList()->GetString(i)));
        return entries;
    }

    SymbologyList symbologies;
    CDataFormatatterDlg* editor = nullptr;
};

TEST_F(RuleEditorTest, KeyboardsBuildASequenceAndThePreviewShowsWhatIsSent) {
    Open("");
    ASSERT_TRUE(editor->Loaded());
    EXPECT_FALSE(editor->AddButton()->IsEnabled()) << "no rule chosen yet";

    // A key stroke from the key pad: Shift, then the key "3".
    ASSERT_TRUE(editor->SelectRule("B5"));
    // Choosing B5 shows the key pad instead of the ASCII keyboard, and the help box carries the
    // rule's help text.
    EXPECT_TRUE(editor->KeyPadSelector()->GetValue());
    EXPECT_TRUE(editor->KeyPad()->IsShown());
    EXPECT_FALSE(editor->AsciiKeyboard()->IsShown());
    EXPECT_EQ(Utf8(editor->HelpBox()->GetValue()), editor->SelectedRule()->HelpText());
    // Keyboard clicks write into the box that last got focus, so box 0 is given focus first.
    Focus(editor->Box(0));
    ClickPadKey("2C");
    ClickPadKey("04");
    // The modifier click adds nothing to the box; the stroke then writes modifier byte 01 and key
    // byte 04.
    EXPECT_EQ(Utf8(editor->Box(0)->GetValue()), "0104");
    // Appends the rule as its code followed by its encoded parameters, which is B5010104 in the
    // check below.
    editor->AddOrReplace();

    // A control character from the ASCII keyboard after all the data.
    ASSERT_TRUE(editor->SelectRule("F1"));
    EXPECT_TRUE(editor->AsciiKeyboard()->IsShown());
    // The same focus step for F1's only box.
    Focus(editor->Box(0));
    Click(editor->AsciiKeyboard(), Centre(CAsciiKeyBoardCtrl::KeyRect('A')));
    Click(editor->AsciiKeyboard(), Centre(CAsciiKeyBoardCtrl::KeyRect(0x0D)));
    EXPECT_EQ(Utf8(editor->Box(0)->GetValue()), "[ CR]") << "a one-character box is replaced";
    // The box text "[ CR]" is stored as its byte, which gives the entry F10D.
    editor->AddOrReplace();

    EXPECT_EQ(Entries(), (std::vector<std::string>{"B5010104", "F10D"}));
    EXPECT_EQ(editor->Sequence(), "B5010104F10D");
    // No rule was refused, so no message was raised.
    EXPECT_TRUE(messages.empty()) << MessagesText();
    // The preview follows the sample: B5's stroke shows as "#" ahead of the data, and F1 puts its
    // named byte after all of it.
    editor->SampleBox()->SetValue("0123456789");
    EXPECT_EQ(Utf8(editor->PreviewBox()->GetValue()), "#0123456789[ CR]");
    // Named control characters in the sample pass through to the preview unchanged.
    editor->SampleBox()->SetValue("A[ HT]B");
    EXPECT_EQ(Utf8(editor->PreviewBox()->GetValue()), "#A[ HT]B[ CR]");
    Screenshot(editor, "dataformat-editor.png");
}

TEST_F(RuleEditorTest, RulesAreEditedMovedAndDeletedInTheList) {
    // A loaded sequence is split into one list row per rule.
    Open("F10DB5010004");
    ASSERT_EQ(Entries(), (std::vector<std::string>{"F10D", "B5010004"}));
    editor->CommandList()->SetSelection(1);
    // Moving row 1 up swaps the two rules in the sequence. The selection follows the rule, so the
    // second move finds it first.
    editor->MoveSelected(-1);
    EXPECT_EQ(editor->Sequence(), "B5010004F10D");
    editor->MoveSelected(-1); // already first
    EXPECT_EQ(editor->Sequence(), "B5010004F10D");

    editor->CommandList()->SetSelection(1);
    // Editing loads the rule and its parameters back into the boxes, showing byte 0D as "[ CR]",
    // and relabels the button.
    editor->EditSelected();
    ASSERT_TRUE(editor->SelectedRule());
    EXPECT_EQ(editor->SelectedRule()->Code, "F1");
    EXPECT_EQ(Utf8(editor->Box(0)->GetValue()), "[ CR]");
    EXPECT_EQ(Utf8(editor->AddButton()->GetLabel()), "Edit");
    editor->Box(0)->SetValue("A");
    // Replacing writes the changed rule into its own row instead of appending it; "A" becomes byte
    // 41.
    editor->AddOrReplace();
    EXPECT_EQ(Entries(), (std::vector<std::string>{"B5010004", "F141"}));
    EXPECT_EQ(Utf8(editor->AddButton()->GetLabel()), "Add");

    editor->CommandList()->SetSelection(0);
    // With B5 gone there is no stroke ahead of the data. The preview is the default sample
    // followed by F1's "A".
    editor->DeleteSelected();
    EXPECT_EQ(editor->Sequence(), "F141");
    EXPECT_EQ(Utf8(editor->PreviewBox()->GetValue()), "0123456789A");
}

TEST_F(RuleEditorTest, FaultsAreRefusedWithAMessageAndTheListKept) {
    // An unreadable sequence leaves the editor unloaded and raises one message. This editor is
    // destroyed here because the pointer is about to be reused.
    Open("ZZ");
    EXPECT_FALSE(editor->Loaded());
    ASSERT_EQ(messages.size(), 1u);
    editor->Destroy();
    messages.clear();

    // Each case below must be refused with exactly one message, leaving the sequence as it was.
    Open("F10DF10D", 8);
    struct Case {
        const char* code;
        const char* box;
    };
    for (const Case& c : {Case{"F1", ""}, Case{"F1", "A"}, Case{"F5", "abc"}}) {
        SCOPED_TRACE(std::string(c.code) + " " + c.box);
        messages.clear();
        ASSERT_TRUE(editor->SelectRule(c.code));
        // ChangeValue sets the text without sending a text-change event.
        editor->Box(0)->ChangeValue(c.box);
        editor->AddOrReplace();
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(editor->Sequence(), "F10DF10D");
    }
}

TEST_F(RuleEditorTest, EditorButtonOfARowPutsTheFinishedSequenceInTheValue) {
    // A data-format setting starting from the empty value, shown on its page so that its control
    // and rows exist.
    CCmdNameXmlInfo* setting = &AddSetting("DFMSET", "DATAFORMAT", DataFormatValue::EmptyValue());
    ShowPage(HandPage());
    auto* control = ControlOf<CDataFormatControl>(*setting);
    ASSERT_TRUE(control);
    // The preset box makes the editor open on F141, so F10D is added after it.
    CDataFormatUnitDlg* row = control->List()->Rows()[1];
    row->SequenceBox()->ChangeValue("F141");
    // The button click blocks while the editor runs modally. So the editor's actions are queued
    // first with CallAfter, run inside the dialog's own loop, and find the editor among the
    // top-level windows. The Cancel round must leave the box as it was.
    for (int answer : {wxID_CANCEL, wxID_OK}) {
        wxTheApp->CallAfter([answer] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<CDataFormatatterDlg*>(window)) {
                    dialog->SelectRule("F1");
                    dialog->Box(0)->ChangeValue("[ CR]");
                    dialog->AddOrReplace();
                    dialog->EndModal(answer);
                }
        });
        wxCommandEvent click(wxEVT_BUTTON, row->EditorButton()->GetId());
        click.SetEventObject(row->EditorButton());
        row->EditorButton()->GetEventHandler()->ProcessEvent(click);
        Pump();
    }
    // Only the OK round changed the box.
    EXPECT_EQ(Utf8(row->SequenceBox()->GetValue()), "F141F10D");
    // The new value holds all four slot records: row 1's record ends with the sequence, and the
    // others are empty.
    EXPECT_EQ(setting->NewValue,
              "Data Format 0:;\r\nData Format 1:169999999999F141F10D;\r\nData Format 2:;\r\n"
              "Data Format 3:;\r\n");
    // The edit is recorded in the change history.
    EXPECT_TRUE(InHistory(*setting));
}

} // namespace
} // namespace tovarin::test

namespace tovarin::test {
namespace {

TEST_F(RuleEditorTest, FormatBuiltInTheEditorIsSavedToTheScannerAndReadBack) {
    ASSERT_TRUE(LoadOnline("HS300DL"));
    CCmdNameXmlInfo& dataFormat = Setting("DFMSET");
    ASSERT_TRUE(dataFormat.Page);
    ShowPage(*dataFormat.Page);
    auto* control = ControlOf<CDataFormatControl>(dataFormat);
    ASSERT_TRUE(control);
    CDataFormatUnitDlg* row = control->List()->Rows()[2];
    // Queued before the click, since the editor runs modally. It adds F2 with two parameters and
    // F1 with CR, then accepts.
    wxTheApp->CallAfter([] {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<CDataFormatatterDlg*>(window)) {
                dialog->SelectRule("F2");
                dialog->Box(0)->ChangeValue("3");
                dialog->Box(1)->ChangeValue("-");
                dialog->AddOrReplace();
                dialog->SelectRule("F1");
                dialog->Box(0)->ChangeValue("[ CR]");
                dialog->AddOrReplace();
                dialog->EndModal(wxID_OK);
            }
    });
    wxCommandEvent click(wxEVT_BUTTON, row->EditorButton()->GetId());
    click.SetEventObject(row->EditorButton());
    row->EditorButton()->GetEventHandler()->ProcessEvent(click);
    Pump();
    // Box 0's "3" is written as 03 and box 1's "-" as its byte 2D, giving F2032D, followed by
    // F10D.
    ASSERT_EQ(Utf8(row->SequenceBox()->GetValue()), "F2032DF10D");
    ASSERT_TRUE(InHistory(dataFormat));

    // The fixture's messages are printed if the save fails.
    ASSERT_TRUE(CSaveCfg::GetInstance().SaveToDevice()) << MessagesText();
    Pump();
    // The scanner's own value, as read back after the save, holds the format.
    const std::optional<std::string> held = CSaveCfg::GetInstance().QueryValue("@", "DFMQCU", "");
    ASSERT_TRUE(held);
    // The stored record for slot 2 ends with the sequence built above.
    EXPECT_NE(held->find("Data Format 2:269999999999F2032DF10D;"), std::string::npos) << *held;
    // The window then takes the scanner's values as the current ones, and
    // the list shows the format read back.
    ConfigHistory::Instance().Clear();
    bool changed = false;
    // Applying the queried values must set the current value, refresh row 2's box and leave the
    // setting out of the cleared history.
    ASSERT_TRUE(CSaveCfg::GetInstance().ApplyLoadedValues("", changed));
    EXPECT_NE(dataFormat.CurrentValue.find("Data Format 2:269999999999F2032DF10D;"),
              std::string::npos)
        << dataFormat.CurrentValue;
    EXPECT_EQ(Utf8(control->List()->Rows()[2]->SequenceBox()->GetValue()), "F2032DF10D");
    EXPECT_FALSE(InHistory(dataFormat));
}

} // namespace
} // namespace tovarin::test
