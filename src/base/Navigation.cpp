/*
 * Maps a mode bit set to the navigation items it shows, and an item back to the mode it selects.
 */
#include "base/Navigation.h"

namespace tovarin {

std::vector<int> VisibleNavigationItems(int mode) {
    std::vector<int> items{NavItem::Main};
    if (mode & Mode::Online)
        items.push_back(NavItem::Online);
    // BatchUpgrade (257) carries the Online and Command bits, so it shows Main, Online, Command
    // and Help.
    if (mode & Mode::Command)
        items.push_back(NavItem::Command);
    if (mode & Mode::Offline)
        items.push_back(NavItem::Offline);
    // Both bits must be set: mode 4 alone shows no configuration item, while mode 5 gives Main,
    // Online, OnlineConfig, CommandSearch and Help.
    const bool onlineConfig = (mode & Mode::OnlineConfig) == Mode::OnlineConfig;
    const bool offlineConfig = (mode & Mode::OfflineConfig) == Mode::OfflineConfig;
    if (onlineConfig)
        items.push_back(NavItem::OnlineConfig);
    if (offlineConfig)
        items.push_back(NavItem::OfflineConfig);
    if (onlineConfig || offlineConfig)
        items.push_back(NavItem::CommandSearch);
    items.push_back(NavItem::Help);
    return items;
}

std::optional<int> ModeForNavigationItem(int item) {
    switch (item) {
    case NavItem::Main:
        return Mode::Main;
    case NavItem::Online:
        return Mode::Online;
    case NavItem::Offline:
        return Mode::Offline;
    case NavItem::OnlineConfig:
        return Mode::OnlineConfig;
    case NavItem::OfflineConfig:
        return Mode::OfflineConfig;
    case NavItem::Command:
        return Mode::Command;
    default:
        // CommandSearch, Help and any unknown value end up here.
        return std::nullopt;
    }
}

} // namespace tovarin
