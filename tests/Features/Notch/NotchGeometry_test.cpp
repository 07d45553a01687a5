// The notch's sizes and frames for notched screens (insets injected) and the drawn island of every screen
// here.

#include "Features/Notch/NotchGeometry.h"
#include "Platform/Displays.h"

#include <gtest/gtest.h>
#include <ostream>

// gtest finds PrintTo through the namespace of the argument's type, so it has to stand where Qt
// declares QRectF; the two macros open and close that namespace when Qt is built inside one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRectF& r, std::ostream* os) {
    *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}
QT_END_NAMESPACE

namespace kuvo {
namespace {

// y grows upwards, so the inset is cut from the top and the side areas lie in the strip above
// height - inset. left and right are widths: nullopt leaves the area out, while 0 gives an area
// that is present but empty.
NotchGeometry::Screen notched(double width, double height, double inset, std::optional<double> left,
                              std::optional<double> right) {
    const QRectF frame(0, 0, width, height);
    NotchGeometry::Screen s{frame, QRectF(0, 0, width, height - inset), inset, std::nullopt, std::nullopt};
    if (left) s.auxiliaryTopLeftArea = QRectF(0, height - inset, *left, inset);
    if (right) s.auxiliaryTopRightArea = QRectF(width - *right, height - inset, *right, inset);
    return s;
}

NotchGeometry::Screen plain(double width, double height, double menuBar) {
    return {QRectF(0, 0, width, height), QRectF(0, 0, width, height - menuBar), 0, std::nullopt,
            std::nullopt};
}

TEST(NotchGeometryTest, WorkedScreens) {
    struct Case {
        const char* name;
        NotchGeometry::Screen screen;
        bool hasNotch;
        QSizeF notch;
        double open;
    };
    // With both side areas the notch is what they leave: 1512 - 662 - 662 = 188. The open width is
    // the notch plus 424, as in 188 + 424 = 612, until the screen limits it: on 500, 180 + 424 =
    // 604 gives way to 500 - 40 = 460.
    const Case cases[] = {
        {"1512 with side areas of 662", notched(1512, 982, 32, 662, 662), true, {188, 32}, 612},
        {"1728 without side areas",
         notched(1728, 1117, 32, std::nullopt, std::nullopt),
         true,
         {196, 32},
         620},
        {"1920 island, menu bar 25", plain(1920, 1080, 25), false, {249.6, 30}, 673.6},
        {"2560 island", plain(2560, 1440, 25), false, {260, 30}, 684},
        {"1024 island", plain(1024, 768, 25), false, {180, 30}, 604},
        {"500 island", plain(500, 400, 25), false, {180, 30}, 460},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = NotchGeometry::measure(c.screen);
        EXPECT_EQ(g.hasNotch, c.hasNotch);
        EXPECT_DOUBLE_EQ(g.notchSize.width(), c.notch.width());
        EXPECT_DOUBLE_EQ(g.notchSize.height(), c.notch.height());
        EXPECT_DOUBLE_EQ(g.expandedSize.width(), c.open);
        EXPECT_DOUBLE_EQ(g.expandedSize.height(), 196);
        // The frame adds the shadow margin of 36 on the left, on the right and below, but not at
        // the top, where the panel meets the screen's edge: 2 * 36 = 72 across, 196 + 36 = 232
        // down.
        EXPECT_DOUBLE_EQ(g.expandedFrame.width(), c.open + 72);
        EXPECT_DOUBLE_EQ(g.expandedFrame.height(), 232);
        EXPECT_DOUBLE_EQ(g.bodyFrame.width(), c.open + 28);
        EXPECT_DOUBLE_EQ(g.bodyFrame.height(), 196);
        EXPECT_DOUBLE_EQ(g.shadowMargin, 36);
    }
}

TEST(NotchGeometryTest, FramesOfAnIslandOnAScreenAwayFromTheOrigin) {
    // A second screen right of a 1920 one, its bottom 200 up; the island and the open panel are centred on
    // it and hang from its top edge.
    const auto g = NotchGeometry::measure(NotchGeometry::Screen{
        QRectF(1920, 200, 1920, 1080), QRectF(1920, 200, 1920, 1055), 0, std::nullopt, std::nullopt});
    EXPECT_EQ(g.screenFrame, QRectF(1920, 200, 1920, 1080));
    EXPECT_EQ(g.collapsedFrame, QRectF(1920 + 835.2, 1250, 249.6, 30));
    // The hover zone is the island with 20 more on either side and 4 below: 835.2 - 20 = 815.2,
    // 249.6 + 40 = 289.6, 1250 - 4 = 1246.
    EXPECT_EQ(g.hoverZone, QRectF(1920 + 815.2, 1246, 289.6, 34));
    EXPECT_EQ(g.expandedFrame, QRectF(1920 + 587.2, 1048, 745.6, 232));
    EXPECT_EQ(g.bodyFrame, QRectF(1920 + 609.2, 1084, 701.6, 196));
    // Both zones reach the screen's top, so a pointer pressed against it is inside them.
    EXPECT_DOUBLE_EQ(g.hoverZone.y() + g.hoverZone.height(), 1280);
    EXPECT_DOUBLE_EQ(g.bodyFrame.y() + g.bodyFrame.height(), 1280);
}

TEST(NotchGeometryTest, IslandHeightFollowsTheMenuBar) {
    struct Case {
        double menuBar;
        double height;
    };
    // A hidden menu bar (the work area reaching the top), bars up to 31, and a taller one.
    for (const Case c : {Case{0, 30}, Case{25, 30}, Case{31, 30}, Case{32, 31}, Case{38, 37}}) {
        SCOPED_TRACE(c.menuBar);
        // The island's height is the bar's less 1, but at least 30: 38 gives 37, 31 gives 30, and
        // 25 would give 24 and is raised to 30.
        const auto g = NotchGeometry::measure(plain(1440, 900, c.menuBar));
        EXPECT_DOUBLE_EQ(g.notchSize.height(), c.height);
        EXPECT_DOUBLE_EQ(g.collapsedFrame.y(), 900 - c.height);
    }
}

TEST(NotchGeometryTest, NotchedScreenWithoutBothSideAreasGetsTheStandardWidth) {
    struct Case {
        const char* name;
        std::optional<double> left, right;
    };
    for (const Case& c : {Case{"left only", 600, std::nullopt}, Case{"right only", std::nullopt, 600},
                          Case{"left empty", 0, 600}, Case{"right empty", 600, 0}}) {
        SCOPED_TRACE(c.name);
        // An empty area counts as a missing one. Taken at its word, 0 on the left and 600 on the
        // right would make a notch of 1512 - 600 = 912.
        const auto g = NotchGeometry::measure(notched(1512, 982, 38, c.left, c.right));
        EXPECT_DOUBLE_EQ(g.notchSize.width(), 196);
        EXPECT_DOUBLE_EQ(g.notchSize.height(), 38);
    }
}

TEST(NotchGeometryTest, OpenWidthNeverFallsBelowTheNotch) {
    // The notch is 300 - 10 - 10 = 280, while the screen's limit for the open width is 300 - 40 =
    // 260; the larger wins, so the open panel still covers the notch.
    const auto g = NotchGeometry::measure(notched(300, 200, 32, 10, 10));
    EXPECT_DOUBLE_EQ(g.notchSize.width(), 280);
    EXPECT_DOUBLE_EQ(g.expandedSize.width(), 280);
}

TEST(NotchGeometryTest, EveryScreenHereGetsAnIsland) {
    // The work area starts 40 up and ends at 1055, so 25 are taken at the top and 40 at the
    // bottom. Just the top part counts as the menu bar: counting all 65 would make the island 64
    // high.
    DisplayInfo display{QStringLiteral("HDMI-1"), QRectF(0, 0, 1920, 1080), QRectF(0, 40, 1920, 1015), 1.0,
                        true};
    const auto g = NotchGeometry::measure(display);
    EXPECT_FALSE(g.hasNotch);
    EXPECT_EQ(g.notchSize, QSizeF(249.6, 30));
    EXPECT_EQ(g.collapsedFrame, QRectF(835.2, 1050, 249.6, 30));
    EXPECT_EQ(g.expandedFrame, QRectF(587.2, 848, 745.6, 232));
    EXPECT_EQ(g, NotchGeometry::measure(NotchGeometry::Screen::from(display)));
}

} // namespace
} // namespace kuvo
