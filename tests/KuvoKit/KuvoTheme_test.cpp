/*
 * Pins the fixed values and small rules of the look: corner radii, accent and named colours,
 * animation rhythms and the menu bar glyph. Most tests call static functions and compare results,
 * with tolerances where colour channels are rounded. The reduce-motion source is shared state, so
 * the test that replaces it also resets it.
 */
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoPalette.h"
#include "KuvoKit/KuvoRadius.h"
#include "KuvoKit/KuvoTheme.h"

#include <QImage>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

TEST(KuvoRadius, SnapsToTheNearestRadiusWithTiesToTheSmaller) {
    // The results are 6, 10, 16 and 24. Midpoints go down: 8 lies between 6 and 10 and gives 6, 13
    // gives 10, 20 gives 16, while 8.1 already gives 10. Values outside the range, such as -5 and
    // 100, take the nearest end.
    const std::pair<double, double> rows[] = {{8, 6}, {13, 10}, {20, 16},  {8.1, 10},
                                              {0, 6}, {-5, 6},  {100, 24}, {16, 16}};
    for (const auto& [value, expected] : rows)
        EXPECT_EQ(KuvoRadius::snapped(value), expected) << value;
}

TEST(KuvoTheme, WhiteToAccentClampsAndRunsStraight) {
    EXPECT_EQ(KuvoTheme::whiteToAccent(0).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(KuvoTheme::whiteToAccent(-1).rgb(), QColor(Qt::white).rgb());
    EXPECT_EQ(KuvoTheme::whiteToAccent(1).rgb(), kuvoHex(0x3499FF).rgb());
    EXPECT_EQ(KuvoTheme::whiteToAccent(2).rgb(), kuvoHex(0x3499FF).rgb());
    const QColor half = KuvoTheme::whiteToAccent(0.5);
    // Halfway between white and 0x3499FF in each channel: red is (1 + 52/255) / 2 = 0.602, green
    // is (1 + 153/255) / 2 = 0.8, and blue is full at both ends.
    EXPECT_NEAR(half.redF(), 0.6019, 1e-3);
    EXPECT_NEAR(half.greenF(), 0.8, 1e-3);
    EXPECT_NEAR(half.blueF(), 1.0, 1e-6);
}

TEST(KuvoTheme, HexIgnoresHighBitsAndPaletteNamesAreExact) {
    // Only the low 24 bits count, so a leading FF is not read as alpha; opacity comes from the
    // second argument.
    EXPECT_EQ(kuvoHex(0xFF3499FF), kuvoHex(0x3499FF));
    EXPECT_NEAR(kuvoHex(0x3499FF, 0.5).alphaF(), 0.5, 1e-4);
    const auto& names = KuvoPalette::porNome();
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(names.at("azul"), 0x3499FFu);
    // Lookup is by exact spelling, including case.
    EXPECT_FALSE(names.contains("Azul"));
    EXPECT_FALSE(names.contains("verde"));
    EXPECT_EQ(KuvoTheme::accent(), kuvoHex(KuvoTheme::accentHex));
}

TEST(KuvoTheme, LivelyFollowsTheLook) {
    EXPECT_EQ(KuvoTheme::lively().resolve(true).rgb(), kuvoHex(0x30D158).rgb());
    EXPECT_EQ(KuvoTheme::lively().resolve(false).rgb(), kuvoHex(0x1E9E4F).rgb());
}

TEST(KuvoMotion, RhythmsAndReduceMotion) {
    // Raw names are case-sensitive, and an unknown one gives an empty result instead of a default
    // rhythm.
    EXPECT_FALSE(KuvoRhythms::fromRaw("Crisp"));
    EXPECT_EQ(KuvoRhythms::fromRaw("serene"), KuvoRhythm::serene);
    EXPECT_EQ(KuvoRhythms::enter(KuvoRhythm::crisp), KuvoRhythms::exit(KuvoRhythm::crisp));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(KuvoRhythms::exit(KuvoRhythm::elastic), (KuvoSpring{0.45, 1.0}));
    EXPECT_EQ(KuvoRhythms::current(), KuvoRhythm::elastic);
    EXPECT_EQ(KuvoRhythms::forBundle("com.other.app"), KuvoRhythm::crisp);
    EXPECT_FALSE(KuvoMotion::resolve(KuvoMotion::peekIn, true));
    EXPECT_EQ(KuvoMotion::resolve(KuvoMotion::peekIn, false), KuvoMotion::peekIn);
    // The source outlives this test, so it is cleared again below; otherwise later tests in the
    // same process would find animations switched off. With an empty source, animations pass
    // through unchanged.
    KuvoMotion::setReduceMotionSource([] { return true; });
    EXPECT_FALSE(KuvoMotion::respectingReduceMotion(KuvoMotion::peekIn));
    KuvoMotion::setReduceMotionSource({});
    EXPECT_EQ(KuvoMotion::respectingReduceMotion(KuvoMotion::peekIn), KuvoMotion::peekIn);
}

TEST(Brand, GlyphStaysInsideItsOuterPointAndVersionFallsBack) {
    // At scale 1.0 a pixel equals a point, so the indices below are positions in the 18-point
    // glyph.
    const QImage image = Brand::menuBarImage(18, 1.0);
    ASSERT_EQ(image.size(), QSize(18, 18));
    int inked = 0;
    for (int y = 0; y < 18; ++y) {
        EXPECT_EQ(qAlpha(image.pixel(0, y)), 0) << "left column, row " << y;
        EXPECT_EQ(qAlpha(image.pixel(17, y)), 0) << "right column, row " << y;
    }
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, 17)), 0) << "bottom row, column " << x;
    // Counts pixels with any ink, because an entirely blank image would also pass the edge checks
    // above.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            inked += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(inked, 40);
    // The notch fills the top middle.
    EXPECT_GT(qAlpha(image.pixel(9, 4)), 200);
    // An empty version takes the fallback; a given one is returned as it is.
    EXPECT_EQ(Brand::versionOr({}), QStringLiteral("0.6"));
    EXPECT_EQ(Brand::versionOr("1.2"), QStringLiteral("1.2"));
}

} // namespace
} // namespace kuvo
