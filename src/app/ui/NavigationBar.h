// The navigation bar at the side of the main window: one button per item of
// the current mode (main page, online, offline, configuration, command page,
// command search, help), the current page's item marked. A press sends
// message 10025 with the item to the main window. Ui thread only.
#pragma once

#include "widgets/ui/ModeRequest.h"

#include <map>
#include <wx/panel.h>

class wxButton;

namespace tovarin {

class CNavigationBar : public wxPanel {
public:
    static constexpr int kItemSelectedMessage = ProgramMessage::NavigationItem;

    explicit CNavigationBar(wxWindow* parent);

    // Shows the items of the mode and marks the current item.
    void ShowItemsFor(int mode);
    void MarkItem(int item);
    int MarkedItem() const { return m_marked; }

    void RefreshTexts();
    bool IsItemShown(int item) const;

    // Presses an item as a click does.
    void Press(int item);

private:
    wxButton* m_buttons[8] = {};
    std::map<int, wxButton*> m_byItem;
    int m_marked = 0;
};

} // namespace tovarin
