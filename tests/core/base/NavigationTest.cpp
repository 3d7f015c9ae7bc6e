/*
 * Checks the navigation list in both directions: which item numbers each mode shows, and which
 * mode each item number leads to, where 986 and 987 lead to none.
 */
#include "base/Navigation.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

TEST(Navigation, ItemsShownFollowTheModeBits) {
    using V = std::vector<int>;
    // Each case pairs a mode with the items it must show, in order. 980 and 987 appear for every
    // mode listed here, and the other items sit between them.
    const std::pair<int, V> cases[] = {
        {Mode::Main, V{980, 987}},
        {Mode::Online, V{980, 981, 987}},
        {Mode::Offline, V{980, 982, 987}},
        {Mode::OnlineConfig, V{980, 981, 983, 986, 987}},
        {Mode::OfflineConfig, V{980, 982, 984, 986, 987}},
        {Mode::Command, V{980, 985, 987}},
        // Configuration bits alone, without the list they belong to, show no
        // configuration item.
        {Mode::Configuration, V{980, 987}},
        {Mode::OfflineConfiguration, V{980, 987}},
    };
    for (const auto& [mode, items] : cases)
        EXPECT_EQ(VisibleNavigationItems(mode), items) << mode;
}

TEST(Navigation, ItemsLeadToTheirModes) {
    EXPECT_EQ(ModeForNavigationItem(980), Mode::Main);
    // Items after 980 lead to plain mode numbers. 983 gives 5 and 984 gives 10, that is the list
    // bit 1 or 2 together with a further bit.
    EXPECT_EQ(ModeForNavigationItem(981), 1);
    EXPECT_EQ(ModeForNavigationItem(982), 2);
    EXPECT_EQ(ModeForNavigationItem(983), 5);
    EXPECT_EQ(ModeForNavigationItem(984), 10);
    EXPECT_EQ(ModeForNavigationItem(985), 256);
    // 986 and 987 are shown in some modes but switch to none, so the lookup gives std::nullopt.
    EXPECT_EQ(ModeForNavigationItem(986), std::nullopt);
    EXPECT_EQ(ModeForNavigationItem(987), std::nullopt);
}

} // namespace
} // namespace tovarin
