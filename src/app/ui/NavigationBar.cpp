/*
 * Builds a column of buttons from kItems, plus a help button at the bottom; each button's window
 * id is its item number. One wxEVT_BUTTON handler on the panel turns any click into Press, which
 * hands the item to the top-level window. ShowItemsFor shows only the items listed for a mode, and
 * MarkItem recolours the marked one. A new bar shows the items of mode 0 with the main item
 * marked.
 */
#include "app/ui/NavigationBar.h"

#include "base/AppEnvironment.h"
#include "base/LanguageTable.h"
#include "base/Navigation.h"
#include "widgets/ui/ProgramFontSet.h"
#include "widgets/ui/SkinPicture.h"

#include <algorithm>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/sizer.h>

namespace tovarin {

namespace {
const wxColour kBarColour(0x2b, 0x3e, 0x50);
const wxColour kMarkedColour(0x1f, 0x8f, 0xd6);

// A navigation item with the text key and fallback of its label.
struct ItemText {
    int item;
    const char* key;
    const char* fallback;
};
// The bar's order; the help item is a picture.
const ItemText kItems[] = {
    {NavItem::Main, "ID_STRING_DEVICE_MAIN", "主界面"},
    {NavItem::Online, "ID_STRING_ONLINE", "在线设备"},
    {NavItem::Command, "ID_CFG_COMMAND", "命令交互"},
    {NavItem::Offline, "ID_STRING_OFFLINE", "离线设备"},
    {NavItem::OnlineConfig, "ID_STRING_DEVICE_CFG", "设备设置"},
    {NavItem::OfflineConfig, "ID_STRING_DEVICE_CFG", "设备设置"},
    {NavItem::CommandSearch, "ID_STRING_CMD_SEARCH", "命令查找"},
};

} // namespace

CNavigationBar::CNavigationBar(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    SetBackgroundColour(kBarColour);
    auto* column = new wxBoxSizer(wxVERTICAL);
    int index = 0;
    for (const ItemText& item : kItems) {
        // The item number is also the button id, which is how the panel's single handler knows
        // which item was pressed.
        auto* button = new wxButton(this, item.item, wxString(), wxDefaultPosition, wxSize(150, 40),
                                    wxBORDER_NONE);
        button->SetForegroundColour(*wxWHITE);
        button->SetBackgroundColour(kBarColour);
        button->SetFont(ProgramFontSet::Bold());
        column->Add(button, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
        // m_buttons fills its eight slots with the seven text buttons, then the help button.
        m_buttons[index++] = button;
        m_byItem[item.item] = button;
    }
    wxBitmap help = LoadSkinPicture("help.png");
    // The help item is a picture button when help.png loads, otherwise a plain "?" button.
    wxButton* helpButton = help.IsOk()
                               ? new wxBitmapButton(this, NavItem::Help, help, wxDefaultPosition,
                                                    wxDefaultSize, wxBORDER_NONE)
                               : new wxButton(this, NavItem::Help, "?");
    helpButton->SetBackgroundColour(kBarColour);
    column->AddStretchSpacer();
    column->Add(helpButton, 0, wxALIGN_CENTER | wxALL, 8);
    m_buttons[index] = helpButton;
    m_byItem[NavItem::Help] = helpButton;
    SetSizer(column);

    // Button events rise from the child buttons to this panel, so one binding serves every item.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { Press(event.GetId()); });
    RefreshTexts();
    ShowItemsFor(0);
    MarkItem(NavItem::Main);
}

void CNavigationBar::Press(int item) {
    wxCommandEvent message(wxEVT_MENU, kItemSelectedMessage);
    message.SetInt(item);
    // The top-level window handles the message at once; without one, the press is dropped.
    if (wxWindow* top = wxGetTopLevelParent(this))
        top->GetEventHandler()->ProcessEvent(message);
}

void CNavigationBar::ShowItemsFor(int mode) {
    std::vector<int> visible = VisibleNavigationItems(mode);
    for (auto& [item, button] : m_byItem)
        button->Show(std::find(visible.begin(), visible.end(), item) != visible.end());
    Layout();
}

void CNavigationBar::MarkItem(int item) {
    // The item is stored even when no button has it; then every button shows the bar colour.
    m_marked = item;
    for (auto& [id, button] : m_byItem) {
        // Help keeps the bar colour and is never marked.
        if (id == NavItem::Help)
            continue;
        button->SetBackgroundColour(id == item ? kMarkedColour : kBarColour);
        button->Refresh();
    }
}

bool CNavigationBar::IsItemShown(int item) const {
    // An unknown item counts as not shown.
    auto found = m_byItem.find(item);
    return found != m_byItem.end() && found->second->IsShown();
}

void CNavigationBar::RefreshTexts() {
    // Help has no row in kItems, so its picture or "?" is left as it is.
    for (const ItemText& item : kItems)
        m_byItem[item.item]->SetLabel(wxString::FromUTF8(LookupText(item.key, item.fallback)));
    Layout();
}

} // namespace tovarin
