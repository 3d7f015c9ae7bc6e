// The strip of category icons above the model grid of the offline page: one
// row of cells (icon and translated name), paged with two arrow buttons when
// the categories do not fit. Posts 10345 with the category when one is
// selected. Ui thread only.
#pragma once

#include "catalogue/ui/ThumbCtrl.h"

class wxButton;

namespace tovarin {

class CDeviceCategory;

class CCategoryThumbCtrl : public CThumbCtrl {
public:
    static constexpr int kSelectedMessage = 10345;

    explicit CCategoryThumbCtrl(wxWindow* parent);

    void AddCategory(CDeviceCategory& category);
    // Selects the category with this key and notifies; false when none has it.
    bool SelectByKey(const std::string& key);
    // Names in the language now in use.
    void RefreshTexts();

protected:
    void OnPagingChanged() override;

private:
    wxButton* m_previous = nullptr;
    wxButton* m_next = nullptr;
};

} // namespace tovarin
