/*
 * Shows the pending entries of ConfigHistory in a virtual list box and lets the user undo them or
 * open their page. CUndoListBox registers an observer on ConfigHistory in its constructor and
 * removes it in its destructor. Every history change runs Reload, which resets the row count and
 * hides the undo button. Each row is drawn in two parts split at m_split, and the user can drag
 * that divider with the mouse. Selecting a row, resizing the list or dragging the scroll thumb
 * re-places one undo button, created on first need, over the selected row. CUndoDlg places the
 * list above the barcode choices; its button records those choices and opens the page holding the
 * CREATEBARCODE setting through the same showPage callback that a double click uses.
 */
#include "config/ui/UndoDlg.h"

#include "base/LanguageTable.h"
#include "config/CmdNameXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "device/DeviceText.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"

#include <wx/dc.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
// Row height in device-independent pixels. OnMeasureItem and PlaceUndoButton both convert it with
// FromDIP, so the button's computed top matches the drawn rows.
constexpr int kRowHeight = 24;
// How many pixels either side of the divider a press still starts a drag, and the cursor shows the
// resize shape.
constexpr int kDragSlack = 5;
// The closest the divider may come to either edge of the client area.
constexpr int kDragMargin = 10;
} // namespace

CUndoListBox::CUndoListBox(wxWindow* parent)
    : wxVListBox(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    // The observer id is kept so the destructor can remove exactly this callback; otherwise
    // ConfigHistory could still call Reload on a destroyed list.
    m_observer = ConfigHistory::Instance().AddObserver([this] { Reload(); });
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { PlaceUndoButton(); });
    Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) { Activate(event.GetInt()); });
    Bind(wxEVT_LEFT_DOWN, &CUndoListBox::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CUndoListBox::OnMouse, this);
    Bind(wxEVT_MOTION, &CUndoListBox::OnMouse, this);
    // The undo button is placed in client coordinates, so a resize has to move it; Skip lets the
    // list box do its own size handling.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        PlaceUndoButton();
        event.Skip();
    });
    // CallAfter delays placement until the list has handled the scroll and updated its first
    // visible row, which PlaceUndoButton reads.
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, [this](wxScrollWinEvent& event) {
        event.Skip();
        CallAfter([this] { PlaceUndoButton(); });
    });
    Reload();
}

CUndoListBox::~CUndoListBox() {
    ConfigHistory::Instance().RemoveObserver(m_observer);
}

const std::vector<ConfigHistory::Entry>& CUndoListBox::Items() const {
    return ConfigHistory::Instance().Entries();
}

void CUndoListBox::Reload() {
    const int selected = GetSelection();
    SetItemCount(Items().size());
    // A selection past the new end is cleared: selection 4 becomes -1 when the history shrinks to
    // 3 entries. A lower selection keeps its index even if another entry now sits there.
    if (selected >= static_cast<int>(Items().size()))
        SetSelection(-1);
    // Any change of the list takes the undo button away: the row it stood
    // on may be another setting now.
    if (m_undo)
        m_undo->Hide();
    Refresh();
}

void CUndoListBox::SetSplitPosition(int x) {
    const int width = GetClientSize().x;
    // The upper bound uses max so that the range stays valid in a narrow client. A width of 15
    // gives the range 10 to 10, so the divider sits at 10.
    m_split = std::clamp(x, kDragMargin, std::max(kDragMargin, width - kDragMargin));
    PlaceUndoButton();
    Refresh();
}

wxCoord CUndoListBox::OnMeasureItem(size_t) const {
    return FromDIP(kRowHeight);
}

void CUndoListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
    if (n >= Items().size())
        return;
    // m_split is mutable so that drawing, a const method, can give the divider its first position.
    // That position is two thirds of the width, for example 300 of 450 pixels.
    if (m_split < 0)
        m_split = GetClientSize().x * 2 / 3;
    const CCmdNameXmlInfo& setting = *Items()[n].setting;
    const bool selected = static_cast<int>(n) == GetSelection();
    // The caption cell ends at the divider. The value cell runs from the divider to the row's
    // right edge inclusive, hence the +1.
    wxRect left(rect.x, rect.y, m_split - rect.x, rect.height);
    wxRect right(m_split, rect.y, rect.GetRight() - m_split + 1, rect.height);
    dc.SetPen(wxPen(wxColour(0xa0, 0xa0, 0xa0)));
    dc.SetBrush(wxBrush(selected ? wxColour(190, 190, 190) : *wxWHITE));
    dc.DrawRectangle(left);
    dc.SetPen(*wxWHITE_PEN);
    // A white line one pixel inside the top of the caption cell, drawn over the grey or white
    // fill.
    dc.DrawLine(left.x + 1, left.y + 1, left.GetRight() - 1, left.y + 1);
    dc.SetPen(wxPen(wxColour(0xa0, 0xa0, 0xa0)));
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(right);
    dc.SetFont(GetFont());
    dc.SetTextForeground(*wxBLACK);
    // Clipping each text to its deflated cell cuts a long caption at the divider instead of
    // letting it run over the value. Each clipping region is destroyed before the next one is set.
    dc.SetClippingRegion(left.Deflate(4, 0));
    dc.DrawText(wxString::FromUTF8(setting.Caption()), left.x + 4,
                left.y + (left.height - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
    dc.SetTextForeground(*wxRED);
    dc.SetClippingRegion(right.Deflate(4, 0));
    dc.DrawText(wxString::FromUTF8(ValueText(setting)), right.x + 4,
                right.y + (right.height - dc.GetCharHeight()) / 2);
    dc.DestroyClippingRegion();
}

void CUndoListBox::PlaceUndoButton() {
    const int selected = GetSelection();
    // The button is hidden when there is no valid selection or the selected row is scrolled out of
    // view, because its top is computed from the first visible row.
    if (selected < 0 || selected >= static_cast<int>(Items().size()) || !IsRowVisible(selected)) {
        if (m_undo)
            m_undo->Hide();
        return;
    }
    if (!m_undo) {
        // The button is a child of the list, so it is destroyed with it; later calls reuse the
        // same button.
        m_undo = new wxButton(this, wxID_ANY, LangText("ID_UNDO", "撤销"), wxDefaultPosition,
                              wxDefaultSize, wxBU_EXACTFIT | wxBORDER_NONE);
        m_undo->SetFont(ProgramFontSet::Dialog());
        m_undo->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UndoSelected(); });
    }
    const int rowHeight = FromDIP(kRowHeight);
    // Top of the selected row in client coordinates. With 24-pixel rows, selected row 7 and first
    // visible row 5, the top is 48.
    const int top = (selected - static_cast<int>(GetVisibleRowsBegin())) * rowHeight;
    const int width = std::min(30, GetClientSize().x / 3);
    // The label is set again on every placement, so a language change shows the next time the
    // button is placed.
    m_undo->SetLabel(LangText("ID_UNDO", "撤销"));
    // The button sits at the right end of the row, at most 30 pixels or a third of the width wide,
    // inset one pixel from the top and from the right edge.
    m_undo->SetSize(GetClientSize().x - width - 1, top + 1, width, rowHeight - 3);
    m_undo->Show();
    // Raise keeps the button above the rows the list draws.
    m_undo->Raise();
}

void CUndoListBox::UndoSelected() {
    const int selected = GetSelection();
    if (selected < 0 || selected >= static_cast<int>(Items().size()))
        return;
    CCmdNameXmlInfo& setting = *Items()[selected].setting;
    // The selection is dropped before the entry leaves the history, so no index is left pointing
    // at the row that follows it.
    SetSelection(-1);
    // Equal values take the setting out of the history; a control on a page
    // not built yet is left to show the value when it is made.
    setting.SetNewValue(setting.CurrentValue);
    // Control is set only for a setting whose page has been built; that control is told to show
    // the restored current value.
    if (setting.Control)
        setting.Control->ShowValue(SettingControl::kCurrent);
    if (m_undo)
        m_undo->Hide();
    Refresh();
}

std::string CUndoListBox::ValueText(const CCmdNameXmlInfo& setting) {
    // Drawing only reads the record: a value without its text shows itself.
    return ValueForDisplay(setting.NewValueText.empty() ? setting.NewValue : setting.NewValueText);
}

std::string CUndoListBox::PageOf(const CCmdNameXmlInfo& setting) {
    // The setting's own page link wins. Otherwise every setting of every group of every page is
    // searched for the same command name, and the first match in the order Pages() yields decides.
    if (setting.Page)
        return setting.Page->Value;
    for (const auto& [key, page] : CPageMntXmlInfo::Instance().Pages())
        for (const auto& group : page->groups)
            for (const auto& other : group->settings)
                if (other->CommandName == setting.CommandName)
                    return key;
    // An empty key means no page holds the command, and Activate then does nothing.
    return {};
}

void CUndoListBox::Activate(int index) {
    if (index < 0 || index >= static_cast<int>(Items().size()))
        return;
    CCmdNameXmlInfo* setting = Items()[index].setting;
    const std::string page = PageOf(*setting);
    // Nothing happens without a page key or without a showPage handler.
    if (!page.empty() && showPage)
        showPage(page, setting);
}

void CUndoListBox::OnMouse(wxMouseEvent& event) {
    const int x = event.GetX();
    const int width = GetClientSize().x;
    // A press within kDragSlack pixels of a divider that has already been placed starts a drag.
    // Capturing the mouse keeps motion and release events coming even outside the list. The press
    // is not skipped, so it does not also change the selection.
    if (event.LeftDown() && m_split >= 0 && std::abs(x - m_split) <= kDragSlack) {
        m_dragging = true;
        CaptureMouse();
        return;
    }
    // During the drag only the cursor changes; the divider moves once, on release.
    if (event.Dragging() && m_dragging) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
        return;
    }
    if (event.LeftUp() && m_dragging) {
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
        SetCursor(wxNullCursor);
        // SetSplitPosition clamps the position again, re-places the undo button and redraws every
        // row.
        SetSplitPosition(std::clamp(x, kDragMargin, width - kDragMargin));
        return;
    }
    if (event.Moving())
        SetCursor(m_split >= 0 && std::abs(x - m_split) <= kDragSlack ? wxCursor(wxCURSOR_SIZEWE)
                                                                      : wxNullCursor);
    // Events the divider does not take are skipped so the list box still handles selection and
    // double clicks.
    event.Skip();
}

// Builds the history panel: a bold caption, the list, the hidden settings choice, a two-column
// grid of labels and choices, and the barcode button.
CUndoDlg::CUndoDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetBackgroundColour(*wxWHITE);
    SetFont(ProgramFontSet::Dialog());
    m_caption = new wxStaticText(this, wxID_ANY, wxString());
    m_caption->SetFont(ProgramFontSet::Bold());
    m_caption->SetForegroundColour(kPageTitleColour);
    m_list = new CUndoListBox(this);
    m_settings = new wxChoice(this, wxID_ANY);
    m_settings->Hide(); // always the changed settings
    m_mediaLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_media = new wxChoice(this, wxID_ANY);
    m_typeLabel = new wxStaticText(this, wxID_ANY, wxString());
    m_type = new wxChoice(this, wxID_ANY);
    m_barcode = new wxButton(this, wxID_ANY, wxString());
    m_barcode->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GenerateBarcode(); });

    // Two columns with gaps of 6 pixels across and 4 down; only the choice column grows with the
    // panel.
    auto* choices = new wxFlexGridSizer(2, wxSize(6, 4));
    choices->AddGrowableCol(1);
    choices->Add(m_mediaLabel, 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_media, 1, wxEXPAND);
    choices->Add(m_typeLabel, 0, wxALIGN_CENTER_VERTICAL);
    choices->Add(m_type, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_caption, 0, wxBOTTOM, 4);
    // Proportion 1 gives the list all the extra height of the panel.
    column->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
    column->Add(m_settings, 0, wxEXPAND);
    column->Add(choices, 0, wxEXPAND | wxBOTTOM, 4);
    column->Add(m_barcode, 0, wxEXPAND);
    SetSizer(column);
    // All labels and choice items are filled in RefreshTexts, so the controls start with empty
    // texts.
    RefreshTexts();
}

void CUndoDlg::RefreshTexts() {
    m_caption->SetLabel(LangText("ID_UNDODLG_CAP", "Configuration History"));
    auto fill = [](wxChoice* choice,
                   std::initializer_list<std::pair<const char*, const char*>> items) {
        // The selection is saved before Clear and restored after the refill, so a language switch
        // keeps the choice. No selection (-1) becomes 0, which selects the first item.
        const int selected = std::max(0, choice->GetSelection());
        choice->Clear();
        for (const auto& [key, fallback] : items)
            choice->Append(LangText(key, fallback));
        choice->SetSelection(selected);
    };
    fill(m_settings, {{"ID_UNDODLG_CHANGED_SET", "Changed Settings"},
                      {"ID_UNDODLG_SELECTED_SET", "Selected Settings"},
                      {"ID_UNDODLG_CLONE_SET", "Clone Settings"}});
    fill(m_media, {{"ID_UNDODLG_DISPLAY", "Display"}, {"ID_UNDODLG_PRINT", "Print"}});
    fill(m_type, {{"ID_UNDODLG_1D", "1D"}, {"ID_UNDODLG_2D", "2D"}});
    m_settings->SetToolTip(LangText("ID_UNDODLG_SETTINGS", "Settings"));
    m_mediaLabel->SetLabel(LangText("ID_UNDODLG_MEDIAFORMAT", "Media Format"));
    m_typeLabel->SetLabel(LangText("ID_UNDODLG_BARCODETYPE", "Bar Code Type"));
    m_barcode->SetLabel(LangText("ID_UNDODLG_CREATEBARCODE", "GENERATE BAR CODE"));
    // Layout runs again because label widths change with the language.
    Layout();
}

bool CUndoDlg::GenerateBarcode() {
    // With no pending changes there is nothing to hand over, so it returns false.
    if (ConfigHistory::Instance().Empty())
        return false;
    // The search over all settings runs once per panel. Its result is kept even when it is empty,
    // so a page that appears later is not found.
    if (!m_barcodePageSought) {
        m_barcodePageSought = true;
        CPageMntXmlInfo::Instance().ForEachSetting([this](CCmdNameXmlInfo& setting) {
            // The first CREATEBARCODE setting that has a page wins; later matches are ignored once
            // m_barcodePage is set.
            if (m_barcodePage.empty() && setting.ControlType == "CREATEBARCODE" && setting.Page)
                m_barcodePage = setting.Page->Value;
        });
    }
    if (m_barcodePage.empty())
        return false;
    m_settingsValue = m_settings->GetSelection();
    m_mediaValue = m_media->GetSelection();
    // The barcode type is stored one-based: index 0 gives 1 and index 1 gives 2. No selection (-1)
    // gives 0.
    m_typeValue = m_type->GetSelection() + 1;
    // HandingOver is true only during the showPage call, so the page can tell it was opened from
    // here and read the stored choices.
    m_handingOver = true;
    if (m_list->showPage)
        m_list->showPage(m_barcodePage, nullptr);
    m_handingOver = false;
    return true;
}

} // namespace tovarin
