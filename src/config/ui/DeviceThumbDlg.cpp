/*
 * Draws the picture panel. SetModel decodes the model's picture and takes its matched name, or the
 * key when that is empty. The paint handler draws a frame whose top edge runs through the title
 * band, the title over a white patch that breaks the frame, the picture fitted into a centred
 * square, and the name centred below it. The square's side is recomputed from the client size on
 * each paint.
 */
#include "config/ui/DeviceThumbDlg.h"

#include "base/LanguageTable.h"
#include "catalogue/DeviceInfo.h"
#include "widgets/ui/PageLook.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>

namespace tovarin {

CDeviceThumbDlg::CDeviceThumbDlg(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetFont(ProgramFontSet::Dialog());
    Bind(wxEVT_PAINT, &CDeviceThumbDlg::OnPaint, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        Refresh();
        event.Skip();
    });
}

void CDeviceThumbDlg::SetModel(const CDeviceInfo* model) {
    // A null model clears both the picture and the name.
    m_image = model ? DecodePicture(model->picture.bytes) : wxImage();
    m_name = model
                 ? wxString::FromUTF8(model->matchedName.empty() ? model->key : model->matchedName)
                 : wxString();
    Refresh();
}

int CDeviceThumbDlg::PictureSide() const {
    // Leaves an 8 px margin across and the title band plus 4 down, then a bold line and 4 px for
    // the name. Example: 200 by 260 with 16 px text gives min(192, 204) = 192. On a first display
    // at most 1000 wide or 768 high, the side loses another 40.
    const wxSize inner = GetClientSize() - wxSize(8, kTitleBand + 4);
    wxClientDC dc(const_cast<CDeviceThumbDlg*>(this));
    dc.SetFont(ProgramFontSet::Bold());
    int side = std::min(inner.x, inner.y - dc.GetCharHeight() - 4);
    const wxSize screen = wxDisplay(0u).GetGeometry().GetSize();
    if (screen.x <= 1000 || screen.y <= 768)
        side -= 40;
    return std::max(0, side);
}

void CDeviceThumbDlg::OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(wxColour(0xc8, 0xd0, 0xd8)));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The frame starts halfway down the title band so its top line runs through the title.
    dc.DrawRectangle(0, kTitleBand / 2, size.x, size.y - kTitleBand / 2);
    const wxString title = LangText("ID_DEVICE_DLG_THUMB_CAPTION", "扫描设备");
    dc.SetFont(GetFont());
    const wxSize titleSize = dc.GetTextExtent(title);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    // This white patch hides the frame line behind the title, with 4 px on each side of the text
    // drawn at x 12.
    dc.DrawRectangle(8, (kTitleBand - titleSize.y) / 2, titleSize.x + 8, titleSize.y);
    dc.SetTextForeground(kPageTitleColour);
    dc.DrawText(title, 12, (kTitleBand - titleSize.y) / 2);

    const int side = PictureSide();
    if (side > 0 && m_image.IsOk()) {
        // The fitted picture is centred across the panel and within the square below the band.
        wxBitmap picture = FitImage(m_image, side, side);
        dc.DrawBitmap(picture, (size.x - picture.GetWidth()) / 2,
                      kTitleBand + (side - picture.GetHeight()) / 2, true);
    }
    dc.SetFont(ProgramFontSet::Bold());
    const wxSize nameSize = dc.GetTextExtent(m_name);
    // The name is drawn even without a picture; a side of 0 puts it just below the band.
    dc.DrawText(m_name, (size.x - nameSize.x) / 2, kTitleBand + side + 2);
}

} // namespace tovarin
