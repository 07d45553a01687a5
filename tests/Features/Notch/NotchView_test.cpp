// The notch's black shape and the window that carries it.

#include "Fakes/FakeClock.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Features/Notch/NotchExpandedShape.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "KuvoKit/KuvoMotion.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

PeekInfo notchViewTestPeek() {
    PeekInfo peek;
    peek.symbol = QStringLiteral("bolt.fill");
    return peek;
}

HeadphonesInfo notchViewTestCard() {
    HeadphonesInfo card;
    card.name = QStringLiteral("Buds");
    return card;
}

// The island of a 1920-wide screen with a 25-point menu bar.
const QSizeF kIsland(249.6, 30);
const QSizeF kOpen(673.6, 196);

// The states are stacked on one model without clearing the earlier ones, so the checks also fix
// which one wins: expanded beats a peek that is still set, and a device card beats the plain
// expanded size. The card is 499.6 wide before flares, 250 more than the island. For the 150-wide
// island that sum would be 400, yet 440 is expected, so the card has a minimum width.
TEST(NotchViewTest, ShapeSizeFollowsTheModelsState) {
    NotchModel model(false, kIsland, kOpen);
    EXPECT_EQ(NotchView::shapeSize(model), kIsland);
    model.setPeek(notchViewTestPeek());
    EXPECT_EQ(NotchView::shapeSize(model), QSizeF(kIsland.width() + 220, 60));
    model.setExpanded(true);
    EXPECT_EQ(NotchView::shapeSize(model), QSizeF(701.6, 196));
    model.setDeviceCard(notchViewTestCard());
    EXPECT_EQ(NotchView::shapeSize(model), QSizeF(499.6 + 28, 172));
    NotchModel narrow(false, QSizeF(150, 30), kOpen);
    narrow.setExpanded(true);
    narrow.setDeviceCard(notchViewTestCard());
    EXPECT_EQ(NotchView::shapeSize(narrow), QSizeF(440 + 28, 172));
}

// Here y grows downwards from the top edge. The body's left side is at x = 14, so (10, 1) lies in
// the flare close to the top while (10, 5) is already outside its inward curve.
TEST(NotchViewTest, OutlineHasConcaveShouldersAndRoundedBottomCorners) {
    const QPainterPath path = NotchExpandedShape{26}.path(QRectF(0, 0, 200, 100));
    // The top edge spans the full width, the body hangs 14 in.
    EXPECT_TRUE(path.contains(QPointF(100, 0.5)));
    EXPECT_TRUE(path.contains(QPointF(10, 1)));
    EXPECT_FALSE(path.contains(QPointF(10, 5)));
    EXPECT_FALSE(path.contains(QPointF(2, 10)));
    EXPECT_TRUE(path.contains(QPointF(16, 50)));
    EXPECT_FALSE(path.contains(QPointF(15, 99))); // the bottom corner is rounded away
    EXPECT_TRUE(path.contains(QPointF(100, 99)));
    // boundingRect measures the curves themselves, not their control points, so this shows that
    // the outline fills the rectangle and does not poke out of it.
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 200, 100));
}

// The flare is 14 unless the shape is too small for it: a width of 40 gives 10, a quarter, and a
// height of 20 gives 10, a half. At a height of 10 the flare takes 5, which leaves 5 for the
// bottom corner although 26 was asked for.
TEST(NotchViewTest, NarrowAndLowShapesShrinkTheirRadii) {
    EXPECT_DOUBLE_EQ(NotchExpandedShape::flareRadius(40, 100), 10);
    EXPECT_DOUBLE_EQ(NotchExpandedShape::flareRadius(200, 100), 14);
    EXPECT_DOUBLE_EQ(NotchExpandedShape::flareRadius(200, 20), 10);
    // Lower than flare and corner together: the corner takes only what the flare leaves (5 of 10).
    const QPainterPath low = NotchExpandedShape{26}.path(QRectF(0, 0, 200, 10));
    EXPECT_TRUE(low.contains(QPointF(5.5, 5.5)));
    EXPECT_FALSE(low.contains(QPointF(5.5, 9.5)));
    EXPECT_TRUE(low.contains(QPointF(10.5, 9.5)));
    EXPECT_EQ(low.boundingRect(), QRectF(0, 0, 200, 10));
}

// The panel works on the clock, floating and model members, so it is declared after them: it is
// built last and destroyed first. Its final argument says that there is a compositor.
struct Picture {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model{false, kIsland, kOpen};
    NotchPanel panel{model, clock, floating, 1080, true};

    // Renders the view straight into an image, so nothing has to be on the screen. The PNG is kept
    // for looking at; the result of save is ignored, so a failed write does not fail a test. The
    // pixel positions used by the tests match the view's coordinates at a device pixel ratio of 1.
    QImage grab(const QString& name) {
        const QImage image = panel.view().grab().toImage();
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        image.save(folder + QLatin1Char('/') + name);
        return image;
    }
};

// Full opacity is required, so a dark but translucent shadow pixel does not count as black.
bool notchViewTestIsBlack(const QImage& image, QPointF at) {
    const QColor c = image.pixelColor(at.toPoint());
    return c.alpha() == 255 && c.red() == 0 && c.green() == 0 && c.blue() == 0;
}

TEST(NotchViewTest, IslandIsBlackAtRestOnAScreenWithoutANotch) {
    Picture p;
    // Frames are in screen coordinates with y growing upwards: 1050 + 30 puts the upper side at
    // 1080. The pixel checks below count from the image's top left instead.
    p.panel.setFrame(QRectF(835.2, 1050, 249.6, 30));
    const QImage image = p.grab(QStringLiteral("island.png"));
    EXPECT_TRUE(notchViewTestIsBlack(image, {124, 15}));
    EXPECT_TRUE(notchViewTestIsBlack(image, {10, 1}));  // the top edge spans the width
    EXPECT_FALSE(notchViewTestIsBlack(image, {2, 12})); // beside the concave shoulder
    EXPECT_EQ(image.pixelColor(16, 29).alpha(), 0);     // the rounded bottom corner
    EXPECT_TRUE(notchViewTestIsBlack(image, {124, 29}));
}

TEST(NotchViewTest, OpenBodyCastsItsShadowIntoTheMargin) {
    Picture p;
    p.panel.setFrame(QRectF(587.2, 848, 745.6, 232));
    p.model.setBlackVisible(true);
    // The state change is made inside the callback, so the view can animate from the size before
    // it to the size after it.
    p.panel.view().animate(KuvoMotion::notchOpen, [&] { p.model.setExpanded(true); });
    EXPECT_TRUE(p.panel.view().isAnimating());
    // Three seconds take the animation past its end, so the picture and shapeRect show the final
    // size.
    p.clock.advance(std::chrono::seconds(3));
    const QImage image = p.grab(QStringLiteral("open.png"));
    const QRectF shape = p.panel.view().shapeRect();
    // The 745.6-wide frame becomes 746 whole pixels, and (746 - 701.6) / 2 = 22.2. From the
    // frame's own width it would be 22.
    EXPECT_NEAR(shape.x(), 22.2, 0.01);
    EXPECT_EQ(shape.size(), QSizeF(701.6, 196));
    EXPECT_TRUE(notchViewTestIsBlack(image, {372, 100}));
    EXPECT_TRUE(notchViewTestIsBlack(image, {32, 1}));
    EXPECT_FALSE(notchViewTestIsBlack(image, {24, 20}));
    EXPECT_EQ(image.pixelColor(40, 195).alpha() < 255, true); // rounded bottom corner
    // Below the body the shadow darkens the margin without filling it.
    const QColor below = image.pixelColor(372, 200);
    EXPECT_GT(below.alpha(), 20);
    EXPECT_LT(below.alpha(), 255);
    // Row 231 is the last of the 232, so the shadow has to fade on its way to the window's edge.
    EXPECT_EQ(image.pixelColor(372, 231).alpha() < below.alpha(), true);
}

TEST(NotchViewTest, PanelIsAnUnmanagedToolWindowShapedToItsOutline) {
    Picture p;
    EXPECT_EQ(p.panel.windowTitle(), QStringLiteral("Kuvo Control notch"));
    EXPECT_TRUE(p.panel.windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
    EXPECT_TRUE(p.panel.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(p.panel.testAttribute(Qt::WA_ShowWithoutActivating));
    p.panel.setFrame(QRectF(587.2, 848, 745.6, 232));
    p.model.setExpanded(true);
    p.panel.orderFront();
    // The fake keeps levels and shapes per native window, so the handle is the key for the checks
    // below and has to be a real one.
    const auto window = p.panel.nativeWindow();
    ASSERT_NE(window, 0u);
    EXPECT_EQ(p.floating.levels.at(window), 101);
    const auto& shape = p.floating.shapes.at(window);
    // With a compositor the region limits clicks but not painting, which is why the shadow can be
    // drawn outside it.
    EXPECT_FALSE(shape.clipDrawing);
    EXPECT_TRUE(shape.region.contains(QPoint(372, 100)));
    EXPECT_FALSE(shape.region.contains(QPoint(372, 215))); // the shadow margin lets clicks through
    EXPECT_FALSE(shape.region.contains(QPoint(5, 5)));
    p.panel.setLevel(25);
    EXPECT_EQ(p.floating.levels.at(window), 25);
    // Ordering out must also drop the level entry, so nothing stays recorded for a hidden window.
    p.panel.orderOut();
    EXPECT_FALSE(p.floating.levels.contains(window));
}

TEST(NotchViewTest, WithoutACompositorTheShapeClipsTheDrawingToo) {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model(false, kIsland, kOpen);
    NotchPanel panel(model, clock, floating, 1080, false);
    panel.setFrame(QRectF(835.2, 1050, 249.6, 30));
    panel.orderFront();
    // Taken after orderFront, so the calls made while setting up and showing the panel do not
    // count as animation frames.
    const int before = floating.shapeCalls;
    // Every animation frame reshapes the window.
    panel.view().animate(KuvoMotion::peekIn, [&] { model.setPeek(notchViewTestPeek()); });
    clock.advance(std::chrono::milliseconds(50));
    // The fake clock sets how far the animation has got, but the signal still needs a running
    // event loop. wait() provides it for up to two real seconds.
    QSignalSpy frames(&panel.view(), &NotchView::outlineChanged);
    ASSERT_TRUE(frames.wait(2000));
    EXPECT_GT(floating.shapeCalls, before);
    EXPECT_TRUE(floating.shapes.at(panel.nativeWindow()).clipDrawing);
}

// Changing a window's shape can produce a leave event although the pointer has not moved. The view
// therefore has to compare the pointer's position with the shape before it reports the end of a
// hover.
TEST(NotchViewTest, OnlyAPointerThatLeftTheShapeEndsTheHover) {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model(false, kIsland, kOpen);
    std::vector<bool> hovers;
    model.onHoverChange = [&](bool hovering) { hovers.push_back(hovering); };
    NotchPanel panel(model, clock, floating, 1080, false);
    panel.setFrame(QRectF(835.2, 1050, 249.6, 30));
    panel.orderFront();
    NotchView& view = panel.view();
    const QPointF onIsland(125, 12);
    QMouseEvent move(QEvent::MouseMove, onIsland, view.mapToGlobal(onIsland), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&view, &move);
    ASSERT_EQ(hovers, std::vector<bool>{true});

    QEvent leave(QEvent::Leave);
    // A leave event carries no position, so the cursor is placed before the event is sent.
    QCursor::setPos(view.mapToGlobal(onIsland.toPoint()));
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(hovers, std::vector<bool>{true}) << "a reshape under a pointer that stayed";
    // The island is 30 high, so y = 60 is below the shape and the same leave event now counts.
    QCursor::setPos(view.mapToGlobal(QPoint(125, 60)));
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(hovers, (std::vector<bool>{true, false}));
}

// The widest black row of a picture, in pixels.
int notchViewBlackWidth(const QImage& image, int y) {
    // The thresholds are looser than full black, so slightly softened edge pixels are counted too.
    // Callers therefore allow a difference of a few pixels.
    int count = 0;
    for (int x = 0; x < image.width(); ++x)
        if (qAlpha(image.pixel(x, y)) > 200 && qGray(image.pixel(x, y)) < 40) ++count;
    return count;
}

// Raising the jelly counter is enough to start the squash; no animate call is involved. The frame
// is larger than the island so that the widened shape, 249.6 × 1.05 or about 262, is not cut off
// at the sides.
TEST(NotchViewTest, TheJellySquashesTheDrawnShapeAboutItsTopCentre) {
    FakeClock clock;
    FakeFloatingPanels floating;
    NotchModel model(false, kIsland, kOpen);
    NotchPanel panel(model, clock, floating, 1080, true);
    panel.setFrame(QRectF(735.2, 1000, 449.6, 80));
    NotchView& view = panel.view();
    // Measured before the jelly starts, as the reference for the widened row.
    const int rest = notchViewBlackWidth(view.grab().toImage(), 2);
    model.setJelly(model.jelly() + 1);
    EXPECT_TRUE(view.isAnimating());
    clock.advance(std::chrono::milliseconds(110));
    EXPECT_NEAR(view.squash().x, 1.05, 1e-6);
    EXPECT_NEAR(view.squash().y, 0.96, 1e-6);
    const QImage squashed = view.grab().toImage();
    EXPECT_NEAR(notchViewBlackWidth(squashed, 2), rest * 1.05, 2);
    // Still hung from the top, and flatter: the last black row moves up.
    EXPECT_GT(notchViewBlackWidth(squashed, 0), 0);
    // The height becomes 30 × 0.96 = 28.8, so row 29, still inside the resting shape, is now
    // clear.
    EXPECT_EQ(notchViewBlackWidth(squashed, 29), 0);
    // 610 ms after the start the scale must be exactly 1 again, with no remainder left in the
    // drawn shape.
    clock.advance(std::chrono::milliseconds(500));
    EXPECT_DOUBLE_EQ(view.squash().x, 1);
    EXPECT_DOUBLE_EQ(view.squash().y, 1);
}

} // namespace
} // namespace kuvo
