// The notch panel's model and its tabs.

#include "Features/Notch/NotchModel.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using enum NotchTab;

TEST(NotchTabTest, RawValuesAreExact) {
    for (const NotchTab tab : NotchTabs::allCases)
        EXPECT_EQ(NotchTabs::fromRawValue(NotchTabs::rawValue(tab)), tab);
    EXPECT_EQ(NotchTabs::fromRawValue(QStringLiteral("agents")), agents);
    // Matching is by exact case, so a capital P is no tab; unknown and empty text give nullopt and
    // not a default.
    EXPECT_EQ(NotchTabs::fromRawValue(QStringLiteral("Performance")), std::nullopt);
    EXPECT_EQ(NotchTabs::fromRawValue(QString()), std::nullopt);
    // agents and performance are tabs but have no place in the standard order.
    EXPECT_EQ(NotchTabs::defaultOrder(), (NotchTabOrder{media, tray, calendar, sound, timer}));
    EXPECT_FALSE(NotchTabs::isLeftTab(performance));
    // No translation yet: the English text.
    EXPECT_EQ(NotchTabs::title(tray), QStringLiteral("Tray"));
}

TEST(NotchModelTest, StartsClosedWithEveryTabOnAndTheStandardOrder) {
    NotchModel model(false, QSizeF(185, 30), QSizeF(609, 196));
    EXPECT_FALSE(model.expanded());
    EXPECT_FALSE(model.showContent());
    EXPECT_EQ(model.tab(), media);
    EXPECT_EQ(model.peek(), std::nullopt);
    EXPECT_EQ(model.deviceCard(), std::nullopt);
    EXPECT_EQ(model.draggingTab(), std::nullopt);
    EXPECT_EQ(model.tabDragOffset(), 0);
    EXPECT_EQ(model.enabledTabs(),
              (std::set<NotchTab>(NotchTabs::allCases.begin(), NotchTabs::allCases.end())));
    EXPECT_EQ(model.tabOrder(), NotchTabs::defaultOrder());
    EXPECT_EQ(model.hover().point(), std::nullopt);
    // 185 for the notch and 220 more.
    EXPECT_DOUBLE_EQ(model.peekWidth(), 405);
}

TEST(NotchModelTest, EveryWriteNotifiesButTheHoverPointOnlyWhenItMoves) {
    NotchModel model(false, QSizeF(200, 30), QSizeF(624, 196));
    QSignalSpy expanded(&model, &NotchModel::expandedChanged);
    // Already false, but the setter notifies all the same, which is why two writes give two
    // signals.
    model.setExpanded(false);
    model.setExpanded(true);
    EXPECT_EQ(expanded.count(), 2);

    QSignalSpy point(&model.hover(), &HoverState::pointChanged);
    model.hover().setPoint(QPointF(3, 4));
    // The same point again is swallowed; clearing it counts as a move, so three calls give two
    // signals.
    model.hover().setPoint(QPointF(3, 4));
    model.hover().setPoint(std::nullopt);
    EXPECT_EQ(point.count(), 2);
}

TEST(NotchModelTest, SwitchingOffTheShownTabSelectsTheFirstEnabledInStandardOrder) {
    NotchModel model(false, QSizeF(200, 30), QSizeF(624, 196));
    // This order has sound before calendar, the standard order the reverse, so calendar below
    // shows that the standard one decides. agents is in neither order.
    model.setTabOrder({timer, sound, calendar, tray, media});
    model.setTab(timer);
    model.adoptEnabledTabs({sound, timer, agents, calendar});
    EXPECT_EQ(model.tab(), timer);
    model.adoptEnabledTabs({sound, agents, calendar});
    EXPECT_EQ(model.tab(), calendar);
    // With no tab enabled there is nothing to move to, so the model keeps the one it has.
    model.adoptEnabledTabs({});
    EXPECT_EQ(model.tab(), calendar);
}

} // namespace
} // namespace kuvo
