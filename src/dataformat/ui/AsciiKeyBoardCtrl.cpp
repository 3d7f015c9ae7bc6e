/*
 * Draws and runs the byte keyboard: two tabs choose the page, and a grid of keys from
 * AsciiKeyboard shows each key's display text above its three-digit value. Clicks and the arrow,
 * page, Enter and Space keys change m_current, the key the arrows point at, which is kept across
 * pages. They also change m_pressed, the key drawn dark until the button is released. Each change
 * repaints the whole window. Choosing a key builds EVT_ASCII_KEYBOARD_KEY from the shown page's
 * key and passes it into the window's event handling, from where the command event travels up to
 * the parent.
 */
#include "dataformat/ui/AsciiKeyBoardCtrl.h"

#include "dataformat/AsciiKeyboard.h"

#include <cstdio>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace tovarin {

wxDEFINE_EVENT(EVT_ASCII_KEYBOARD_KEY, wxCommandEvent);

namespace {

// Tab rectangles in window pixels. A point outside both of them belongs to no tab, and TabAt then
// returns -1.
const wxRect kTabs[2] = {wxRect(wxPoint(1, 1), wxPoint(100, 39)),
                         wxRect(wxPoint(101, 1), wxPoint(201, 38))};

// The grid's 8 rows of 31 pixels below the tab strip need more than the
// keyboard's nominal 249 pixels; the last row would be cut off.
constexpr int kHeight =
    AsciiKeyboard::kGridTop + 2 +
    AsciiKeyboard::kKeysPerPage / AsciiKeyboard::kColumns * AsciiKeyboard::kKeyHeight;

// The window's font, made smaller until the widest key name fits a key.
wxFont KeyFont(wxWindow* window) {
    wxFont font = window->GetFont();
    wxClientDC dc(window);
    // Shrinks the font half a point at a time until the key name fits with two pixels to spare on
    // each side. It stops at 5 points even if the name still does not fit.
    for (;;) {
        dc.SetFont(font);
        if (dc.GetTextExtent("[ NULL]").x <= AsciiKeyboard::kKeyWidth - 4 ||
            font.GetFractionalPointSize() <= 5)
            return font;
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 0.5);
    }
}

} // namespace

CAsciiKeyBoardCtrl::CAsciiKeyBoardCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxSize(AsciiKeyboard::kWindowWidth, kHeight),
               wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
    // This paint style leaves all background drawing to OnPaint, which wxAutoBufferedPaintDC
    // needs.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetMinSize(GetSize());
    m_keyFont = KeyFont(this);
    Bind(wxEVT_PAINT, &CAsciiKeyBoardCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CAsciiKeyBoardCtrl::OnLeftDown, this);
    // A double click is handled as a press, so two fast clicks send the key twice.
    Bind(wxEVT_LEFT_DCLICK, &CAsciiKeyBoardCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CAsciiKeyBoardCtrl::OnLeftUp, this);
    // wxWANTS_CHARS lets arrows, Enter and Tab reach this handler, which is why Tab navigation is
    // done by hand in OnKeyDown.
    Bind(wxEVT_KEY_DOWN, &CAsciiKeyBoardCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CAsciiKeyBoardCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CAsciiKeyBoardCtrl::OnFocusChange, this);
}

const KeyNameMap& CAsciiKeyBoardCtrl::GetKeyNameMap() {
    return AsciiKeyboard::GetKeyNameMap();
}

wxRect CAsciiKeyBoardCtrl::KeyRect(int index) {
    // The first row and column start one pixel in, as the click formula counts.
    return wxRect(1 + (index % AsciiKeyboard::kColumns) * AsciiKeyboard::kKeyWidth,
                  AsciiKeyboard::kGridTop + 1 +
                      (index / AsciiKeyboard::kColumns) * AsciiKeyboard::kKeyHeight,
                  AsciiKeyboard::kKeyWidth, AsciiKeyboard::kKeyHeight);
}

int CAsciiKeyBoardCtrl::TabAt(const wxPoint& point) {
    for (int page = 0; page < 2; ++page)
        if (kTabs[page].Contains(point))
            return page;
    return -1;
}

void CAsciiKeyBoardCtrl::ShowPage(int page) {
    // Out-of-range pages and the page already shown are ignored. Switching clears the pressed look
    // but keeps m_current, so the arrows point at the same position on the new page.
    if (page < 0 || page > 1 || page == m_page)
        return;
    m_page = page;
    m_pressed = -1;
    Refresh();
}

void CAsciiKeyBoardCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    for (int page = 0; page < 2; ++page)
        DrawTab(dc, page);
    dc.SetFont(m_keyFont);
    for (int index = 0; index < AsciiKeyboard::kKeysPerPage; ++index)
        DrawKey(dc, index);
}

void CAsciiKeyBoardCtrl::DrawTab(wxDC& dc, int page) {
    const bool shown = page == m_page;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    dc.SetBrush(wxBrush(shown ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)
                              : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.DrawRectangle(kTabs[page]);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
    dc.DrawLabel(wxString::FromUTF8(AsciiKeyboard::PageTitle(page)), kTabs[page], wxALIGN_CENTRE);
}

void CAsciiKeyBoardCtrl::DrawKey(wxDC& dc, int index) {
    const KeyboardKey& key = AsciiKeyboard::KeyOf(m_page, index);
    const wxRect rect = KeyRect(index);
    const bool pressed = index == m_pressed;
    // The focus frame is drawn only while the window has focus, which is why each focus change
    // repaints.
    const bool current = index == m_current && HasFocus();
    dc.SetPen(wxPen(
        wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNSHADOW),
        current ? 2 : 1));
    dc.SetBrush(wxBrush(pressed ? wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)
                                : wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW)));
    dc.DrawRectangle(wxRect(rect).Deflate(1));
    char number[8];
    // Values are padded to three digits, so byte 65 shows as "065".
    std::snprintf(number, sizeof number, "%03d", key.Value);
    // The display text holds bytes above 0x7F only as "[0x..]" names, so it
    // is plain ASCII.
    const wxString label = wxString::FromAscii(key.DisplayText.c_str()) + "\n" + number;
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawLabel(label, rect, wxALIGN_CENTRE);
}

void CAsciiKeyBoardCtrl::OnLeftDown(wxMouseEvent& event) {
    // Focus is taken first, so the arrows work after any click, even on a tab or between keys.
    SetFocus();
    const wxPoint point = event.GetPosition();
    if (int page = TabAt(point); page >= 0) {
        ShowPage(page);
        return;
    }
    std::optional<int> index = AsciiKeyboard::KeyIndexAt(point.x, point.y);
    if (!index)
        return;
    m_current = *index;
    m_pressed = *index;
    Refresh();
    // The capture keeps the button-up coming here when the button is released outside, so the
    // pressed look is still cleared. The check avoids capturing again while this window already
    // holds the capture.
    if (!HasCapture())
        CaptureMouse();
    SendKey(*index);
}

void CAsciiKeyBoardCtrl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
    if (m_pressed >= 0) {
        m_pressed = -1;
        Refresh();
    }
}

void CAsciiKeyBoardCtrl::MoveCurrent(int step) {
    const int next = m_current + step;
    // There is no wrapping: Left on key 0, or Up in the top row, would go below 0 and is ignored,
    // and so is a step past the last key.
    if (next < 0 || next >= AsciiKeyboard::kKeysPerPage)
        return;
    m_current = next;
    Refresh();
}

void CAsciiKeyBoardCtrl::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        MoveCurrent(-1);
        break;
    case WXK_RIGHT:
        MoveCurrent(1);
        break;
    case WXK_UP:
        MoveCurrent(-AsciiKeyboard::kColumns);
        break;
    case WXK_DOWN:
        MoveCurrent(AsciiKeyboard::kColumns);
        break;
    case WXK_PAGEUP:
        ShowPage(0);
        break;
    case WXK_PAGEDOWN:
        ShowPage(1);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        SendKey(m_current);
        break;
    case WXK_TAB:
        // With wxWANTS_CHARS the Tab key arrives here, so focus is moved to the next or previous
        // control explicitly.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        break;
    default:
        event.Skip();
    }
}

void CAsciiKeyBoardCtrl::OnFocusChange(wxFocusEvent& event) {
    Refresh();
    // Skip lets the default focus handling run as well.
    event.Skip();
}

void CAsciiKeyBoardCtrl::SendKey(int index) {
    const KeyboardKey& key = AsciiKeyboard::KeyOf(m_page, index);
    wxCommandEvent notice(EVT_ASCII_KEYBOARD_KEY, GetId());
    notice.SetEventObject(this);
    notice.SetInt(key.Value);
    notice.SetString(wxString::FromAscii(key.DisplayText.c_str()));
    // ProcessWindowEvent runs this window's handlers first; a command event they do not handle
    // goes on up to the parent.
    ProcessWindowEvent(notice);
}

} // namespace tovarin
