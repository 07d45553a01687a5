// The scroll tracker on frames of a tall textured page under a fixed header, with a scroll bar whose thumb
// follows the page: the composed image equals the page over the kept columns when scrolled down, and when
// scrolled up above the start; a rest keeps one clean copy; near duplicates, edges and their commits; the
// lost flag past 0.7 s; frames of another size; and the bound on the kept frames' memory.

#include "Fakes/FakeClock.h"
#include "Features/Tools/ScrollTracker.h"
#include "ScrollFixture/ScrollPage.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

constexpr int pageWidth = 200, frameHeight = 120, header = 10, scrollbar = 12;

QRgb pagePixel(int x, int y, unsigned salt = 0) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^ salt;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return qRgb(h & 0xff, (h >> 8) & 0xff, (h >> 16) & 0xff);
}

// The frame showing the page from row `offset` under the header, with a thumb at the scroll bar.
QImage pageFrame(int offset, unsigned salt = 0, int height = frameHeight) {
    QImage frame(pageWidth, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < pageWidth - scrollbar; ++x)
            line[x] = y < header ? pagePixel(x, y, 0xabcdef) : pagePixel(x, offset + y - header, salt);
        const bool thumb = y >= 20 + offset / 20 && y < 40 + offset / 20;
        for (int x = pageWidth - scrollbar; x < pageWidth; ++x)
            line[x] = thumb ? qRgb(60, 60, 60) : qRgb(230, 230, 230);
    }
    return frame;
}

// The page as the composed image should show it: the header, then page rows from `first`.
QImage pageExpected(int first, int height, int width) {
    QImage out(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            out.setPixel(x, y, y < header ? pagePixel(x, y, 0xabcdef) : pagePixel(x, first + y - header));
    return out;
}

struct TrackerTest : ::testing::Test {
    explicit TrackerTest(std::int64_t limit = ScrollTracker::maxKeptBytes)
        : tracker(scrollbar, clock, limit) {
        tracker.onProgress = [this](const ScrollTracker::Progress& p) { reports.push_back(p); };
    }
    // The user scrolls on: a wheel event, then the frame a thirtieth of a second later.
    void scrolled(int offset) { scrolledTo(pageFrame(offset)); }
    void scrolledTo(const QImage& frame) {
        tracker.setLastScrollAt(clock.monotonicNow());
        clock.advance(33ms);
        tracker.ingest(frame);
    }
    std::vector<int> offsets() const {
        std::vector<int> out;
        for (const auto& s : tracker.stored())
            out.push_back(s.offset);
        return out;
    }
    int cleanCount() const {
        return static_cast<int>(std::count_if(tracker.stored().begin(), tracker.stored().end(),
                                              [](const auto& s) { return s.clean; }));
    }

    FakeClock clock;
    ScrollTracker tracker;
    std::vector<ScrollTracker::Progress> reports;
};

TEST_F(TrackerTest, ScrollingDownComposesThePage) {
    tracker.ingest(pageFrame(0));
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].coveredHeight, frameHeight) << "the first frame is reported at once";
    ASSERT_EQ(tracker.stored().size(), 1u);
    EXPECT_TRUE(tracker.stored()[0].clean);

    for (int offset = 7; offset <= 301; offset += 7)
        scrolled(offset);
    EXPECT_EQ(tracker.moves().size(), 43u);
    EXPECT_EQ(tracker.moves().front(), (ScrollStitcher::Step{7, header, 0, std::nullopt}));
    EXPECT_EQ(reports.back().coveredHeight, frameHeight + 301);
    EXPECT_FALSE(reports.back().lost);
    // Thinned to about a third of the usable height apart.
    EXPECT_LT(tracker.stored().size(), 15u);

    const auto image = tracker.compose();
    ASSERT_TRUE(image);
    // The scroll bar's strip is left out: frames in motion show its thumb anywhere.
    EXPECT_EQ(*image, pageExpected(0, frameHeight + 301, pageWidth - scrollbar));
}

TEST_F(TrackerTest, ScrollingUpAboveTheStartGoesNegative) {
    tracker.ingest(pageFrame(400));
    for (int offset = 390; offset >= 280; offset -= 10)
        scrolled(offset);
    EXPECT_EQ(reports.back().coveredHeight, frameHeight + 120);
    const auto kept = offsets();
    EXPECT_LT(*std::min_element(kept.begin(), kept.end()), 0);
    const auto image = tracker.compose();
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, pageExpected(280, frameHeight + 120, pageWidth - scrollbar));
    EXPECT_FALSE(tracker.topEdge()) << "committed by compose";
}

TEST_F(TrackerTest, ARestKeepsOneCleanCopyThatReplacesTheMovingOne) {
    tracker.ingest(pageFrame(0));
    scrolled(30);
    scrolled(60);
    const int clean = cleanCount();
    // Still frames while the user scrolls are never kept.
    scrolled(60);
    EXPECT_EQ(cleanCount(), clean);
    const auto reportsBefore = reports.size();
    // A second at rest: one clean copy.
    clock.advance(1000ms);
    tracker.ingest(pageFrame(60));
    EXPECT_EQ(cleanCount(), clean + 1);
    EXPECT_EQ(reports.size(), reportsBefore + 1);
    clock.advance(500ms);
    tracker.ingest(pageFrame(60));
    EXPECT_EQ(cleanCount(), clean + 1) << "one copy per rest";
    EXPECT_EQ(reports.size(), reportsBefore + 1);

    // The next rest within 2 pixels of a frame kept in motion replaces it.
    scrolled(100);
    scrolled(140);
    scrolled(141);
    const auto kept = offsets();
    ASSERT_NE(std::find(kept.begin(), kept.end(), 140), kept.end());
    clock.advance(1000ms);
    tracker.ingest(pageFrame(141));
    auto replaced = kept;
    std::replace(replaced.begin(), replaced.end(), 140, 141);
    EXPECT_EQ(offsets(), replaced) << "replaced in place";
    const auto at140 = std::find_if(tracker.stored().begin(), tracker.stored().end(),
                                    [](const auto& s) { return s.offset == 141; });
    ASSERT_NE(at140, tracker.stored().end());
    EXPECT_TRUE(at140->clean);
    EXPECT_EQ(*tracker.compose(), pageExpected(0, frameHeight + 141, pageWidth - scrollbar));
}

TEST_F(TrackerTest, NearDuplicatesEdgesAndTheirCommit) {
    tracker.ingest(pageFrame(0));
    scrolled(1);
    scrolled(2);
    EXPECT_EQ(offsets(), std::vector<int>{0});
    EXPECT_FALSE(tracker.bottomEdge()) << "1 or 2 pixels away adds nothing";
    scrolled(3);
    ASSERT_TRUE(tracker.bottomEdge());
    EXPECT_EQ(tracker.bottomEdge()->offset, 3);
    scrolled(6);
    EXPECT_EQ(tracker.bottomEdge()->offset, 6) << "the latest frame is the edge";
    // A gap (a third of the 110 usable rows) or more below: the edge is committed, and this frame is kept.
    scrolled(50);
    EXPECT_EQ(offsets(), (std::vector<int>{0, 6, 50}));
    EXPECT_FALSE(tracker.bottomEdge());
    EXPECT_EQ(tracker.coveredHeight(), frameHeight + 50);
}

TEST_F(TrackerTest, LostAfterFailingForMoreThanSevenTenths) {
    tracker.ingest(pageFrame(0));
    scrolled(20);
    tracker.ingest(pageFrame(0, 99)); // another page altogether
    EXPECT_FALSE(reports.back().lost) << "the first failure is not lost yet";
    clock.advance(700ms);
    tracker.ingest(pageFrame(0, 98));
    EXPECT_FALSE(reports.back().lost);
    clock.advance(1ms);
    tracker.ingest(pageFrame(0, 97));
    EXPECT_TRUE(reports.back().lost);
    // A frame of another size (a mode change) matches nothing either.
    tracker.ingest(pageFrame(20, 0, 100));
    EXPECT_TRUE(reports.back().lost);
    // Compared with the last frame placed, not with the strangers.
    scrolled(45);
    EXPECT_FALSE(reports.back().lost);
    EXPECT_EQ(reports.back().coveredHeight, frameHeight + 45);
    EXPECT_EQ(*tracker.compose(), pageExpected(0, frameHeight + 45, pageWidth - scrollbar));
}

TEST_F(TrackerTest, ComposeAndDiscard) {
    EXPECT_FALSE(tracker.compose()) << "no frame";
    tracker.ingest(pageFrame(0));
    // One frame that never moved: the whole of it.
    EXPECT_EQ(*tracker.compose(), pageFrame(0).convertToFormat(QImage::Format_ARGB32_Premultiplied));
    tracker.discard();
    EXPECT_TRUE(tracker.stored().empty());
    tracker.ingest(pageFrame(10));
    EXPECT_TRUE(tracker.stored().empty()) << "frames after the end are ignored";
}

// A terminal's `seq 1 3000`: scrolled by whole lines, rows differ in a digit or two, as a blinking cursor
// makes them differ at rest.
constexpr int sparseWidth = 300, sparseHeight = 200;

QImage sparseFrame(int offset) {
    QImage frame(sparseWidth, sparseHeight, QImage::Format_RGB32);
    for (int y = 0; y < sparseHeight; ++y)
        for (int x = 0; x < sparseWidth; ++x)
            frame.setPixel(x, y, scrollpage::sparsePixel(x, offset + y));
    return frame;
}

TEST_F(TrackerTest, ASparsePageOfShortNumbersIsFollowedRowForRow) {
    tracker.ingest(sparseFrame(0));
    int offset = 0;
    // A wheel step of a terminal is a few lines; now and then a single line.
    for (const int lines : {3, 3, 1, 5, 3, 3, 2, 3, 3, 1, 3, 5, 3}) {
        offset += lines * scrollpage::sparseLine;
        scrolledTo(sparseFrame(offset));
        EXPECT_FALSE(reports.back().lost) << offset;
    }
    EXPECT_EQ(reports.back().coveredHeight, sparseHeight + offset);
    const auto image = tracker.compose();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->height(), sparseHeight + offset);
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(qGray(image->pixel(x, y)) < 128, scrollpage::sparseInk(x, y))
                << "row " << y << " column " << x;
}

struct TrackerBoundTest : TrackerTest {
    // Room for three copies of a frame.
    TrackerBoundTest() : TrackerTest(3 * 832 * frameHeight) {}
};

TEST_F(TrackerBoundTest, TheKeptFramesStopAtTheirBound) {
    tracker.ingest(pageFrame(0));
    for (int offset = 10; offset <= 300 && !tracker.isFull(); offset += 10)
        scrolled(offset);
    ASSERT_TRUE(tracker.isFull());
    EXPECT_TRUE(reports.back().full);
    EXPECT_LE(tracker.keptBytes(), 3 * 832 * frameHeight);
    const int covered = tracker.coveredHeight();
    const auto before = reports.size();
    scrolled(310);
    EXPECT_EQ(reports.size(), before) << "no more frames once full";
    const auto image = tracker.compose();
    ASSERT_TRUE(image);
    EXPECT_EQ(*image, pageExpected(0, covered, pageWidth - scrollbar));
}

} // namespace
} // namespace kuvo
