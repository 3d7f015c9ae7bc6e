/*
 * Builds the choice-style setting controls: a radio group, an on/off switch drawn from two
 * pictures, and the collapsible group title row. Pictures come from the Images folder through
 * LoadControlPicture, with a grey box when a file cannot be loaded. Each control creates its
 * windows in Create from its setting record and positions them in Layout relative to its row.
 * ShowValue shows one of the record's values, and user input is written back through SetNewValue
 * only when the value differs. CCheckButton is drawn by hand and reports user flips through
 * onToggled, which CToggleButtonControl connects to the record.
 */
#include "controls/ui/ChoiceControls.h"

#include "base/AppEnvironment.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <algorithm>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

namespace tovarin {

wxBitmap LoadControlPicture(const char* fileName, int width, int height) {
    std::filesystem::path path = AppEnvironment::Instance().Path("Images") / fileName;
    wxImage image;
    // A missing file and an unreadable image both fall to the placeholder of the requested size.
    if (std::filesystem::exists(path) && image.LoadFile(wxString(path.string())) && image.IsOk())
        return wxBitmap(image);
    // A plain grey box keeps the row usable without the picture.
    wxBitmap bitmap(width, height);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    return bitmap;
}

// Radio group.

bool CGroupRadioControl::Create() {
    if (!m_record)
        return false;
    m_box = CreateGroupBox();
    const SupportLists lists(*m_record);
    const int32_t newNumber = NumberOf(m_record->NewValue);
    std::vector<bool> checked;
    for (const auto& item : CCmdNameXmlInfo::ParseSettingsList(m_record->SettingsList, false)) {
        bool check = false;
        // An unsupported item gets a button only when its number equals the record's new value,
        // and that button starts checked. A supported item's button is checked when its value text
        // equals the current value.
        if (lists.Unsupported(item.ValueText)) {
            if (item.Number != newNumber)
                continue;
            check = true;
        } else {
            check = item.ValueText == m_record->CurrentValue;
        }
        auto* button =
            new wxRadioButton(m_parent, static_cast<int>(TakeId()), Wx(item.Label),
                              wxDefaultPosition, wxDefaultSize, m_buttons.empty() ? wxRB_GROUP : 0);
        Own(button);
        size_t index = m_buttons.size();
        On(button, wxEVT_RADIOBUTTON, [this, index](wxCommandEvent&) { Click(index); });
        m_buttons.push_back(button);
        m_values.push_back(item.ValueText);
        checked.push_back(check);
    }
    // A radio group always has one button checked; the hidden one stands
    // for "no choice".
    m_none = new wxRadioButton(m_parent, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1),
                               m_buttons.empty() ? wxRB_GROUP : 0);
    Own(m_none);
    m_none->Hide();
    // The hidden button is checked first and then overridden by any button marked checked. With no
    // match the group shows no visible choice.
    m_none->SetValue(true);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (checked[i])
            m_buttons[i]->SetValue(true);
    // 34 for the frame plus 29 per button.
    SetHeight(34 + 29 * static_cast<int>(m_buttons.size()));
    ApplyPageFont();
    return true;
}

int CGroupRadioControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    const int y = RowY();
    const int boxLeft = m_left + 10, boxWidth = std::max(width - 20, 0);
    if (m_box)
        m_box->SetSize(boxLeft, y, boxWidth, m_height);
    for (size_t i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->SetSize(boxLeft + 30, y + 30 + static_cast<int>(i) * 29,
                              std::max(boxWidth - 60, 0), 24);
    return m_right - 10;
}

bool CGroupRadioControl::AddToolTips() {
    if (!m_record || !m_parent)
        return false;
    for (wxRadioButton* button : m_buttons)
        button->SetToolTip(Wx(m_record->CommandName));
    return true;
}

bool CGroupRadioControl::Show(bool visible) {
    CControlBase::Show(visible);
    // The placeholder is hidden again after the base Show, so it stays invisible whatever the base
    // did.
    if (m_none)
        m_none->Hide();
    return true;
}

void CGroupRadioControl::Check(const std::string& value) {
    bool any = false;
    for (size_t i = 0; i < m_buttons.size(); ++i)
        if (m_values[i] == value && !any) {
            m_buttons[i]->SetValue(true);
            any = true;
        }
    if (!any && m_none)
        m_none->SetValue(true);
}

void CGroupRadioControl::Click(size_t i) {
    if (i >= m_buttons.size())
        return;
    m_buttons[i]->SetValue(true);
    // The record changes only when the value differs, and the button's label is stored as the
    // value text.
    if (m_values[i] != m_record->NewValue)
        m_record->SetNewValue(m_values[i], Utf8(m_buttons[i]->GetLabel()));
}

void CGroupRadioControl::ShowValue(int which) {
    if (const std::string* value = ValueOf(which))
        Check(*value);
}

// Switch.

CCheckButton::CCheckButton(wxWindow* parent, int id, const wxString& caption)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE | wxWANTS_CHARS) {
    SetLabel(caption);
    // The whole background is painted in OnPaint, which clears it with the parent's colour before
    // drawing the picture.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_offPicture = LoadControlPicture("switch_off.png", 44, 22);
    m_onPicture = LoadControlPicture("switch_on.png", 44, 22);
    Bind(wxEVT_PAINT, &CCheckButton::OnPaint, this);
    // A click takes focus, so the space key then works and the dotted focus frame shows.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        SetFocus();
        Toggle();
    });
    // Space toggles; other keys are skipped to normal handling such as tab navigation.
    Bind(wxEVT_CHAR, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_SPACE)
            Toggle();
        else
            event.Skip();
    });
    // A focus change redraws the control to add or remove the focus frame.
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        Refresh();
        event.Skip();
    });
}

void CCheckButton::SetOn(bool on) {
    m_on = on;
    Refresh();
}

void CCheckButton::SetStateLabels(const wxString& off, const wxString& on) {
    m_offLabel = off;
    m_onLabel = on;
    Refresh();
}

void CCheckButton::Toggle() {
    // A disabled switch ignores clicks and the space key, while SetOn still changes it from code.
    if (!IsEnabled())
        return;
    SetOn(!m_on);
    // The callback fires only from Toggle and not from SetOn, so showing a value never writes it
    // back.
    if (onToggled)
        onToggled(m_on);
}

wxSize CCheckButton::DoGetBestSize() const {
    // A fixed width of 180; the height is the picture or the text height plus 4, whichever is
    // taller.
    return wxSize(180, std::max(m_onPicture.GetHeight() + 4, GetCharHeight() + 4));
}

void CCheckButton::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetParent()->GetBackgroundColour()));
    dc.Clear();
    const wxBitmap& picture = m_on ? m_onPicture : m_offPicture;
    const wxSize size = GetClientSize();
    // The picture sits at the left, centred vertically, and the state label starts 8 pixels after
    // it.
    dc.DrawBitmap(picture, 0, (size.y - picture.GetHeight()) / 2, true);
    dc.SetFont(GetFont());
    dc.SetTextForeground(IsEnabled() ? GetForegroundColour() : *wxLIGHT_GREY);
    const wxString& label = m_on ? m_onLabel : m_offLabel;
    const int textX = picture.GetWidth() + 8;
    dc.DrawText(label, textX, (size.y - dc.GetCharHeight()) / 2);
    if (HasFocus()) {
        dc.SetPen(wxPen(*wxLIGHT_GREY, 1, wxPENSTYLE_DOT));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(0, 0, size.x, size.y);
    }
}

bool CToggleButtonControl::Create() {
    if (!m_record)
        return false;
    CreateCaption();
    auto* button = new CCheckButton(m_parent, static_cast<int>(TakeId()), Wx(m_record->Caption()));
    SetMainWindow(button);
    auto items = CCmdNameXmlInfo::ParseSettingsList(m_record->SettingsList, false);
    // Labels and numbers are taken only from a list of exactly two items; otherwise the member
    // defaults stay.
    if (items.size() == 2) {
        m_offLabel = items[0].Label;
        m_onLabel = items[1].Label;
        // Online, the off and on numbers are the record's Minimum and Maximum; offline, they are
        // the two items' numbers.
        if (CSaveCfg::GetInstance().Online()) {
            m_offNumber = m_record->Minimum;
            m_onNumber = m_record->Maximum;
        } else {
            m_offNumber = items[0].Number;
            m_onNumber = items[1].Number;
        }
    }
    button->SetStateLabels(Wx(m_offLabel), Wx(m_onLabel));
    // Any current number other than the off number shows as on.
    button->SetOn(NumberOf(m_record->CurrentValue) != m_offNumber);
    button->onToggled = Guard(std::function<void(bool)>([this](bool on) { OnToggled(on); }));
    CreateHelpLine(m_record->GetHelpText(false, 0));
    ApplyPageFont();
    return true;
}

int CToggleButtonControl::Layout() {
    int result = CControlBase::Layout();
    if (CCheckButton* button = Switch()) {
        wxRect rect = button->GetRect();
        // The width is capped at 180 or the column width, whichever is smaller; the base layout's
        // position and height are kept.
        button->SetSize(rect.x, rect.y, std::min(180, ColumnWidth()), rect.height);
    }
    return result;
}

void CToggleButtonControl::OnToggled(bool on) {
    const int32_t number = on ? m_onNumber : m_offNumber;
    // The number is written as decimal text, with the matching label, only when it differs from
    // the new value.
    if (number != NumberOf(m_record->NewValue))
        m_record->SetNewValue(std::to_string(number), on ? m_onLabel : m_offLabel);
}

void CToggleButtonControl::ShowValue(int which) {
    const std::string* value = ValueOf(which);
    if (value && Switch())
        Switch()->SetOn(NumberOf(*value) != m_offNumber);
}

// Group title.

bool CGroupNameControl::Create() {
    if (!m_group && !m_record)
        return false;
    // A title row of a setting shows its caption; a group's header the
    // group title.
    std::string text = m_record ? m_record->Caption() : m_group->Title();
    auto* title = new wxStaticText(m_parent, static_cast<int>(TakeId()), Wx(text));
    m_title = title;
    Own(title);
    // The parent's font is copied before ApplyPageFont and made bold for the title afterwards, so
    // the title stays bold.
    wxFont bold = m_parent->GetFont();
    auto* line = new wxStaticLine(m_parent, static_cast<int>(TakeId()));
    m_line = line;
    Own(line);
    auto* button = new wxBitmapButton(m_parent, static_cast<int>(TakeId()),
                                      LoadControlPicture("group_expanded.png", 20, 20),
                                      wxDefaultPosition, wxSize(34, 26), wxBORDER_NONE);
    m_button = button;
    SetMainWindow(button);
    // The picture follows the group's state; without a group it shows expanded.
    ShowBitmap(m_group && !m_group->expanded ? kCollapsedBitmap : kExpandedBitmap);
    On(button, wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleGroup(); });
    ApplyPageFont();
    title->SetFont(bold.Bold());
    return true;
}

void CGroupNameControl::ShowBitmap(int resource) {
    m_bitmapShown = resource;
    if (m_button)
        m_button->SetBitmap(LoadControlPicture(
            resource == kExpandedBitmap ? "group_expanded.png" : "group_collapsed.png", 20, 20));
}

void CGroupNameControl::ToggleGroup() {
    if (!m_group)
        return;
    const bool expand = !m_group->expanded;
    // The group state changes first, then the page is laid out again, then the picture is swapped
    // to match.
    m_group->SetExpanded(expand);
    RelayoutPage();
    ShowBitmap(expand ? kExpandedBitmap : kCollapsedBitmap);
}

int CGroupNameControl::Layout() {
    const int width = PageWidth();
    m_right = m_left + width;
    const int y = RowY();
    // The row height comes from the row's top and bottom, and the title is centred in it 2 pixels
    // higher.
    const int rowHeight = m_bottom - m_top;
    if (m_title) {
        int textHeight = m_title->GetBestSize().y;
        // The title and the line stop 70 pixels before the right edge, leaving room for the
        // 34-pixel button placed 44 pixels from it.
        m_title->SetSize(m_left + 10, y + (rowHeight - textHeight) / 2 - 2,
                         std::max(m_right - 70 - (m_left + 10), 0), textHeight);
    }
    if (m_line)
        m_line->SetSize(m_left + 10, y + rowHeight - 1, std::max(m_right - 70 - (m_left + 10), 0),
                        1);
    if (m_button)
        m_button->SetSize(m_right - 44, y + (rowHeight - 26) / 2, 34, 26);
    return m_right - 10;
}

bool CGroupNameControl::AddToolTips() {
    if (m_record)
        return CControlBase::AddToolTips();
    // A group header without a setting record sets no tool tip and succeeds whenever it has a
    // parent.
    return m_parent != nullptr;
}

} // namespace tovarin
