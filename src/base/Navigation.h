// The main window's modes and navigation items: which items the navigation
// bar shows in a mode, and which mode an item leads to. Pure rules, used by
// the main window on the ui thread.
#pragma once

#include <optional>
#include <vector>

namespace tovarin {

namespace Mode {
constexpr int Main = 0;
constexpr int Online = 1;
constexpr int Offline = 2;
constexpr int Configuration = 4;                              // with Online
constexpr int OfflineConfiguration = 8;                       // with Offline
constexpr int OnlineConfig = Online | Configuration;          // 5
constexpr int OfflineConfig = Offline | OfflineConfiguration; // 10
constexpr int Command = 256;
constexpr int BatchUpgrade = 257;
} // namespace Mode

namespace NavItem {
constexpr int Main = 980;
constexpr int Online = 981;
constexpr int Offline = 982;
constexpr int OnlineConfig = 983;
constexpr int OfflineConfig = 984;
constexpr int Command = 985;
constexpr int CommandSearch = 986;
constexpr int Help = 987;
} // namespace NavItem

// The items shown in a mode, in the bar's order.
std::vector<int> VisibleNavigationItems(int mode);

// The mode an item selects; none for the items that act without changing
// page (the command search and the help).
std::optional<int> ModeForNavigationItem(int item);

} // namespace tovarin
