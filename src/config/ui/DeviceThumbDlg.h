// The picture panel of the configuration window: a framed box titled with
// the scanner, the model's picture in a square and its name below. Ui thread
// only.
#pragma once

#include <wx/image.h>
#include <wx/panel.h>

namespace tovarin {

class CDeviceInfo;

class CDeviceThumbDlg : public wxPanel {
public:
    explicit CDeviceThumbDlg(wxWindow* parent);
    void SetModel(const CDeviceInfo* model);
    const wxString& ModelName() const { return m_name; }
    bool HasPicture() const { return m_image.IsOk(); }
    // The side of the picture's square at the panel's size.
    int PictureSide() const;

    static constexpr int kTitleBand = 32;

private:
    void OnPaint(wxPaintEvent& event);
    wxImage m_image;
    wxString m_name;
};

} // namespace tovarin
