// Dragging tab buttons along the open panel's control bar.

#include "Features/Notch/NotchModel.h"
#include "Features/Notch/TabDrag.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using enum NotchTab;
using Phase = TabDrag::Phase;

constexpr double kPanelHeight = 232;

// Five buttons 40 wide from x 100, 10 to 40 from the panel's top: centres at 120, 160, 200, 240, 280.
class TabDragTest : public ::testing::Test {
protected:
    TabDragTest() {
        double x = 100;
        for (const NotchTab tab : NotchTabs::leftTabs) {
            model.tabFrames[tab] = QRectF(x, 10, 40, 30);
            x += 40;
        }
        model.onReorder = [this](const NotchTabOrder& order) { proposed.push_back(order); };
    }

    // A point 20 below the panel's top, in window coordinates (origin bottom left).
    static QPointF bar(double x) { return {x, kPanelHeight - 20}; }
    bool send(Phase phase, double x) { return drag.handle(phase, bar(x), kPanelHeight, model); }

    NotchModel model{false, QSizeF(249.6, 30), QSizeF(673.6, 196)};
    TabDrag drag;
    std::vector<NotchTabOrder> proposed;
};

TEST_F(TabDragTest, SixPointsIsStillAClickSevenStartADrag) {
    EXPECT_FALSE(send(Phase::press, 155));
    ASSERT_TRUE(drag.candidate());
    EXPECT_EQ(drag.candidate()->tab, tray);
    EXPECT_FALSE(send(Phase::drag, 161));
    EXPECT_FALSE(send(Phase::drag, 149));
    EXPECT_EQ(model.draggingTab(), std::nullopt);
    // The release completes the click in the view.
    EXPECT_FALSE(send(Phase::release, 161));
    EXPECT_FALSE(drag.candidate());

    EXPECT_FALSE(send(Phase::press, 155));
    EXPECT_TRUE(send(Phase::drag, 162));
    EXPECT_EQ(model.draggingTab(), tray);
    EXPECT_DOUBLE_EQ(model.tabDragOffset(), 7);
    // Once dragging, even a return to the start stays part of the drag.
    EXPECT_TRUE(send(Phase::drag, 155));
    EXPECT_DOUBLE_EQ(model.tabDragOffset(), 0);
}

TEST_F(TabDragTest, DropsProposeTheOrderOfTheNearestCentre) {
    struct Case {
        const char* name;
        double pressX;
        double dropX;
        std::optional<NotchTabOrder> expected;
    };
    const Case cases[] = {
        // 220 lies midway between calendar (200) and sound (240): the earlier wins.
        {"midway", 155, 220, NotchTabOrder{media, calendar, tray, sound, timer}},
        {"past the last", 105, 500, NotchTabOrder{tray, calendar, sound, timer, media}},
        {"before the first", 285, 0, NotchTabOrder{timer, media, tray, calendar, sound}},
        {"back in place", 155, 175, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        proposed.clear();
        send(Phase::press, c.pressX);
        EXPECT_TRUE(send(Phase::drag, c.pressX + 30));
        EXPECT_TRUE(send(Phase::release, c.dropX));
        EXPECT_EQ(model.draggingTab(), std::nullopt);
        EXPECT_DOUBLE_EQ(model.tabDragOffset(), 0);
        EXPECT_FALSE(drag.candidate());
        if (c.expected)
            EXPECT_EQ(proposed, std::vector<NotchTabOrder>{*c.expected});
        else
            EXPECT_TRUE(proposed.empty());
        // The model keeps its order: the module sends the new one back.
        EXPECT_EQ(model.tabOrder(), NotchTabs::defaultOrder());
    }
}

TEST_F(TabDragTest, TabsWithoutAButtonKeepTheirPlaces) {
    model.tabFrames.erase(calendar);
    model.tabFrames[sound] = QRectF(140, 10, 40, 30); // the bar closes the gap
    model.tabFrames[tray] = QRectF(100, 10, 40, 30);
    model.tabFrames[media] = QRectF(60, 10, 40, 30);
    send(Phase::press, 65);
    send(Phase::drag, 100);
    send(Phase::release, 160);
    EXPECT_EQ(proposed, (std::vector<NotchTabOrder>{{tray, sound, calendar, media, timer}}));
}

TEST_F(TabDragTest, PressesOutsideTheButtonsAreNoDrag) {
    struct Case {
        const char* name;
        QPointF point;
    };
    // Below the buttons, left of the first, and on the right edge of the last (frames are half-open).
    for (const Case& c : {Case{"below", {120, kPanelHeight - 45}}, Case{"left", {99, kPanelHeight - 20}},
                          Case{"right edge", {300, kPanelHeight - 20}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(drag.handle(Phase::press, c.point, kPanelHeight, model));
        EXPECT_FALSE(drag.candidate());
        EXPECT_FALSE(drag.handle(Phase::drag, c.point + QPointF(40, 0), kPanelHeight, model));
        EXPECT_FALSE(drag.handle(Phase::release, c.point, kPanelHeight, model));
    }
    EXPECT_FALSE(send(Phase::other, 120));
    EXPECT_EQ(model.draggingTab(), std::nullopt);
}

TEST(TabDropTargetTest, NearestCentreEarlierOnATieNoneWithoutTabs) {
    const std::map<NotchTab, QRectF> frames{{media, QRectF(0, 0, 10, 10)}, {tray, QRectF(10, 0, 10, 10)}};
    EXPECT_EQ(TabDrag::dropTarget(10, {media, tray}, frames), media);
    EXPECT_EQ(TabDrag::dropTarget(10.5, {media, tray}, frames), tray);
    EXPECT_EQ(TabDrag::dropTarget(10, {tray, media}, frames), tray);
    EXPECT_EQ(TabDrag::dropTarget(10, {}, frames), std::nullopt);
}

} // namespace
} // namespace kuvo
