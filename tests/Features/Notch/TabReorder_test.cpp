// The rules that turn a tab drag, a settings-row drag or a move command into a new order.

#include "Features/Notch/TabReorder.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using enum NotchTab;

// Steps count places among the visible tabs, which are then dealt back into the slots that visible
// tabs held. In the first case media, calendar and timer own slots 0, 2 and 4; timer goes two
// places left among them, giving timer, media, calendar for those same slots.
TEST(TabReorderTest, MovesAmongTheVisibleTabsOnly) {
    struct Case {
        const char* name;
        NotchTab tab;
        int steps;
        std::set<NotchTab> visible;
        NotchTabOrder expected;
    };
    const NotchTabOrder order{media, tray, calendar, sound, timer};
    const std::set<NotchTab> some{media, calendar, timer};
    const std::set<NotchTab> all{media, tray, calendar, sound, timer};
    const Case cases[] = {
        // Hidden tray and sound keep their slots; the visible ones rotate through the rest.
        {"the example", timer, -2, some, {timer, tray, media, sound, calendar}},
        {"one step", media, 1, all, {tray, media, calendar, sound, timer}},
        {"beyond the end", tray, 9, all, {media, calendar, sound, timer, tray}},
        {"beyond the start", sound, -9, all, {sound, media, tray, calendar, timer}},
        {"beyond the visible end", media, 9, some, {calendar, tray, timer, sound, media}},
        {"a hidden tab", tray, 1, some, order},
        {"no steps", media, 0, all, order},
        {"already last", timer, 1, all, order},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases that move nothing expect the order itself back, since move returns a plain
        // order where moveInList and shift return nullopt.
        EXPECT_EQ(TabReorder::move(c.tab, c.steps, order, c.visible), c.expected);
    }
    // A visible tab the order does not hold moves nothing.
    EXPECT_EQ(TabReorder::move(agents, 1, order, {agents, media}), order);
}

TEST(TabReorderTest, SettingsRowDragMovesOnePlacePer56Points) {
    struct Case {
        double translation;
        int steps;
    };
    // One place is 56 points and halves round away from zero: 28 / 56 = 0.5 gives 1, -84 / 56 =
    // -1.5 gives -2, while 83.9 stays just under 1.5 and gives 1.
    for (const Case c : {Case{27, 0}, Case{28, 1}, Case{-27, 0}, Case{-28, -1}, Case{-84, -2}, Case{84, 2},
                         Case{83.9, 1}, Case{0, 0}}) {
        SCOPED_TRACE(c.translation);
        EXPECT_EQ(TabReorder::rowDragSteps(c.translation), c.steps);
    }
    const NotchTabOrder order{media, tray, calendar, sound, timer};
    // A drag of -84 is two places up, so sound goes from index 3 to index 1 and the tabs it passes
    // slide down.
    EXPECT_EQ(TabReorder::moveInList(sound, TabReorder::rowDragSteps(-84), order),
              (NotchTabOrder{media, sound, tray, calendar, timer}));
    // Steps past either end are cut to the end, so a long drag still moves the row.
    EXPECT_EQ(TabReorder::moveInList(tray, 10, order), (NotchTabOrder{media, calendar, sound, timer, tray}));
    EXPECT_EQ(TabReorder::moveInList(calendar, -10, order),
              (NotchTabOrder{calendar, media, tray, sound, timer}));
    // An empty optional, not an equal order, reports that nothing moved, both for zero steps and
    // for a tab the order does not hold.
    EXPECT_EQ(TabReorder::moveInList(tray, 0, order), std::nullopt);
    EXPECT_EQ(TabReorder::moveInList(agents, 1, order), std::nullopt);
}

TEST(TabReorderTest, MoveUpAndDownStopAtTheEnds) {
    const NotchTabOrder order{media, tray, calendar, sound, timer};
    EXPECT_EQ(TabReorder::shift(tray, -1, order), (NotchTabOrder{tray, media, calendar, sound, timer}));
    EXPECT_EQ(TabReorder::shift(tray, 1, order), (NotchTabOrder{media, calendar, tray, sound, timer}));
    // At an end there is no neighbour to swap with, so the result is nullopt and the caller can
    // tell it from a real move.
    EXPECT_EQ(TabReorder::shift(media, -1, order), std::nullopt);
    EXPECT_EQ(TabReorder::shift(timer, 1, order), std::nullopt);
    EXPECT_EQ(TabReorder::shift(agents, 1, order), std::nullopt);
}

} // namespace
} // namespace kuvo
