// The key pad window: the pictures of the US and the European PC keyboard
// with the keys of Config/keyboard, drawn by hand. A click or Enter/Space on
// a key sends EVT_KEYPAD_KEY to the parent: the four-digit key stroke in
// GetString, or an empty string when the key only set a modifier bit.
// Ui thread only.
#pragma once

#include "dataformat/KeyPad.h"

#include <array>
#include <wx/event.h>
#include <wx/font.h>
#include <wx/window.h>

namespace tovarin {

wxDECLARE_EVENT(EVT_KEYPAD_KEY, wxCommandEvent);

class CKeyBoardCtrl : public wxWindow {
public:
    // The tab strip's height; the keys' tops are counted below it.
    static constexpr int kTabStripHeight = 40;

    explicit CKeyBoardCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);

    KeyPadLayout ShownLayout() const { return m_shown; }
    void ShowLayout(KeyPadLayout layout);
    const KeyPad& Pad(KeyPadLayout layout) const { return m_pads[Index(layout)]; }
    // The modifier bits set by the clicks since the last key stroke.
    int Modifiers() const { return m_composer.Modifiers(); }
    // The key of the shown layout the arrows point at (index into its keys).
    int CurrentKey() const { return m_current; }
    // Code text of every key of both layouts -> its byte.
    KeyNameMap GetKeyNameMap() const;
    // Where a key of the shown layout is drawn in the window.
    wxRect KeyRect(const KeyboardKey& key) const;
    // The layout whose tab holds the point, or nothing.
    static std::optional<KeyPadLayout> TabAt(const wxPoint& point);

private:
    static int Index(KeyPadLayout layout) { return layout == KeyPadLayout::Us ? 0 : 1; }
    const KeyPad& Shown() const { return Pad(m_shown); }
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void DrawKey(wxDC& dc, int index);
    void Press(int index);
    void MoveAcross(int step);
    void MoveVertically(int direction);

    std::array<KeyPad, 2> m_pads;
    KeyPadLayout m_shown = KeyPadLayout::Us;
    KeyStrokeComposer m_composer;
    int m_pressed = -1;
    int m_current = 0;
    wxFont m_keyFont;
};

} // namespace tovarin
