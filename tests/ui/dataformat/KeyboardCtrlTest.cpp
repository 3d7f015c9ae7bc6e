// The two keyboard windows under a real display: clicks on the keys and
// tabs of both pages and layouts, the key strokes the key pad composes from
// modifier clicks, the arrows, Enter and Space, and the key names every
// inserted text turns back into.
#include "dataformat/ui/KeyBoardCtrl.h"
#include "dataformat/AsciiKeyboard.h"
#include "dataformat/ParameterText.h"
#include "dataformat/ui/AsciiKeyBoardCtrl.h"
#include "support/WxFixture.h"

#include <wx/frame.h>
#include <wx/sizer.h>

namespace tovarin::test {
namespace {

struct Notice {
    int value;
    std::string text;
};

class KeyboardCtrlTest : public WindowTest {
protected:
    void Open() {
        frame = new wxFrame(nullptr, wxID_ANY, "keyboards", wxPoint(0, 0), wxSize(900, 900));
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        ascii = new CAsciiKeyBoardCtrl(frame);
        pad = new CKeyBoardCtrl(frame);
        sizer->Add(ascii);
        sizer->Add(pad);
        frame->SetSizer(sizer);
        frame->Bind(EVT_ASCII_KEYBOARD_KEY, [this](wxCommandEvent& event) {
            asciiNotices.push_back({event.GetInt(), event.GetString().ToStdString()});
        });
        frame->Bind(EVT_KEYPAD_KEY, [this](wxCommandEvent& event) {
            padNotices.push_back({event.GetInt(), event.GetString().ToStdString()});
        });
        frame->Show();
        frame->Layout();
        Pump();
    }
    ~KeyboardCtrlTest() override {
        if (frame)
            frame->Destroy();
        Pump();
    }

    static void Click(wxWindow* window, const wxPoint& point) {
        for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
            wxMouseEvent event(type);
            event.SetPosition(point);
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        }
    }
    static void Press(wxWindow* window, int keyCode, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = keyCode;
        event.m_shiftDown = shift;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }
    static wxPoint Centre(const wxRect& rect) {
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
    const KeyboardKey& PadKey(const std::string& codeText) const {
        for (const KeyboardKey& key : pad->Pad(pad->ShownLayout()).Keys())
            if (key.CodeText == codeText)
                return key;
        ADD_FAILURE() << "no key " << codeText;
        static const KeyboardKey none;
        return none;
    }
    void ClickPadKey(const std::string& codeText) {
        Click(pad, Centre(pad->KeyRect(PadKey(codeText))));
    }
    const KeyboardKey& CurrentPadKey() const {
        return pad->Pad(pad->ShownLayout()).Keys().at(pad->CurrentKey());
    }

    wxFrame* frame = nullptr;
    CAsciiKeyBoardCtrl* ascii = nullptr;
    CKeyBoardCtrl* pad = nullptr;
    std::vector<Notice> asciiNotices;
    std::vector<Notice> padNotices;
};

TEST_F(KeyboardCtrlTest, AsciiKeyUnderAClickIsSentWithTheNameThatReadsBackAsItsByte) {
    Open();
    // The x positions, at y=20, of the tabs for page 0 and page 1.
    const int tabOfPage[2] = {50, 150};
    for (int value : {0x00, 0x0D, 0x20, int('A'), int('~'), 0x7F, 0x80, 0x9D, 0xFF}) {
        SCOPED_TRACE(value);
        asciiNotices.clear();
        // The value picks its page and its index on that page. Page 1 starts at 0x80, so 0x9D is
        // key 0x1D of page 1.
        const int page = value / AsciiKeyboard::kKeysPerPage;
        Click(ascii, wxPoint(tabOfPage[page], 20));
        EXPECT_EQ(ascii->Page(), page);
        Click(ascii, Centre(CAsciiKeyBoardCtrl::KeyRect(value % AsciiKeyboard::kKeysPerPage)));
        ASSERT_EQ(asciiNotices.size(), 1u);
        EXPECT_EQ(asciiNotices[0].value, value);
        EXPECT_EQ(asciiNotices[0].text,
                  AsciiKeyboard::DisplayText(static_cast<std::uint8_t>(value)));
        // Round trip: the sent name, looked up in the keyboard's own name map, must give back the
        // clicked byte.
        EXPECT_EQ(CharToByte(asciiNotices[0].text, CAsciiKeyBoardCtrl::GetKeyNameMap()),
                  static_cast<unsigned>(value));
    }
    // Bytes above 0x7E that have no name of their own are sent as their hex value in brackets.
    EXPECT_EQ(asciiNotices.back().text, "[0xff]");
    Screenshot(frame, "dataformat-keyboards-extended.png");
}

TEST_F(KeyboardCtrlTest, AsciiClicksBesideTheKeysAndTabsSendNothing) {
    Open();
    // Key 127, the last key of a page, must lie inside the client area, or the grid checks below
    // could click past it.
    EXPECT_TRUE(wxRect(ascii->GetClientSize()).Contains(CAsciiKeyBoardCtrl::KeyRect(127)));
    Click(ascii, wxPoint(150, 20));
    ASSERT_EQ(ascii->Page(), 1);
    // These points lie right of the tabs, at the top-left corner and lower in the second tab's
    // column. None of them is a tab or a key.
    for (wxPoint point : {wxPoint(300, 20), wxPoint(0, 0), wxPoint(150, 39)}) {
        // Packs the point into one number for the trace, so (150, 39) shows as 150039.
        SCOPED_TRACE(point.x * 1000 + point.y);
        Click(ascii, point);
        EXPECT_TRUE(asciiNotices.empty());
        EXPECT_EQ(ascii->Page(), 1);
    }
    // The grid's first pixel row and last column still belong to keys.
    Click(ascii, wxPoint(1, AsciiKeyboard::kGridTop));
    // The expected 0x80 + 16 + 15 means row 1, column 15 of page 1. So y=100 falls in the grid's
    // second row, and a row holds 16 keys.
    Click(ascii, wxPoint(16 * AsciiKeyboard::kKeyWidth, 100));
    ASSERT_EQ(asciiNotices.size(), 2u);
    EXPECT_EQ(asciiNotices[0].value, 0x80);
    EXPECT_EQ(asciiNotices[1].value, 0x80 + 16 + 15);
}

TEST_F(KeyboardCtrlTest, AsciiKeyboardIsUsableWithTheKeysAlone) {
    Open();
    // Only key presses from here on; they go straight to the control's handler.
    ascii->SetFocus();
    Press(ascii, WXK_UP); // the top row stays put
    // Left from key 0 also stays at 0.
    Press(ascii, WXK_LEFT);
    EXPECT_EQ(ascii->CurrentKey(), 0);
    // Thirteen steps right reach key 13, which is 0x0D, so Enter sends "[ CR]".
    for (int i = 0; i < 13; ++i)
        Press(ascii, WXK_RIGHT);
    Press(ascii, WXK_RETURN);
    // Down moves one row of 16 to key 29, and PageDown shows page 1 at the same index. Space then
    // sends 0x80 + 29 = 0x9D.
    Press(ascii, WXK_DOWN);
    Press(ascii, WXK_PAGEDOWN);
    Press(ascii, WXK_SPACE);
    Press(ascii, WXK_PAGEUP);
    // PageUp went back to page 0 at key 29. Six of these seven moves reach 29 + 6 × 16 = 125, so
    // keypad Enter sends '}'.
    for (int i = 0; i < 7; ++i)
        Press(ascii, WXK_DOWN); // the bottom row stays put
    Press(ascii, WXK_NUMPAD_ENTER);
    ASSERT_EQ(asciiNotices.size(), 3u);
    EXPECT_EQ(asciiNotices[0].text, "[ CR]");
    EXPECT_EQ(asciiNotices[1].text, "[0x9d]");
    EXPECT_EQ(asciiNotices[2].text, "}");
    // CurrentKey is an index within the shown page, not a byte.
    EXPECT_EQ(ascii->CurrentKey(), 125);
    Screenshot(frame, "dataformat-keyboards-focus.png");
}

TEST_F(KeyboardCtrlTest, KeyPadClicksComposeKeyStrokesWithTheModifiersBefore) {
    Open();
    struct Case {
        std::vector<std::string> clicks;
        std::vector<std::string> texts; // one notice a click; modifiers send ""
    };
    // Each text is the modifier byte followed by the key byte, in hex. Here 3C adds 04, 2C adds 01
    // and 39 adds 02, so 2C with 39 gives 03.
    const Case cases[] = {
        {{"3C", "04"}, {"", "0404"}},
        {{"04"}, {"0004"}},
        {{"2C", "39", "04"}, {"", "", "0304"}},
        {{"2C", "04", "04"}, {"", "0104", "0004"}}, // a stroke clears the modifiers
    };
    // Both layouts run the same cases, so these codes must exist in each layout. The layout tabs
    // sit at x=90 and x=270.
    for (KeyPadLayout layout : {KeyPadLayout::Us, KeyPadLayout::European}) {
        Click(pad, layout == KeyPadLayout::Us ? wxPoint(90, 20) : wxPoint(270, 20));
        ASSERT_EQ(pad->ShownLayout(), layout);
        ASSERT_FALSE(pad->Pad(layout).Keys().empty());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.texts.back());
            padNotices.clear();
            for (const std::string& code : c.clicks)
                ClickPadKey(code);
            std::vector<std::string> texts;
            for (const Notice& notice : padNotices)
                texts.push_back(notice.text);
            EXPECT_EQ(texts, c.texts);
            // Every case ends on a key stroke, so no modifier is left pending.
            EXPECT_EQ(pad->Modifiers(), 0);
        }
    }
    // A modifier click with no stroke after it stays pending.
    ClickPadKey("3A");
    EXPECT_EQ(pad->Modifiers(), 16);
    Screenshot(frame, "dataformat-keypad-european.png");
}

TEST_F(KeyboardCtrlTest, KeyPadIsUsableWithTheKeysAlone) {
    Open();
    pad->SetFocus();
    Press(pad, WXK_LEFT);
    EXPECT_EQ(pad->CurrentKey(), 0);
    // A click also makes the clicked key current, so the moves below start at "04". Its notice is
    // cleared so that only key presses count.
    ClickPadKey("04");
    padNotices.clear();
    Press(pad, WXK_DOWN); // to W or E, the row below
    const std::string below = CurrentPadKey().CodeText;
    EXPECT_TRUE(below == "12" || below == "13") << below;
    // Only the row is compared, since the column reached need not be the one left.
    Press(pad, WXK_UP); // back to the number row
    EXPECT_EQ(CurrentPadKey().Rect.Top, PadKey("04").Rect.Top);
    ClickPadKey("04");
    padNotices.clear();
    // Right of "04" is "05", so Enter sends "0005" with no modifiers. PageDown switches the layout
    // and sends nothing.
    Press(pad, WXK_RIGHT);
    Press(pad, WXK_RETURN);
    Press(pad, WXK_PAGEDOWN);
    EXPECT_EQ(pad->ShownLayout(), KeyPadLayout::European);
    ASSERT_EQ(padNotices.size(), 1u);
    EXPECT_EQ(padNotices[0].text, "0005");
    EXPECT_EQ(CharToByte("05", pad->GetKeyNameMap()), 0x05u);
}

TEST_F(KeyboardCtrlTest, KeyNamesOfBothLayoutsReadBackAsTheirBytes) {
    Open();
    const KeyNameMap names = pad->GetKeyNameMap();
    std::size_t keys = 0;
    // Every key of both layouts is checked against one name map.
    for (KeyPadLayout layout : {KeyPadLayout::Us, KeyPadLayout::European})
        for (const KeyboardKey& key : pad->Pad(layout).Keys()) {
            ++keys;
            EXPECT_EQ(CharToByte(key.CodeText, names), key.Value) << key.BottomText;
        }
    // The count equals the two maxima, so each layout file gave all of its keys.
    EXPECT_EQ(keys, KeyPad::kMaxUsKeys + KeyPad::kMaxEuropeanKeys);
}

TEST_F(KeyboardCtrlTest, KeyPadWithoutItsFileShowsNoKeysAndTheOtherLayoutStillTypes) {
    // Removed before the controls are built, so the European layout has no keys.
    std::filesystem::remove(folder / "Config" / "keyboard" / "keypad_European.xml");
    Open();
    EXPECT_TRUE(pad->Pad(KeyPadLayout::European).Keys().empty());
    // Showing the empty layout, clicking where keys would be and pressing Enter must all send
    // nothing.
    Click(pad, wxPoint(270, 20));
    Click(pad, wxPoint(50, 100));
    Press(pad, WXK_RETURN);
    EXPECT_TRUE(padNotices.empty());
    // Back on the US tab, a plain key still sends its stroke.
    Click(pad, wxPoint(90, 20));
    ClickPadKey("04");
    ASSERT_EQ(padNotices.size(), 1u);
    EXPECT_EQ(padNotices[0].text, "0004");
}

} // namespace
} // namespace tovarin::test
