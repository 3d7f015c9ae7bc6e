/*
 * Implements a paged thumbnail grid. Items are kept in insertion order, each with its picture
 * fitted once to the geometry's picture box. A separate canvas window, given through SetCanvas,
 * does the drawing and receives the mouse and size events. The number of items per page comes from
 * the canvas's client size divided by the cell size. The current page, the selection and the item
 * count decide what OnPaint draws, what HitTest finds and when OnPagingChanged is called.
 * SetCanvas must run before items are added, cleared or selected, because those calls refresh the
 * canvas.
 */
#include "catalogue/ui/ThumbCtrl.h"

#include "widgets/ui/SkinPicture.h"

#include <algorithm>
#include <wx/control.h>
#include <wx/dcbuffer.h>

namespace tovarin {

namespace {
const wxColour kSelectedFill(0xe3, 0xf1, 0xfc);
const wxColour kSelectedLine(0x1f, 0x8f, 0xd6);
const wxColour kCaptionColour(0x2b, 0x3e, 0x50);
} // namespace

CThumbCtrl::CThumbCtrl(wxWindow* parent, int selectMessage, int activateMessage,
                       const Geometry& geometry)
    : wxPanel(parent, wxID_ANY), m_selectMessage(selectMessage), m_activateMessage(activateMessage),
      m_geometry(geometry) {
    SetBackgroundColour(*wxWHITE);
    m_captionFont = GetFont();
    m_cellNormal = LoadSkinPicture("device_bk_n.png");
    m_cellSelected = LoadSkinPicture("DeviceSelect.png");
}

void CThumbCtrl::SetCanvas(wxWindow* canvas) {
    m_canvas = canvas;
    // A paint background style lets the buffered DC in OnPaint do all the drawing without a
    // separate erase.
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->Bind(wxEVT_PAINT, &CThumbCtrl::OnPaint, this);
    m_canvas->Bind(wxEVT_LEFT_DOWN, &CThumbCtrl::OnClick, this);
    m_canvas->Bind(wxEVT_LEFT_DCLICK, &CThumbCtrl::OnDoubleClick, this);
    m_canvas->Bind(wxEVT_SIZE, &CThumbCtrl::OnCanvasSize, this);
}

void CThumbCtrl::AddItem(const wxImage& picture, const wxString& caption, void* value) {
    // The picture is fitted here once, and the paging buttons are updated because the page count
    // may have grown.
    Item item{picture, FitImage(picture, m_geometry.picture.x, m_geometry.picture.y), caption,
              value};
    m_items.push_back(std::move(item));
    OnPagingChanged();
    m_canvas->Refresh();
}

void CThumbCtrl::Clear() {
    m_items.clear();
    m_selected = -1;
    m_page = 0;
    OnPagingChanged();
    m_canvas->Refresh();
}

void* CThumbCtrl::ItemValue(int index) const {
    if (index < 0 || index >= ItemCount())
        return nullptr;
    return m_items[static_cast<size_t>(index)].value;
}

wxString CThumbCtrl::ItemCaption(int index) const {
    if (index < 0 || index >= ItemCount())
        return {};
    return m_items[static_cast<size_t>(index)].caption;
}

int CThumbCtrl::Columns() const {
    int width = m_canvas ? m_canvas->GetClientSize().x : 0;
    // There is always at least one column, even on a zero-width canvas; for example, 360 pixels
    // over 176-pixel cells gives 2.
    return std::max(1, width / m_geometry.cell.x);
}

int CThumbCtrl::Rows() const {
    if (m_geometry.singleRow)
        return 1;
    int height = m_canvas ? m_canvas->GetClientSize().y : 0;
    return std::max(1, height / m_geometry.cell.y);
}

int CThumbCtrl::ItemsPerPage() const {
    return Columns() * Rows();
}

int CThumbCtrl::LastPageFor(int count, int perPage) {
    if (perPage <= 0)
        return 0;
    // Example: 5 items at 2 per page give 5/2 = 2. 4 items give 2 less one = 1. 0 items give -1,
    // which is raised to 0. A perPage at or below zero means page 0.
    int last = count / perPage;
    if (count % perPage == 0)
        --last;
    return std::max(0, last);
}

int CThumbCtrl::LastPage() const {
    return LastPageFor(ItemCount(), ItemsPerPage());
}

void CThumbCtrl::ShowPage(int page) {
    m_page = std::clamp(page, 0, LastPage());
    OnPagingChanged();
    m_canvas->Refresh();
}

void CThumbCtrl::FirstPage() {
    if (LastPage() > 0)
        ShowPage(0);
}

void CThumbCtrl::PreviousPage() {
    if (LastPage() > 0 && m_page > 0)
        ShowPage(m_page - 1);
}

void CThumbCtrl::NextPage() {
    if (LastPage() > 0 && m_page < LastPage())
        ShowPage(m_page + 1);
}

void CThumbCtrl::EndPage() {
    if (LastPage() > 0)
        ShowPage(LastPage());
}

void CThumbCtrl::Post(int message, int index) {
    // A message number of 0 posts nothing, so either notification can be turned off.
    if (message == 0)
        return;
    // The event is a menu event whose id is the message number. It carries the item's value as
    // client data (null for -1) and the index as its int. It is queued for the parent rather than
    // handled at once.
    wxCommandEvent event(wxEVT_MENU, message);
    event.SetClientData(ItemValue(index));
    event.SetInt(index);
    event.SetEventObject(this);
    wxPostEvent(GetParent(), event);
}

void CThumbCtrl::Select(int index, bool notify) {
    // An out-of-range index clears the selection. With notify, the message is still posted,
    // carrying -1 and a null value.
    m_selected = index >= 0 && index < ItemCount() ? index : -1;
    m_canvas->Refresh();
    if (notify)
        Post(m_selectMessage, m_selected);
}

void CThumbCtrl::Activate(int index) {
    if (index >= 0 && index < ItemCount())
        Post(m_activateMessage, index);
}

wxRect CThumbCtrl::ItemRect(int index) const {
    const int perPage = ItemsPerPage();
    // position is the index's place on the current page; items on other pages give an empty
    // rectangle.
    const int position = index - m_page * perPage;
    if (index < 0 || index >= ItemCount() || position < 0 || position >= perPage)
        return {};
    const int columns = Columns();
    // The cells are centred in the drawing area.
    const wxSize area = m_canvas->GetClientSize();
    // Centring uses the cells actually in use on this page. With 360 pixels and 176-pixel cells,
    // two items give left 4 and a lone item on the last page gives 92. A strip always starts at 0.
    const int used = std::min(columns, ItemCount() - m_page * perPage);
    const int left =
        m_geometry.singleRow ? 0 : std::max(0, (area.x - used * m_geometry.cell.x) / 2);
    return wxRect(left + (position % columns) * m_geometry.cell.x,
                  (position / columns) * m_geometry.cell.y, m_geometry.cell.x, m_geometry.cell.y);
}

int CThumbCtrl::HitTest(const wxPoint& point) const {
    const int perPage = ItemsPerPage();
    for (int index = m_page * perPage; index < std::min(ItemCount(), (m_page + 1) * perPage);
         ++index)
        if (ItemRect(index).Contains(point))
            return index;
    return -1;
}

void CThumbCtrl::OnClick(wxMouseEvent& event) {
    // Focus moves to the canvas even when the click misses every item, and a miss keeps the
    // selection.
    m_canvas->SetFocus();
    int index = HitTest(event.GetPosition());
    if (index >= 0)
        Select(index, true);
}

void CThumbCtrl::OnDoubleClick(wxMouseEvent& event) {
    int index = HitTest(event.GetPosition());
    if (index >= 0)
        Activate(index);
}

void CThumbCtrl::OnCanvasSize(wxSizeEvent& event) {
    // The page count follows the size; keep the selection in view.
    const int perPage = ItemsPerPage();
    // Example: selection 5 at 2 per page moves to page 2. With no selection, the page is only
    // pulled back when it lies past the new last page. Skip lets the default size handling run
    // too.
    m_page = m_selected >= 0 ? m_selected / perPage : std::min(m_page, LastPage());
    OnPagingChanged();
    m_canvas->Refresh();
    event.Skip();
}

void CThumbCtrl::DrawItem(wxDC& dc, const Item& item, const wxRect& cell, bool selected) {
    wxRect box = cell;
    box.Deflate(6);
    // The grid's cells wear the skin pictures; the strip's are drawn.
    const wxBitmap& skin = selected ? m_cellSelected : m_cellNormal;
    wxBitmap& scaled = selected ? m_scaledSelected : m_scaledNormal;
    if (skin.IsOk() && !m_geometry.captionBeside) {
        // The scaled skin is cached per state and rebuilt only when the box size changes.
        if (!scaled.IsOk() || scaled.GetSize() != box.GetSize())
            scaled =
                wxBitmap(skin.ConvertToImage().Scale(box.width, box.height, wxIMAGE_QUALITY_HIGH));
        dc.DrawBitmap(scaled, box.GetTopLeft(), true);
    } else if (selected) {
        dc.SetPen(wxPen(kSelectedLine, 2));
        dc.SetBrush(wxBrush(kSelectedFill));
        dc.DrawRoundedRectangle(box, 8);
    }
    dc.SetFont(m_captionFont);
    dc.SetTextForeground(selected ? kSelectedLine : kCaptionColour);
    if (m_geometry.captionBeside) {
        int x = box.x + 8;
        if (item.fitted.IsOk()) {
            dc.DrawBitmap(item.fitted, x, box.y + (box.height - item.fitted.GetHeight()) / 2, true);
            // The caption starts after the full picture-box width rather than the fitted bitmap's
            // width, so captions line up from cell to cell.
            x += m_geometry.picture.x + 8;
        }
        wxRect text(x, box.y, box.GetRight() - x - 4, box.height);
        dc.DrawLabel(wxControl::Ellipsize(item.caption, dc, wxELLIPSIZE_END, text.width), text,
                     wxALIGN_LEFT | wxALIGN_CENTER_VERTICAL);
        return;
    }
    // For captions below the picture, a band one text line plus 8 pixels high sits at the bottom,
    // and the picture is centred in the space above it.
    const int captionHeight = dc.GetCharHeight() + 8;
    wxRect pictureBox(box.x, box.y + 6, box.width, box.height - captionHeight - 6);
    if (item.fitted.IsOk())
        dc.DrawBitmap(item.fitted, pictureBox.x + (pictureBox.width - item.fitted.GetWidth()) / 2,
                      pictureBox.y + (pictureBox.height - item.fitted.GetHeight()) / 2, true);
    wxRect text(box.x + 4, box.GetBottom() - captionHeight, box.width - 8, captionHeight);
    dc.DrawLabel(wxControl::Ellipsize(item.caption, dc, wxELLIPSIZE_END, text.width), text,
                 wxALIGN_CENTER);
}

void CThumbCtrl::SetItemCaption(int index, const wxString& caption) {
    if (index < 0 || index >= ItemCount())
        return;
    m_items[static_cast<size_t>(index)].caption = caption;
    m_canvas->Refresh();
}

void CThumbCtrl::OnPaint(wxPaintEvent&) {
    // Only the current page's items are drawn, after the whole canvas is cleared to its background
    // colour.
    wxAutoBufferedPaintDC dc(m_canvas);
    dc.SetBackground(wxBrush(m_canvas->GetBackgroundColour()));
    dc.Clear();
    const int perPage = ItemsPerPage();
    for (int index = m_page * perPage; index < std::min(ItemCount(), (m_page + 1) * perPage);
         ++index)
        DrawItem(dc, m_items[static_cast<size_t>(index)], ItemRect(index), index == m_selected);
}

} // namespace tovarin
