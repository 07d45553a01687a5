// The pop-up window's level and shape, on fakes: held above other windows only while shown, and cut to
// its rounded body only where no compositor makes the clear corners clear.

#include "KuvoKit/KeyablePanel.h"

#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeFloatingPanels.h"

#include <QWindow>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

std::uintptr_t nativeWindow(const KeyablePanel& panel) {
    return static_cast<std::uintptr_t>(panel.windowHandle()->winId());
}

TEST(KeyablePanelTest, HeldAtThePopUpLevelWhileShown) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    {
        KeyablePanel panel(floating, displays);
        panel.resize(480, 200);
        panel.present();
        const auto window = nativeWindow(panel);
        EXPECT_EQ(floating.levels, (std::map<std::uintptr_t, int>{{window, FloatingPanels::raisedLevel}}));
        panel.hide();
        EXPECT_TRUE(floating.levels.empty()) << "a hidden panel covers nothing";
        panel.present();
        EXPECT_EQ(floating.levels.count(window), 1u) << "shown again, held again";
    }
    EXPECT_TRUE(floating.levels.empty()) << "a panel destroyed while shown is let go";
}

TEST(KeyablePanelTest, CutToItsRoundedBodyOnlyWithoutACompositor) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    displays.setCompositing(false);
    KeyablePanel panel(floating, displays);
    panel.setCornerRadius(20);
    panel.resize(480, 200);
    panel.present();
    const QRegion body = panel.mask();
    for (const QPoint corner : {QPoint(0, 0), QPoint(479, 0), QPoint(0, 199), QPoint(479, 199), QPoint(3, 3)})
        EXPECT_FALSE(body.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint inside : {QPoint(240, 100), QPoint(30, 1), QPoint(1, 100), QPoint(478, 100)})
        EXPECT_TRUE(body.contains(inside)) << inside.x() << "," << inside.y();

    // The cut follows the size the list asks for.
    panel.resize(480, 560);
    EXPECT_TRUE(panel.mask().contains(QPoint(240, 500)));
    EXPECT_FALSE(panel.mask().contains(QPoint(2, 557)));

    // With a compositor the corners are clear already: nothing is cut, so the soft edge stays.
    panel.hide();
    displays.setCompositing(true);
    panel.present();
    EXPECT_TRUE(panel.mask().isEmpty());
}

} // namespace
} // namespace kuvo
