// The views' pure rules as tables: chart geometry, core bars, the page's and the tab's number texts, the
// battery section's texts, the tray item's picture and the alert rows' steps and subtitles.

#include "Features/Performance/BatterySection.h"
#include "Features/Performance/CPUItemIconEngine.h"
#include "Features/Performance/CPUItemImage.h"
#include "Features/Performance/CoreBars.h"
#include "Features/Performance/MiniChart.h"
#include "Features/Performance/PercentAlertRow.h"
#include "Features/Performance/PerformanceAlertsSection.h"
#include "Features/Performance/PerformanceColors.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformancePlacement.h"
#include "Features/Performance/PerformanceTab.h"
#include "Features/Performance/PerformanceTestSupport.h"
#include "KuvoKit/Brand.h"

#include <QIcon>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace kuvo {
namespace {

using performance::operator""_q;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Puts the interface language to English for as long as the object lives. Test fixtures inherit it
// and plain tests keep one as a local, because the expected texts hold in that language only.
struct English {
    performance::Language language{AppLanguage::english};
};

// The plot has room for 60 values, so neighbours stand a 59th of the width apart: 590 / 59 = 10.
// Counting back from the right edge, the oldest of 30 lies at 590 - 29 * 10 = 300. A 61st value is
// not dropped but lands at -10, just outside the left edge.
TEST(MiniChartGeometry, PointsPlaceTheNewestValueOnTheRightEdge) {
    const QSizeF size(590, 100);
    struct Case {
        std::size_t count;
        double firstX; // of the oldest value
    };
    for (const Case& c : {Case{1, 590}, Case{30, 300}, Case{60, 0}, Case{61, -10}}) {
        SCOPED_TRACE(c.count);
        const auto points = MiniChart::points(std::vector<double>(c.count, 50), size, 100);
        ASSERT_EQ(points.size(), c.count);
        EXPECT_DOUBLE_EQ(points.front().x(), c.firstX);
        EXPECT_DOUBLE_EQ(points.back().x(), 590);
        EXPECT_DOUBLE_EQ(points.back().y(), 50);
    }
}

TEST(MiniChartGeometry, ValuesAreHeldInsideThePlot) {
    // At 59 wide the values stand one unit apart, and at a height of 100 with a top of 100 each
    // expected y is simply 100 minus the held value.
    const QSizeF size(59, 100);
    const std::vector<double> values{0, 250, -5, kNaN, kInf, 50};
    const auto points = MiniChart::points(values, size, 100);
    // y grows downwards, so 0 belongs at 100 and anything over the top at 0. NaN and infinity both
    // go to the bottom edge: infinity is treated as no reading, not as a very large one.
    const std::vector<double> heights{100, 0, 100, 100, 100, 50};
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_DOUBLE_EQ(points[i].y(), heights[i]) << "value " << values[i];
    // A top of 0 (a machine whose memory size is unknown) leaves every value on the bottom edge.
    EXPECT_DOUBLE_EQ(MiniChart::points({5}, size, 0).front().y(), 100);
}

// Without a fixed top the scale is the largest finite value, but at least 1, plus 15 % headroom:
// 200 gives 230, while 0.5 and an empty history both give 1.15. The floor of 1 keeps the top above
// zero for an idle chart.
TEST(MiniChartGeometry, ScaleTopFollowsTheDataUnlessFixed) {
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({0.2, 0.5}, {}, std::nullopt), 1.15);
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({10, 200}, {}, std::nullopt), 230);
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({10}, {200}, std::nullopt), 230); // both lines share it
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({}, {}, std::nullopt), 1.15);
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({kNaN, kInf, 3}, {}, std::nullopt), 3.45);
    // A fixed top wins even over larger data, so 500 does not stretch a percent chart; points then
    // holds such a value at the upper edge.
    EXPECT_DOUBLE_EQ(MiniChart::scaleTop({500}, {}, 100.0), 100);
}

TEST(MiniChartGeometry, PathsOfOneValueAndOfAWriteHistoryOfZeros) {
    const QSizeF size(590, 92);
    EXPECT_TRUE(MiniChart::area({}, size, 1).isEmpty());
    EXPECT_TRUE(MiniChart::line({}, size, 1).isEmpty());
    // One value: the area is a vertical segment on the right edge.
    const QPainterPath single = MiniChart::area({1}, size, 2);
    // The value 1 under a top of 2 sits at half of 92, so the segment runs from y 46 down to 92
    // and has no width.
    EXPECT_EQ(single.boundingRect(), QRectF(590, 46, 0, 46));
    // Writes all 0: the dashed line still runs along the bottom edge.
    const QPainterPath writes = MiniChart::line(std::vector<double>(60, 0), size, 1.15);
    EXPECT_EQ(writes.boundingRect(), QRectF(0, 92, 590, 0));
    // One path element for each value, a move followed by 59 lines. Zeros in a row are not merged
    // or skipped.
    EXPECT_EQ(writes.elementCount(), 60);
    // Three grid lines at a quarter, a half and three quarters.
    const QPainterPath grid = MiniChart::grid(size);
    // Each grid line is a move and a line, so even elements are left ends and odd ones right ends.
    // Element 5 is therefore the right end of the lowest line, at 92 * 3 / 4 = 69.
    ASSERT_EQ(grid.elementCount(), 6);
    EXPECT_DOUBLE_EQ(grid.elementAt(0).y, 23);
    EXPECT_DOUBLE_EQ(grid.elementAt(2).y, 46);
    EXPECT_DOUBLE_EQ(grid.elementAt(5).y, 69);
    EXPECT_DOUBLE_EQ(grid.elementAt(5).x, 590);
}

// A bar's height is its share of the full height, held between 2 and that height. At 46 high, 1 %
// would be 0.46 and is raised to 2, so an idle core still shows a stub; 250 stops at 46, and NaN
// is drawn like 0.
TEST(CoreBarsRules, HeightsAndColours) {
    struct Case {
        double value;
        double height;
    };
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{50, 23}, Case{99, 45.54}, Case{100, 46}, Case{250, 46},
                          Case{-3, 2}, Case{kNaN, 2}})
        EXPECT_NEAR(CoreBars::height(c.value, 46), c.height, 1e-9) << c.value;
    // The first number counts the cores drawn in green, which come first by index; the rest take
    // the accent colour. With a first number of 0, as in the eight-core case below, even core 0
    // has the accent colour.
    const SystemProbes::CoreLayout hybrid{4, 6};
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(CoreBars::color(i, hybrid), i < 4 ? PerformanceColors::green() : Brand::accent()) << i;
    EXPECT_EQ(CoreBars::color(0, {0, 8}), Brand::accent());
    // The figure cuts the fraction off instead of rounding, so 37.9 reads 37.
    EXPECT_EQ(CoreBars::figure(37.9), "37%"_q);
    EXPECT_EQ(CoreBars::figure(kNaN), "0%"_q);
}

// The unit is chosen from the raw value before it is rounded for display. One byte short of a
// gigabyte therefore reads 1024 MB and not 1.0 GB, and the tab shows 1023.6 as 1024K.
TEST(PerformanceTexts, RatesAndSizesChangeUnitAtTheBoundary) {
    EXPECT_EQ(PerformancePage::rate(1023), "1023 KB/s"_q);
    EXPECT_EQ(PerformancePage::rate(1024), "1.0 MB/s"_q);
    EXPECT_EQ(PerformancePage::bytes(1073741823.0), "1024 MB"_q);
    EXPECT_EQ(PerformancePage::bytes(1073741824.0), "1.0 GB"_q);
    // One missing direction turns the whole text into a dash, even though the other has a value.
    EXPECT_EQ(PerformancePage::rates({12}, {}), "—"_q);
    EXPECT_EQ(PerformancePage::rates({12}, {2048}), "↓ 12 KB/s · ↑ 2.0 MB/s"_q);
    EXPECT_EQ(PerformanceTab::rate(1023.6), "1024K"_q);
    EXPECT_EQ(PerformanceTab::rate(1024), "1.0M"_q);
    EXPECT_EQ(PerformanceTab::rate(5120), "5.0M"_q);
    EXPECT_EQ(PerformanceTab::rate(200), "200K"_q);
}

// The match is exact, including upper and lower case, so MenuBar is as unknown as an empty text.
// Falling back to the notch means that a damaged setting still yields a placement.
TEST(PerformanceTexts, PlacementReadsUnknownTextAsTheNotch) {
    using P = PerformancePlacement;
    EXPECT_EQ(PerformancePlacements::fromRaw("menuBar"_q), P::menuBar);
    EXPECT_EQ(PerformancePlacements::fromRaw("hidden"_q), P::hidden);
    EXPECT_EQ(PerformancePlacements::fromRaw("notch"_q), P::notch);
    EXPECT_EQ(PerformancePlacements::fromRaw("MenuBar"_q), P::notch);
    EXPECT_EQ(PerformancePlacements::fromRaw({}), P::notch);
}

// Each call of laptop builds a fresh report, so a test can change its copy freely. The numbers are
// chosen to give readable texts: 4550 of 5000 is 91 %, and 200 minutes are 3 h 20 min.
struct BatteryTexts : ::testing::Test, English {
    static BatteryReport laptop() {
        BatteryReport report;
        report.percent = 91;
        report.currentCapacity = 4550;
        report.designCapacity = 5000;
        report.cycleCount = 210;
        report.designCycleCount = 1000;
        report.minutesToEmpty = 200;
        return report;
    }
};

TEST_F(BatteryTexts, TheExamplesOfTheSection) {
    const BatteryReport report = laptop();
    // The health carries the same 91 % as the report's own capacities, so the text is equal with
    // and without it. Its condition Good is shown to the user as Normal.
    const MacHealth::Info good{91, "Good"_q};
    EXPECT_EQ(BatterySection::capacityText(report, good), "91 %"_q);
    EXPECT_EQ(BatterySection::capacityDetail(report, good),
              "Condition: Normal · 4550 of 5000 mAh when new · 210 of 1000 rated cycles"_q);
    EXPECT_EQ(BatterySection::capacityText(report, std::nullopt), "91 %"_q);
    // The temperature is rounded, not cut: 31.6 reads 32.
    EXPECT_EQ(BatterySection::nowDetail(report, 31.6), "On battery · 3 h 20 min left · 32 °C"_q);
    EXPECT_EQ(BatterySection::percentText(report.percent), "91 %"_q);
}

TEST_F(BatteryTexts, MissingFiguresLeaveTheirPartOut) {
    BatteryReport report = laptop();
    // 5200 of 5000 would be 104 %; the text stops at 100.
    report.currentCapacity = 5200;
    EXPECT_EQ(BatterySection::capacityText(report, std::nullopt), "100 %"_q);
    report.designCapacity.reset();
    EXPECT_EQ(BatterySection::capacityText(report, std::nullopt), "—"_q);
    // With both design figures gone and no health given, the capacity and condition parts drop out
    // together with their separators. The cycle count stays but loses its "of 1000 rated".
    report.designCycleCount.reset();
    EXPECT_EQ(BatterySection::capacityDetail(report, std::nullopt), "210 cycles"_q);
    EXPECT_EQ(BatterySection::capacityDetail(BatteryReport{}, std::nullopt), QString());
    EXPECT_EQ(BatterySection::nowDetail(report, kNaN), "On battery · 3 h 20 min left"_q);
    // The charger's watts only while plugged in.
    report.adapterWatts = 65;
    EXPECT_EQ(BatterySection::nowDetail(report, std::nullopt), "On battery · 3 h 20 min left"_q);
    report.isPluggedIn = true;
    report.isCharging = true;
    // The minutes to empty are still set in the report, yet the time left disappears once the
    // battery is charging.
    EXPECT_EQ(BatterySection::nowDetail(report, std::nullopt), "Charging · 65 W charger"_q);
    EXPECT_EQ(BatterySection::overTime(std::nullopt),
              "One reading a day is saved. In a few weeks you'll see here how much it has changed."_q);
}

TEST(CPUItemRules, PercentAreaAndDrawnState) {
    // The figure is the newest value, rounded: 49.5 gives 50 and 0.49 gives 0. An empty history
    // and NaN both read as 0.
    EXPECT_EQ(CPUItemImage::percent({}), 0);
    EXPECT_EQ(CPUItemImage::percent({12, 49.5}), 50);
    EXPECT_EQ(CPUItemImage::percent({0.49}), 0);
    EXPECT_EQ(CPUItemImage::percent({kNaN}), 0);
    const QRectF graph(0, 0, 26, 14);
    // A single value spans no width, so there is no area to fill.
    EXPECT_TRUE(CPUItemImage::area({40}, graph).isEmpty());
    const QPolygonF two = CPUItemImage::area({0, 150}, graph);
    // The polygon is the values in order between two bottom corners, so n values give n + 2 points
    // and value i is point i + 1.
    ASSERT_EQ(two.size(), 4);
    EXPECT_EQ(two[1], QPointF(0, 14));
    EXPECT_EQ(two[2], QPointF(26, 0)); // 100 or more: full height
    // Only the newest 20 values are drawn, which gives 22 points. The peak at index 4 is the last
    // one left out: if it slipped in, point 1 would rise from y 14 to 0.
    std::vector<double> long_(25, 0);
    long_[4] = 100; // the fifth of 25: left out with the first four
    long_.back() = 50;
    const QPolygonF last = CPUItemImage::area(long_, graph);
    ASSERT_EQ(last.size(), 22);
    EXPECT_DOUBLE_EQ(last[1].y(), 14);
    EXPECT_DOUBLE_EQ(last[20].y(), 7);
    // A change below what the picture can show draws nothing new; a changed figure does.
    EXPECT_EQ(CPUItemImage::drawnState({1.0, 2.0, 1.2}), CPUItemImage::drawnState({1.1, 2.1, 1.3}));
    // The newest value moves by only 0.4, but the rounded figure goes from 1 to 2, and that alone
    // must count as a new picture.
    EXPECT_NE(CPUItemImage::drawnState({1.0, 2.0, 1.2}), CPUItemImage::drawnState({1.0, 2.0, 1.6}));
    EXPECT_NE(CPUItemImage::drawnState({1.0, 2.0}), CPUItemImage::drawnState({1.0, 60.0}));
}

// A history that rises and falls sharply, so the area's top edge crosses many pixels on each row.
std::vector<double> cpuItemJagged(std::size_t count, int phase) {
    std::vector<double> cpu;
    // The remainder runs from 0 to 116, so values lie between -5 and 111 and can pass both ends of
    // the percent scale. Phase 0 begins -5, 48, 101, 37; another phase starts elsewhere in the
    // same cycle.
    for (std::size_t index = 0; index < count; ++index)
        cpu.push_back(double((int(index) * 53 + phase * 29) % 117) - 5);
    return cpu;
}

TEST(CPUItemRules, TheAreaFilledInBandsHasTheSamePixelsAsOneFill) {
    // Sizes past the tray's too, where a band is a single row; scaled as on a screen of twice the density.
    for (const int side : {16, 22, 32, 64, 200})
        for (const double scale : {1.0, 2.0})
            for (const int phase : {0, 1, 2}) {
                SCOPED_TRACE(QStringLiteral("side %1 scale %2 phase %3")
                                 .arg(side)
                                 .arg(scale)
                                 .arg(phase)
                                 .toStdString());
                // The fractional offsets and sizes keep the edges off whole pixels, so
                // antialiasing has partly covered pixels to get right. Dividing by the scale keeps
                // the graph inside the image once the painter enlarges it.
                const QRectF graph(1.5, 0.75, side / scale - 3, side / scale * 2 / 3);
                const QPolygonF area = CPUItemImage::area(cpuItemJagged(20, phase), graph);
                const auto render = [&](bool banded) {
                    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
                    image.fill(Qt::transparent);
                    QPainter painter(&image);
                    painter.setRenderHint(QPainter::Antialiasing);
                    painter.scale(scale, scale);
                    // The colour is partly transparent on purpose: a pixel filled by two
                    // overlapping bands would come out darker than in a single fill, which an
                    // opaque colour would hide.
                    const QColor color(20, 30, 40, 217);
                    if (banded) {
                        CPUItemImage::fillArea(painter, area, color);
                    } else {
                        painter.setPen(Qt::NoPen);
                        painter.setBrush(color);
                        painter.drawPolygon(area);
                    }
                    return image;
                };
                // The images are compared exactly, with no tolerance, so a seam of one shade
                // between two bands fails the test.
                EXPECT_EQ(render(true), render(false));
            }
}

TEST(CPUItemRules, TheIconDrawsThePictureAtTheSizeItIsPaintedAt) {
    const std::vector<double> cpu = cpuItemJagged(25, 1);
    const QColor ink = Qt::black;
    // Shared between the test and the icon's engine, which notes here the size it was asked to
    // paint. The icon owns the engine, so the test needs its own hold on this number.
    auto painted = std::make_shared<int>(0);
    const QIcon icon(new CPUItemIconEngine(cpu, ink, painted));

    // The tray's window: the picture of its size, centred in a window wider than high.
    QImage window(30, 22, QImage::Format_ARGB32_Premultiplied);
    window.fill(Qt::transparent);
    {
        QPainter painter(&window);
        icon.paint(&painter, window.rect());
    }
    // The picture is 22 square in a window 30 wide, which leaves (30 - 22) / 2 = 4 columns free on
    // each side.
    EXPECT_EQ(window.copy(4, 0, 22, 22), CPUItemImage::image(cpu, ink, 22));
    EXPECT_EQ(*painted, 22);

    // Pixmaps for hosts that read them, at each size asked, also at twice the density.
    EXPECT_EQ(icon.pixmap(16).toImage(), CPUItemImage::image(cpu, ink, 16));
    const QPixmap dense = icon.pixmap(QSize(24, 24), 2.0);
    // A size of 24 at a density of 2 must be drawn with 48 real pixels rather than enlarged from
    // 24.
    EXPECT_EQ(dense.size(), QSize(48, 48));
    EXPECT_EQ(dense.devicePixelRatio(), 2.0);
    EXPECT_EQ(*painted, 48); // the largest so far
    EXPECT_TRUE(icon.availableSizes().contains(QSize(22, 22)));
}

TEST(AlertRowsRules, StepsStayInTheirRangeAndSubtitlesShowWholeNumbers) {
    const English english;
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(17.5, 5, 50, +1), 22.5);
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(50, 5, 50, +1), 50);
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(48, 5, 50, +1), 50);
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(5, 5, 50, -1), 5);
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(100, 50, 100, +1), 100);
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(3, 5, 50, +1), 8);
    // NaN cannot be stepped, so a click must still end on a real value in the range, here its
    // upper end.
    EXPECT_DOUBLE_EQ(PercentAlertRow::stepped(kNaN, 5, 50, +1), 50);
    EXPECT_EQ(PercentAlertRow::figure(17.5), "17 %"_q);
    EXPECT_EQ(PerformanceAlertsSection::cpuSubtitle(80.5),
              "Warn if it goes above 80% for 15 minutes straight."_q);
    EXPECT_EQ(PerformanceAlertsSection::diskSubtitle(10.9), "Below 10 GB free."_q);
    // A number too large for a 64-bit integer is held at the largest one, because converting it
    // directly would be undefined behaviour.
    EXPECT_EQ(PerformanceAlertsSection::diskSubtitle(1e300), "Below 9223372036854775807 GB free."_q);
    EXPECT_EQ(PerformanceAlertsSection::lowBatterySubtitle(15), "Below 15% and unplugged."_q);
}

} // namespace
} // namespace kuvo
