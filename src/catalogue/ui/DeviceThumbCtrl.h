// The grid of scanner or model pictures of the online and offline pages,
// with its four paging buttons (first, previous, next, last page). Posts
// 10445 when an item is selected and 10447 when one is double-clicked.
// Ui thread only.
#pragma once

#include "catalogue/ui/ThumbCtrl.h"

class wxButton;

namespace tovarin {

class CDeviceInfo;

class CDeviceThumbCtrl : public CThumbCtrl {
public:
    static constexpr int kSelectedMessage = 10445;
    static constexpr int kDoubleClickedMessage = 10447;

    // compact: smaller cells, for the small window.
    explicit CDeviceThumbCtrl(wxWindow* parent, bool compact = false);

    // An item with the model's picture and the given caption.
    void AddModel(const CDeviceInfo& model, const wxString& caption, void* value);
    void RefreshTexts();

    enum PagingButton { kFirst, kPrevious, kNext, kLast };
    wxButton* PagingButton(int which) const { return m_paging[which]; }

protected:
    void OnPagingChanged() override;

private:
    wxButton* m_paging[4] = {};
};

} // namespace tovarin
