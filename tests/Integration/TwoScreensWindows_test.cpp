// Window shortcuts and saved layouts on two screens side by side, against the real window manager: the
// display keys keep a window's place and size relative to its screen, halves and thirds take the work area
// of the window's own screen, a layout saved over both screens comes back whole, and with the automatic
// apply on, unplugging the right screen and plugging it back puts the matching layout in place each time.

#include "Features/Windows/SnappingFeature.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Features/Windows/WindowLayoutStore.h"
#include "Integration/OtherClientWindow.h"
#include "Integration/SnappingSupport.h"
#include "Integration/TwoScreens.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kuvo {
namespace two_screens_windows {

using namespace std::chrono_literals;
using desktop::RealSnapping;
using desktop::serverFrame;
using desktop::waitUntil;

// In the program's coordinates (origin at the bottom left, y up): each screen less the 32-pixel panel.
const QRectF leftWork(0, 32, 960, 1048);
const QRectF rightWork(960, 32, 960, 1048);

std::string describe(const QRectF& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class TwoScreensWindows : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_TWO_SCREENS();
        QFile::remove(WindowLayoutFile::path());
        ASSERT_TRUE(snap.windows().isAvailable());
        ASSERT_TRUE(waitUntil([&] { return snap.platform->displays->screens().size() == 2; }));
        ASSERT_EQ(snap.platform->displays->screens()[1].visibleFrame, rightWork);
        height = snap.platform->displays->primaryHeight();
        first = std::make_unique<desktop::OtherClientWindow>(QStringLiteral("kuvo two screens first"));
        // Of another program: a layout places each program's windows apart.
        second.start(QStringLiteral(KUVO_BINARY_DIR "/tests/clipboard_fixture"),
                     {QStringLiteral("--label"), secondLabel});
        ASSERT_TRUE(second.waitForStarted());
        ASSERT_TRUE(waitUntil(
            [&] {
                firstId = first->idIn(snap.windows()).value_or(0);
                for (const WindowInfo& info : snap.windows().windows())
                    if (info.title.startsWith(secondLabel)) secondId = info.id;
                return firstId && secondId;
            },
            10s));
        snapping.start();
    }
    void TearDown() override {
        if (first) snapping.stop();
        QFile::remove(WindowLayoutFile::path());
    }

    QRectF frame(WindowId id) const { return snap.windows().window(id)->frame; }
    ::testing::AssertionResult placeAt(WindowId id, const QRectF& target) {
        snap.windows().setFrame(id, target);
        if (waitUntil([&] { return frame(id) == target; }, 10s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "window " << id << " did not reach " << describe(target);
    }
    ::testing::AssertionResult lands(WindowId id, const QRectF& expected) {
        if (waitUntil([&] { return frame(id) == expected; }, 10s) && serverFrame(id, height) == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "window " << id << " is at " << describe(serverFrame(id, height)) << ", not "
               << describe(expected);
    }
    ::testing::AssertionResult focus(WindowId id) {
        if (snap.windows().activate(id) &&
            waitUntil([&] { return snap.windows().activeWindow() == id; }, 10s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "window " << id << " never came to the front";
    }
    static bool press(const char* keys) {
        return desktop::xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}).ok();
    }
    // Runs the display check that follows a change once the screens have been quiet for two seconds.
    ::testing::AssertionResult settleOn(std::size_t screens) {
        if (!waitUntil([&] { return snap.platform->displays->screens().size() == screens; }))
            return ::testing::AssertionFailure() << "the test never saw " << screens << " screens";
        snap.scheduler().advance(2500ms);
        return ::testing::AssertionSuccess();
    }

    RealSnapping snap{RealSnapping::Timers::test};
    SnappingFeature snapping{*snap.context};
    WindowLayoutStore& store = snapping.layoutStore();
    std::unique_ptr<desktop::OtherClientWindow> first;
    desktop::ChildProcess second;
    const QString secondLabel = QStringLiteral("kuvo two screens second");
    WindowId firstId = 0, secondId = 0;
    double height = 0;
};

TEST_F(TwoScreensWindows, TheDisplayKeysKeepTheWindowsPlaceAndSizeOnItsScreen) {
    const QRectF onLeft(100, 200, 500, 300);
    ASSERT_TRUE(placeAt(firstId, onLeft));
    ASSERT_TRUE(focus(firstId));
    ASSERT_TRUE(press("ctrl+alt+super+Right"));
    EXPECT_TRUE(lands(firstId, onLeft.translated(960, 0)));
    ASSERT_TRUE(press("ctrl+alt+super+Right")); // round to the first again
    EXPECT_TRUE(lands(firstId, onLeft));
    ASSERT_TRUE(press("ctrl+alt+super+Left"));
    EXPECT_TRUE(lands(firstId, onLeft.translated(960, 0)));
}

TEST_F(TwoScreensWindows, HalvesAndThirdsTakeTheWorkAreaOfTheWindowsOwnScreen) {
    struct Case {
        const char* keys;
        QRectF expected;
    };
    const Case cases[] = {
        {"ctrl+alt+Left", {960, 32, 480, 1048}},     {"ctrl+alt+Right", {1440, 32, 480, 1048}},
        {"ctrl+alt+d", {960, 32, 320, 1048}},        {"ctrl+alt+g", {1600, 32, 320, 1048}},
        {"ctrl+alt+shift+Up", {960, 556, 960, 524}}, {"ctrl+alt+Up", rightWork},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        snap.clock().advance(10s); // past the repeat window of the halves
        ASSERT_TRUE(placeAt(firstId, {1200, 300, 400, 300}));
        ASSERT_TRUE(focus(firstId));
        ASSERT_TRUE(press(c.keys));
        EXPECT_TRUE(lands(firstId, c.expected));
    }
}

TEST_F(TwoScreensWindows, ALayoutSavedOverBothScreensComesBackWhole) {
    const QRectF firstSaved(100, 120, 500, 300), secondSaved(1200, 200, 600, 400);
    ASSERT_TRUE(placeAt(firstId, firstSaved));
    ASSERT_TRUE(placeAt(secondId, secondSaved));
    const auto saved = store.saveCurrent(QStringLiteral("Both"), std::nullopt);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->screenCount, 2);
    ASSERT_TRUE(placeAt(firstId, {1300, 500, 400, 300}));
    ASSERT_TRUE(placeAt(secondId, {150, 550, 600, 400}));
    store.apply(*saved);
    EXPECT_TRUE(lands(firstId, firstSaved));
    EXPECT_TRUE(lands(secondId, secondSaved));
}

TEST_F(TwoScreensWindows, UnpluggingAndPluggingBackAppliesTheLayoutOfEachCount) {
    // Two screens: one window on each.
    const QRectF firstOnTwo(100, 120, 500, 300), secondOnTwo(1200, 200, 600, 400);
    ASSERT_TRUE(placeAt(firstId, firstOnTwo));
    ASSERT_TRUE(placeAt(secondId, secondOnTwo));
    ASSERT_TRUE(store.saveCurrent(QStringLiteral("Desk"), std::nullopt));

    // One screen: both on it. Saved after the change has been seen, as a person would.
    desktop::UnpluggedRightScreen unplugged;
    ASSERT_TRUE(unplugged.unplugged());
    ASSERT_TRUE(settleOn(1));
    const QRectF firstOnOne(50, 500, 400, 300), secondOnOne(480, 100, 450, 350);
    ASSERT_TRUE(placeAt(firstId, firstOnOne));
    ASSERT_TRUE(placeAt(secondId, secondOnOne));
    snap.clock().advance(60s);
    const auto laptop = store.saveCurrent(QStringLiteral("Laptop"), std::nullopt);
    ASSERT_TRUE(laptop);
    EXPECT_EQ(laptop->screenCount, 1);
    store.setAutoApply(true);

    ASSERT_TRUE(unplugged.plugBack());
    ASSERT_TRUE(settleOn(2));
    EXPECT_TRUE(lands(firstId, firstOnTwo));
    EXPECT_TRUE(lands(secondId, secondOnTwo));

    // Unplugged again, the window of the right screen comes over to the one left.
    desktop::UnpluggedRightScreen again;
    ASSERT_TRUE(again.unplugged());
    ASSERT_TRUE(settleOn(1));
    EXPECT_TRUE(lands(firstId, firstOnOne));
    EXPECT_TRUE(lands(secondId, secondOnOne));
    EXPECT_TRUE(leftWork.contains(frame(secondId)));
}

} // namespace two_screens_windows
} // namespace kuvo
