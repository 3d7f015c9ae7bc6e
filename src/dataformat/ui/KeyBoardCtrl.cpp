/*
 * Draws a clickable key pad with two layouts, US and European, chosen by the two tabs at its top,
 * by Page Up or by Page Down. Each layout is loaded from its own config file. A click, or Enter or
 * Space on the current key, goes through Press. Press passes the key to the composer and sends
 * EVT_KEYPAD_KEY with the key's value and the composed stroke; the stroke is empty while only
 * modifiers are held. The arrow keys move m_current, the key ringed while the control has focus.
 * m_pressed marks the key drawn as held.
 */
#include "dataformat/ui/KeyBoardCtrl.h"

#include "base/AppEnvironment.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

namespace tovarin {

wxDEFINE_EVENT(EVT_KEYPAD_KEY, wxCommandEvent);

namespace {

// Paired by index with kLayouts. Each tab spans both corner points, inclusive.
const wxRect kTabs[2] = {wxRect(wxPoint(2, 2), wxPoint(180, 38)),
                         wxRect(wxPoint(182, 2), wxPoint(362, 38))};
const KeyPadLayout kLayouts[2] = {KeyPadLayout::Us, KeyPadLayout::European};

// US key coordinates are scaled by a percentage, with integer division. At 80 percent, for
// example, 50 would become 40.
int Scaled(const KeyPad& pad, int value) {
    return pad.Layout() == KeyPadLayout::Us ? value * KeyPad::kUsScalePercent / 100 : value;
}

// The window's font, made smaller until a long key label fits the narrow
// keys of the US picture.
wxFont KeyFont(wxWindow* window) {
    // The room is a 38-unit US key after scaling, less 4 pixels of margin.
    const int room = 38 * KeyPad::kUsScalePercent / 100 - 4;
    wxFont font = window->GetFont();
    wxClientDC dc(window);
    for (;;) {
        dc.SetFont(font);
        // The loop stops at 5 points even if the label still does not fit, so it always ends.
        if (dc.GetTextExtent("ScrLk").x <= room || font.GetFractionalPointSize() <= 5)
            return font;
        font.SetFractionalPointSize(font.GetFractionalPointSize() - 0.5);
    }
}

} // namespace

CKeyBoardCtrl::CKeyBoardCtrl(wxWindow* parent, wxWindowID id)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize,
               wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE) {
    // A layout whose file is missing or broken shows no keys; the other
    // still works.
    for (int i = 0; i < 2; ++i)
        m_pads[i] = KeyPad::Load(
            AppEnvironment::Instance().ConfigFile(KeyPad::FileOf({}, kLayouts[i])), kLayouts[i]);
    // The width starts at the right edge of the second tab plus 2, which is 364. It grows to the
    // widest scaled pad, and the height grows to the tallest.
    int width = kTabs[1].GetRight() + 2, height = 0;
    for (const KeyPad& pad : m_pads) {
        width = std::max(width, Scaled(pad, pad.Width()));
        height = std::max(height, Scaled(pad, pad.Height()));
    }
    SetSize(wxSize(width, kTabStripHeight + height));
    SetMinSize(GetSize());
    // wxAutoBufferedPaintDC in OnPaint needs the paint background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_keyFont = KeyFont(this);
    Bind(wxEVT_PAINT, &CKeyBoardCtrl::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CKeyBoardCtrl::OnLeftDown, this);
    // A quick second click arrives as a double-click and is treated as another press.
    Bind(wxEVT_LEFT_DCLICK, &CKeyBoardCtrl::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &CKeyBoardCtrl::OnLeftUp, this);
    Bind(wxEVT_KEY_DOWN, &CKeyBoardCtrl::OnKeyDown, this);
    Bind(wxEVT_SET_FOCUS, &CKeyBoardCtrl::OnFocusChange, this);
    Bind(wxEVT_KILL_FOCUS, &CKeyBoardCtrl::OnFocusChange, this);
}

KeyNameMap CKeyBoardCtrl::GetKeyNameMap() const {
    KeyNameMap names = m_pads[0].GetKeyNameMap();
    // merge moves only names not already present, so for a name both layouts share, the US
    // layout's entry is kept.
    names.merge(m_pads[1].GetKeyNameMap());
    return names;
}

wxRect CKeyBoardCtrl::KeyRect(const KeyboardKey& key) const {
    const KeyPad& pad = Shown();
    // Key coordinates are in layout units. They are scaled and then placed below the tab strip.
    return wxRect(Scaled(pad, key.Rect.Left), kTabStripHeight + Scaled(pad, key.Rect.Top),
                  Scaled(pad, key.Rect.Width), Scaled(pad, key.Rect.Height));
}

std::optional<KeyPadLayout> CKeyBoardCtrl::TabAt(const wxPoint& point) {
    for (int i = 0; i < 2; ++i)
        if (kTabs[i].Contains(point))
            return kLayouts[i];
    return std::nullopt;
}

void CKeyBoardCtrl::ShowLayout(KeyPadLayout layout) {
    if (layout == m_shown)
        return;
    m_shown = layout;
    // The key indices belong to the old layout, so the pressed mark is cleared and the current key
    // goes back to the first one.
    m_pressed = -1;
    m_current = 0;
    Refresh();
}

void CKeyBoardCtrl::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
    dc.Clear();
    for (int i = 0; i < 2; ++i) {
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
        dc.SetBrush(wxBrush(wxSystemSettings::GetColour(
            kLayouts[i] == m_shown ? wxSYS_COLOUR_WINDOW : wxSYS_COLOUR_BTNFACE)));
        dc.DrawRectangle(kTabs[i]);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        dc.DrawLabel(wxString::FromUTF8(KeyPad::Title(kLayouts[i])), kTabs[i], wxALIGN_CENTRE);
    }
    dc.SetFont(m_keyFont);
    for (int index = 0; index < static_cast<int>(Shown().Keys().size()); ++index)
        DrawKey(dc, index);
}

void CKeyBoardCtrl::DrawKey(wxDC& dc, int index) {
    const KeyboardKey& key = Shown().Keys()[index];
    // A modifier that is on is filled like a held key, so the user can see that it applies to the
    // next key.
    const bool modifierOn = (KeyPad::ModifierBit(key.CodeText) & Modifiers()) != 0;
    // The ring shows only while the control has focus; OnFocusChange repaints when focus changes.
    const bool current = index == m_current && HasFocus();
    dc.SetPen(wxPen(
        wxSystemSettings::GetColour(current ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNSHADOW),
        current ? 2 : 1));
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(
        index == m_pressed || modifierOn ? wxSYS_COLOUR_BTNSHADOW : wxSYS_COLOUR_WINDOW)));
    const wxRect rect = KeyRect(key);
    dc.DrawRectangle(wxRect(rect).Deflate(1));
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
    dc.DrawLabel(wxString::FromUTF8(key.BottomText), rect, wxALIGN_CENTRE);
}

void CKeyBoardCtrl::OnLeftDown(wxMouseEvent& event) {
    // Focus is taken first so the arrow keys work after a click, even on a tab.
    SetFocus();
    const wxPoint point = event.GetPosition();
    if (std::optional<KeyPadLayout> layout = TabAt(point)) {
        ShowLayout(*layout);
        return;
    }
    const KeyboardKey* key = Shown().KeyAt(point.x, point.y - kTabStripHeight);
    if (!key)
        return;
    // Capturing the mouse makes the button release reach OnLeftUp even outside the control, so the
    // held look is always cleared.
    if (!HasCapture())
        CaptureMouse();
    // The key's index comes from its position in the shown layout's key vector.
    Press(static_cast<int>(key - Shown().Keys().data()));
}

void CKeyBoardCtrl::OnLeftUp(wxMouseEvent&) {
    if (HasCapture())
        ReleaseMouse();
    if (m_pressed >= 0) {
        m_pressed = -1;
        Refresh();
    }
}

void CKeyBoardCtrl::Press(int index) {
    if (index < 0 || index >= static_cast<int>(Shown().Keys().size()))
        return;
    m_current = index;
    m_pressed = index;
    // The composer has no stroke for a modifier alone, and the event then carries an empty string.
    std::optional<std::string> stroke = m_composer.Click(Shown().Keys()[index]);
    Refresh();
    wxCommandEvent notice(EVT_KEYPAD_KEY, GetId());
    notice.SetEventObject(this);
    notice.SetInt(Shown().Keys()[index].Value);
    notice.SetString(stroke ? wxString::FromAscii(stroke->c_str()) : wxString());
    ProcessWindowEvent(notice);
}

void CKeyBoardCtrl::MoveAcross(int step) {
    const int next = m_current + step;
    // Moves in key-list order and stops at either end, without wrapping.
    if (next < 0 || next >= static_cast<int>(Shown().Keys().size()))
        return;
    m_current = next;
    Refresh();
}

// The key of the nearest row above (direction -1) or below (+1) whose centre
// is closest to the current key's centre.
void CKeyBoardCtrl::MoveVertically(int direction) {
    const auto& keys = Shown().Keys();
    if (keys.empty())
        return;
    const tovarin::KeyRect& from = keys[m_current].Rect;
    const int fromX = from.Left + from.Width / 2;
    // For example, a key with top 40 and height 30 gives a slack of 15. Going down, keys with tops
    // 70 and 100 are 30 and 60 away, so the nearest row is 30. Keys whose distance is between 16
    // and 44 form that row.
    const int slack = std::max(1, from.Height / 2);
    auto rowDistance = [&](const KeyboardKey& key) {
        return (key.Rect.Top - from.Top) * direction;
    };
    int nearestRow = INT_MAX;
    for (const KeyboardKey& key : keys)
        if (rowDistance(key) >= slack)
            nearestRow = std::min(nearestRow, rowDistance(key));
    int best = -1, bestDx = INT_MAX;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) {
        if (nearestRow == INT_MAX || std::abs(rowDistance(keys[i]) - nearestRow) >= slack)
            continue;
        const int dx = std::abs(keys[i].Rect.Left + keys[i].Rect.Width / 2 - fromX);
        if (dx < bestDx) {
            best = i;
            bestDx = dx;
        }
    }
    // If there is no row in that direction, the current key stays.
    if (best >= 0) {
        m_current = best;
        Refresh();
    }
}

void CKeyBoardCtrl::OnKeyDown(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_LEFT:
        MoveAcross(-1);
        break;
    case WXK_RIGHT:
        MoveAcross(1);
        break;
    case WXK_UP:
        MoveVertically(-1);
        break;
    case WXK_DOWN:
        MoveVertically(1);
        break;
    case WXK_PAGEUP:
        ShowLayout(KeyPadLayout::Us);
        break;
    case WXK_PAGEDOWN:
        ShowLayout(KeyPadLayout::European);
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        Press(m_current);
        // A key pressed from the keyboard gets no button release, so the held look is cleared
        // right away.
        m_pressed = -1;
        Refresh();
        break;
    case WXK_TAB:
        // wxWANTS_CHARS sends Tab here, so focus has to be moved on explicitly.
        Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward
                                   : wxNavigationKeyEvent::IsForward);
        break;
    default:
        event.Skip();
    }
}

void CKeyBoardCtrl::OnFocusChange(wxFocusEvent& event) {
    // Repaints so that the current key's focus ring appears or disappears.
    Refresh();
    event.Skip();
}

} // namespace tovarin
