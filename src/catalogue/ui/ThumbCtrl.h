// A paged grid of pictures with captions, the base of the device grid and of
// the category strip: items in order, one selected, as many per page as the
// control's size holds. A click selects an item and posts the selection
// message to the parent; a double-click posts the activation message. The
// message's client data is the item's value. Ui thread only.
#pragma once

#include <vector>
#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/panel.h>

namespace tovarin {

class CThumbCtrl : public wxPanel {
public:
    struct Geometry {
        wxSize cell;        // one item's cell
        wxSize picture;     // the box the picture is fitted into
        bool singleRow;     // a strip: one row of cells
        bool captionBeside; // caption right of the picture, else below
    };

    CThumbCtrl(wxWindow* parent, int selectMessage, int activateMessage, const Geometry& geometry);

    void AddItem(const wxImage& picture, const wxString& caption, void* value);
    // Empties the grid: no selection, first page.
    void Clear();

    int ItemCount() const { return static_cast<int>(m_items.size()); }
    int SelectedIndex() const { return m_selected; }
    void* ItemValue(int index) const;
    wxString ItemCaption(int index) const;
    void SetItemCaption(int index, const wxString& caption);
    void* SelectedValue() const { return ItemValue(m_selected); }

    // Selects the item (or none with -1), repaints, and with notify posts the
    // selection message as a click does.
    void Select(int index, bool notify);
    // Double-click on an item: posts the activation message.
    void Activate(int index);

    int ItemsPerPage() const;
    int Page() const { return m_page; }
    // Index of the last page: count / per page, less one when it divides
    // evenly, at least 0.
    int LastPage() const;
    static int LastPageFor(int count, int perPage);
    void ShowPage(int page);
    // The paging commands; they act only when there is more than one page.
    void FirstPage();
    void PreviousPage();
    void NextPage();
    void EndPage();

    // The item under a point of the drawing area, or -1.
    int HitTest(const wxPoint& point) const;
    // Where an item on the current page is drawn (empty when not shown).
    wxRect ItemRect(int index) const;

    wxWindow* Canvas() const { return m_canvas; }

protected:
    // Called when paging changes, so subclasses can enable their buttons.
    virtual void OnPagingChanged() {}
    void SetCanvas(wxWindow* canvas);
    void SetCaptionFont(const wxFont& font) { m_captionFont = font; }

private:
    struct Item {
        wxImage image;
        wxBitmap fitted;
        wxString caption;
        void* value;
    };
    int Columns() const;
    int Rows() const;
    void Post(int message, int index);
    void OnPaint(wxPaintEvent& event);
    void OnClick(wxMouseEvent& event);
    void OnDoubleClick(wxMouseEvent& event);
    void OnCanvasSize(wxSizeEvent& event);
    void DrawItem(wxDC& dc, const Item& item, const wxRect& cell, bool selected);

    int m_selectMessage;
    int m_activateMessage;
    Geometry m_geometry;
    std::vector<Item> m_items;
    int m_selected = -1;
    int m_page = 0;
    wxWindow* m_canvas = nullptr;
    wxFont m_captionFont;
    wxBitmap m_cellNormal, m_cellSelected;
    wxBitmap m_scaledNormal, m_scaledSelected; // the skins at the cell's size
};

} // namespace tovarin
