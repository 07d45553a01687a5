// The scroll stitcher on synthetic signatures and frames: the shift, header and footer of a match, the row
// limits, the search for a textured window, the column analysis with its edge cut and side bars, the
// columns kept over a capture, the layout of the composed image, its coverage, and both ways of painting it.

#include "Features/Tools/MappedImage.h"
#include "Features/Tools/ScrollStitcher.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <random>

namespace kuvo {
namespace {

using namespace ScrollStitcher;

// Rows of random grey levels: any two differ in about nine pixels of ten.
struct StitchRows {
    explicit StitchRows(int columns, int count, unsigned seed = 7) : columns(columns) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> grey(0, 255);
        rows.resize(count);
        for (auto& row : rows) {
            row.resize(columns);
            for (auto& value : row)
                value = static_cast<std::uint8_t>(grey(random));
        }
    }
    // A signature showing `indices` of these rows, top to bottom.
    Signature of(const std::vector<int>& indices) const {
        Signature s{columns, static_cast<int>(indices.size()), {}};
        for (const int i : indices)
            s.values.insert(s.values.end(), rows[i].begin(), rows[i].end());
        return s;
    }
    // Rows first … first + count − 1.
    Signature span(int first, int count) const {
        std::vector<int> indices(count);
        for (int i = 0; i < count; ++i)
            indices[i] = first + i;
        return of(indices);
    }
    int columns;
    std::vector<std::vector<std::uint8_t>> rows;
};

Signature stitchFilled(int columns, int rows, const std::function<int(int, int)>& grey) {
    Signature s{columns, rows, {}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            s.values.push_back(static_cast<std::uint8_t>(grey(c, r)));
    return s;
}

TEST(ScrollStitcher, ShiftsHeadersAndRowLimits) {
    const StitchRows page(40, 400);
    // Identical frames: nothing moved.
    EXPECT_EQ(step(page.span(0, 100), page.span(0, 100), 0), (Step{0, 0, 0, std::nullopt}));
    // Content moved up by 13 rows.
    EXPECT_EQ(step(page.span(0, 100), page.span(13, 100), 0), (Step{13, 0, 0, std::nullopt}));
    // Moved down: only the other order finds it.
    EXPECT_FALSE(step(page.span(13, 100), page.span(0, 100), 0));

    // A fixed header of 6 rows and a footer of 4 around a moving body.
    std::vector<int> from, to;
    for (int r = 0; r < 6; ++r)
        from.push_back(300 + r), to.push_back(300 + r);
    for (int r = 0; r < 90; ++r)
        from.push_back(r), to.push_back(r + 20);
    for (int r = 0; r < 4; ++r)
        from.push_back(350 + r), to.push_back(350 + r);
    EXPECT_EQ(step(page.of(from), page.of(to), 0), (Step{20, 6, 4, std::nullopt}));

    // 8 rows never match, 9 rows can.
    EXPECT_FALSE(step(page.span(0, 8), page.span(1, 8), 0));
    EXPECT_EQ(step(page.span(0, 9), page.span(1, 9), 0), (Step{1, 0, 0, std::nullopt}));

    // Signatures of different sizes are not compared.
    EXPECT_FALSE(step(page.span(0, 100), page.span(0, 99), 0));
}

TEST(ScrollStitcher, OnlyTexturedWindowsAreMatched) {
    // A page with a band of rows spanning 24 grey levels at rows 10 to 49.
    StitchRows page(40, 400);
    for (int r = 10; r < 50; ++r)
        for (int c = 0; c < 40; ++c)
            page.rows[r][c] = static_cast<std::uint8_t>(100 + (c % 2) * 24);
    // The frame scrolled onto the band: its windows there are skipped until one has texture, and the shift
    // found below holds over everything.
    EXPECT_EQ(step(page.span(0, 100), page.span(10, 100), 0), (Step{10, 0, 0, std::nullopt}));

    // A frame without texture anywhere: rows that differ from the last frame but match everywhere.
    const Signature plain = stitchFilled(40, 100, [](int, int r) { return (r % 2) * 24; });
    EXPECT_FALSE(movingStep(page.span(100, 100), plain));
}

// A frame of `columns` columns whose columns `moving` show the page moved by `shift`; the others are a
// still side bar (random, or plain).
struct StitchBand {
    static Signature frame(const StitchRows& page, int columns, const std::vector<int>& moving, int offset,
                           bool texturedBar, unsigned noiseSeed = 0) {
        std::mt19937 noise(noiseSeed);
        return stitchFilled(columns, 100, [&](int c, int r) {
            const auto at = std::find(moving.begin(), moving.end(), c);
            if (at != moving.end()) {
                // Columns past the page's width are a scroll bar's noise when a seed is given.
                const int index = static_cast<int>(at - moving.begin());
                if (noiseSeed && index >= page.columns) return static_cast<int>(noise() % 256);
                return static_cast<int>(page.rows[r + offset][index % page.columns]);
            }
            return texturedBar ? static_cast<int>(page.rows[390 - r % 7][c % page.columns]) : 128;
        });
    }
};

std::vector<int> stitchColumns(int from, int to) {
    std::vector<int> out;
    for (int c = from; c < to; ++c)
        out.push_back(c);
    return out;
}

TEST(ScrollStitcher, ColumnAnalysisFindsTheBandBetweenSideBars) {
    const StitchRows page(16, 400);
    struct Case {
        const char* name;
        std::vector<int> moving;
        bool texturedBar;
        bool found;
        std::optional<Range> columns;
    };
    const Case cases[] = {
        // 7 moving columns: matched over the full width, no band, and a textured bar spoils the match.
        {"seven, plain bar", stitchColumns(10, 17), false, true, std::nullopt},
        {"seven, textured bar", stitchColumns(10, 17), true, false, std::nullopt},
        // 8 moving columns beside a textured bar: matched over them, the band starts one past the bar.
        {"eight", stitchColumns(10, 18), true, true, Range{10, 18}},
        // A plain still margin is no cut edge.
        {"plain margin", stitchColumns(10, 18), false, true, std::nullopt},
        {"both sides", stitchColumns(6, 20), true, true, Range{6, 20}},
        {"every column", stitchColumns(0, 24), false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = step(StitchBand::frame(page, 24, c.moving, 0, c.texturedBar),
                                StitchBand::frame(page, 24, c.moving, 12, c.texturedBar), 0);
        ASSERT_EQ(found.has_value(), c.found);
        if (!found) continue;
        EXPECT_EQ(found->shift, 12);
        EXPECT_EQ(found->columns, c.columns);
    }
}

TEST(ScrollStitcher, TheEdgeCutLeavesTheScrollBarOutOfTheMatch) {
    const StitchRows page(16, 400);
    // 16 content columns and 5 of scroll bar noise at their right, then a textured bar.
    const auto moving = stitchColumns(0, 21);
    const Signature from = StitchBand::frame(page, 24, moving, 0, true, 1);
    const Signature to = StitchBand::frame(page, 24, moving, 12, true, 2);
    EXPECT_FALSE(step(from, to, 0)) << "the noise is part of the match";
    const auto cut = step(from, to, 5);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->shift, 12);
    EXPECT_EQ(cut->columns, (Range{0, 21}));

    // 8 moving columns of which 5 fall inside the cut: all 8 are used.
    const auto eight = stitchColumns(0, 8);
    EXPECT_EQ(
        step(StitchBand::frame(page, 24, eight, 0, true), StitchBand::frame(page, 24, eight, 12, true), 5)
            ->shift,
        12);
}

TEST(ScrollStitcher, PanelCropAndKeptColumns) {
    // Still on both sides, but the would-be panel columns are plain: nothing cut.
    const Signature plain = stitchFilled(10, 20, [](int, int) { return 0; });
    const std::vector<bool> still{true, true, false, false, false, false, false, false, true, true};
    const std::vector<bool> panels{true, true, false, false, false, false, false, false, true, true};
    EXPECT_FALSE(panelCrop(still, panels, plain));
    const Signature textured = stitchFilled(10, 20, [](int c, int r) { return (c * 37 + r * 91) % 256; });
    EXPECT_EQ(panelCrop(still, panels, textured), (Range{2, 8}));
    EXPECT_FALSE(panelCrop(still, std::vector<bool>(10, false), textured)) << "no panel: the whole width";

    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::optional<Range> kept;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"only rests", {{0, 0, 0, Range{3, 9}}}, std::nullopt},
        {"union", {{5, 0, 0, Range{3, 9}}, {2, 0, 0, Range{2, 7}}, {0, 0, 0, Range{0, 12}}}, Range{2, 9}},
        {"one without a band", {{5, 0, 0, Range{3, 9}}, {2, 0, 0, std::nullopt}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(keptColumns(c.steps), c.kept);
    }
}

TEST(ScrollStitcher, LayoutAndCoverage) {
    const std::vector<Placement> frames{{0, true}, {40, false}, {-20, false}, {40, true}};
    const Plan plan = layout(frames, 100, 10, 5);
    EXPECT_EQ(plan.height, 160);
    const std::vector<Draw> expected{
        {2, {0, 10}, 0},                        // header from the top frame
        {2, {10, 95}, 10},                      // unclean bodies by offset
        {1, {10, 95}, 70}, {0, {10, 95}, 30},   // then clean ones over them
        {3, {10, 95}, 70}, {3, {95, 100}, 155}, // footer from the last bottom frame
    };
    EXPECT_EQ(plan.draws, expected);
    EXPECT_TRUE(coversEverything(plan));

    const Plan bodies = layout(frames, 100, 0, 0);
    EXPECT_EQ(bodies.draws.size(), 4u) << "no bars: bodies only";
    EXPECT_EQ(layout(frames, 100, 60, 40).height, 0);
    EXPECT_TRUE(layout(frames, 100, 60, 40).draws.empty());
    EXPECT_TRUE(coversEverything(Plan{}));

    // Bodies of 50 rows at 0 and 51: row 50 is left out.
    const std::vector<Placement> apart{{0, true}, {51, true}};
    EXPECT_FALSE(coversEverything(layout(apart, 50, 0, 0)));
    const std::vector<Placement> touching{{0, true}, {50, true}};
    EXPECT_TRUE(coversEverything(layout(touching, 50, 0, 0)));
}

QImage stitchPicture(QImage::Format format, int seed) {
    QImage image(30, 20, format);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            image.setPixelColor(x, y, QColor((x * 8 + seed) % 256, (y * 12) % 256, (x * y + seed * 3) % 256));
    return image;
}

TEST(ScrollStitcher, RenderCopiesRowsOrDrawsThem) {
    const Plan plan{30, {{0, {0, 20}, 0}, {1, {5, 20}, 15}, {7, {0, 20}, 0}}};
    const Range x{4, 24};
    const auto expected = [&](const QImage& a, const QImage& b) {
        QImage out(20, 30, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < 30; ++y)
            for (int i = 0; i < 20; ++i)
                out.setPixelColor(i, y, y < 15 ? a.pixelColor(i + 4, y) : b.pixelColor(i + 4, y - 10));
        return out;
    };
    const QImage a = stitchPicture(QImage::Format_ARGB32_Premultiplied, 1);
    const QImage b = stitchPicture(QImage::Format_ARGB32_Premultiplied, 2);
    const std::vector<QImage> same{a, b};
    const auto fast = copyRows(same, plan, x);
    ASSERT_TRUE(fast);
    EXPECT_EQ(fast->bytesPerLine() % 64, 0) << "rows of mapped memory";
    EXPECT_EQ(*fast, expected(a, b));
    EXPECT_EQ(*render(same, plan, x), expected(a, b));

    // Differing layouts: the fast path refuses, drawing gives the same picture.
    const std::vector<QImage> mixed{a, stitchPicture(QImage::Format_RGB32, 2)};
    EXPECT_FALSE(copyRows(mixed, plan, x));
    const auto drawn = render(mixed, plan, x);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->convertToFormat(QImage::Format_ARGB32_Premultiplied), expected(a, b));

    EXPECT_FALSE(copyRows(same, plan, Range{4, 31})) << "past the frames' width";
    EXPECT_FALSE(render({}, plan, x));
    EXPECT_FALSE(render(same, Plan{}, x));
    EXPECT_FALSE(render(same, plan, Range{4, 4}));
}

TEST(ScrollStitcher, SignaturesAreGreyAndSqueezed) {
    QImage frame(2048, 10, QImage::Format_RGB32);
    frame.fill(QColor(0, 0, 0));
    QPainter(&frame).fillRect(QRect(1024, 0, 1024, 10), QColor(255, 255, 255));
    const auto s = signature(frame, 1024, 0);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->columns, 1024);
    EXPECT_EQ(s->rows, 10);
    EXPECT_EQ(s->at(0, 0), 0);
    EXPECT_EQ(s->at(1023, 9), 255);
    // A scroll bar of 48 pixels is left out; one of half the width or more is not.
    EXPECT_EQ(signature(frame.copy(0, 0, 600, 10), 1024, 48)->columns, 552);
    EXPECT_EQ(signature(frame.copy(0, 0, 600, 10), 1024, 300)->columns, 600);
    EXPECT_FALSE(signature(QImage(), 1024, 0));

    // Grey by luma: pure green is brighter than pure blue.
    QImage colours(2, 1, QImage::Format_RGB32);
    colours.setPixelColor(0, 0, QColor(0, 255, 0));
    colours.setPixelColor(1, 0, QColor(0, 0, 255));
    const auto grey = signature(colours, 1024, 0);
    EXPECT_EQ(grey->at(0, 0), 149);
    EXPECT_EQ(grey->at(1, 0), 29);
}

TEST(ScrollStitcher, SamePlaceToleratesTheScrollBar) {
    const StitchRows page(40, 100);
    const Signature a = page.span(0, 50);
    Signature b = a;
    for (int r = 0; r < 50; ++r)
        for (int c = 35; c < 40; ++c)
            b.values[static_cast<std::size_t>(r) * 40 + c] ^= 0x80;
    EXPECT_FALSE(samePlace(a, b, 2)) << "5 differing pixels per row";
    EXPECT_TRUE(samePlace(a, b, 3));
    EXPECT_FALSE(samePlace(a, page.span(0, 49), 40));
    EXPECT_EQ(difference(a.row(0), b.row(0)), 5);
}

TEST(MappedImage, RowsAreAlignedAndFillFailureGivesNothing) {
    const auto image =
        MappedImage::make(3, 2, QImage::Format_ARGB32_Premultiplied, [](uchar* base, std::size_t) {
            base[0] = 0xff;
            return true;
        });
    ASSERT_TRUE(image);
    EXPECT_EQ(image->bytesPerLine(), 64);
    EXPECT_EQ(image->constBits()[0], 0xff);
    EXPECT_EQ(image->constBits()[64], 0) << "zero-filled";
    EXPECT_FALSE(MappedImage::make(3, 2, QImage::Format_ARGB32, [](uchar*, std::size_t) { return false; }));
    EXPECT_FALSE(MappedImage::make(0, 2, QImage::Format_ARGB32, {}));
    EXPECT_FALSE(MappedImage::make(3, 2, QImage::Format_Grayscale8, {}));
}

} // namespace
} // namespace kuvo
