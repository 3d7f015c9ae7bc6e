// The ASCII keyboard window: two pages of 128 keys covering every byte, drawn
// by hand. A click or Enter/Space on the chosen key sends EVT_ASCII_KEYBOARD_KEY
// to the parent (the byte in GetInt, the key's display text in GetString).
// Ui thread only.
#pragma once

#include "dataformat/KeyboardKey.h"

#include <wx/event.h>
#include <wx/font.h>
#include <wx/window.h>

namespace tovarin {

wxDECLARE_EVENT(EVT_ASCII_KEYBOARD_KEY, wxCommandEvent);

class CAsciiKeyBoardCtrl : public wxWindow {
public:
    explicit CAsciiKeyBoardCtrl(wxWindow* parent, wxWindowID id = wxID_ANY);

    int Page() const { return m_page; }
    void ShowPage(int page);
    // The key (0-127 of the shown page) the keyboard's arrows point at.
    int CurrentKey() const { return m_current; }
    // Display text of every key of both pages -> its byte.
    static const KeyNameMap& GetKeyNameMap();
    // Where a key of the shown page is drawn.
    static wxRect KeyRect(int index);
    // The page whose tab holds the point, or -1.
    static int TabAt(const wxPoint& point);

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnFocusChange(wxFocusEvent& event);
    void DrawTab(wxDC& dc, int page);
    void DrawKey(wxDC& dc, int index);
    void SendKey(int index);
    void MoveCurrent(int step);

    int m_page = 0;
    int m_pressed = -1;
    int m_current = 0;
    wxFont m_keyFont;
};

} // namespace tovarin
