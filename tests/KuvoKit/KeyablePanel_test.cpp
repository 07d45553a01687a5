// The pop-up window's level and shape, on fakes: held above other windows only while shown, and cut to
// its rounded body only where no compositor makes the clear corners clear; its first mapping done ahead,
// unseen; a focus change that repaints nothing.

#include "KuvoKit/KeyablePanel.h"

#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeFloatingPanels.h"

#include <QApplication>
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

// Counts the events of one type that reach a widget.
class EventCount : public QObject {
public:
    EventCount(QObject* watched, QEvent::Type type) : type_(type) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

TEST(KeyablePanelTest, FirstShowingPreparedUnseenAndOnlyOnce) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    KeyablePanel panel(floating, displays);
    panel.setGeometry(480, 110, 480, 560);
    const EventCount shows(&panel, QEvent::Show);

    panel.prepareFirstShow();
    QCoreApplication::processEvents();
    EXPECT_EQ(shows.count, 1) << "mapped once";
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(480, 110, 480, 560)) << "back where it opens";
    EXPECT_TRUE(floating.levels.empty()) << "never held above the others";

    panel.present();
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.geometry(), QRect(480, 110, 480, 560));
    panel.hide();
    panel.prepareFirstShow();
    EXPECT_EQ(shows.count, 2) << "a panel shown before has nothing to prepare";
}

TEST(KeyablePanelTest, TakingTheFocusRepaintsNothing) {
    FakeDisplays displays;
    FakeFloatingPanels floating;
    KeyablePanel panel(floating, displays);
    panel.resize(480, 200);
    panel.present();
    QApplication::setActiveWindow(&panel);
    QCoreApplication::processEvents();
    const EventCount paints(&panel, QEvent::Paint);
    panel.setFocus();
    ASSERT_TRUE(panel.hasFocus());
    panel.clearFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(paints.count, 0);
}

} // namespace
} // namespace kuvo
