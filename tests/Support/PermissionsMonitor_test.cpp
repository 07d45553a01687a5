/*
 * Checks that permission changes are noticed by polling, and that polling runs only while a watch
 * is held. The fakes supply the permission values and a clock that moves only when a test advances
 * it, so no real time passes.
 */
#include "Fakes/FakePermissions.h"
#include "Fakes/FakeScheduler.h"
#include "Support/PermissionsMonitor.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct PermissionsMonitorTest : ::testing::Test {
    FakePermissions permissions;
    FakeScheduler scheduler;
};

TEST_F(PermissionsMonitorTest, PollingPicksUpGrantsAndRevocationsWithinOneInterval) {
    permissions.accessibility = false;
    PermissionsMonitor monitor(permissions, scheduler);
    int granted = 0;
    monitor.setOnAccessibilityGranted([&] { ++granted; });
    // The spies are attached after construction, so they count later changes and not the initial
    // reading.
    QSignalSpy accessibility(&monitor, &PermissionsMonitor::accessibilityGrantedChanged);
    QSignalSpy screen(&monitor, &PermissionsMonitor::screenRecordingGrantedChanged);
    EXPECT_FALSE(monitor.accessibilityGranted());

    const auto watch = monitor.watch();
    EXPECT_EQ(accessibility.count(), 0); // nothing changed: nobody is told
    permissions.accessibility = true;
    // The two permissions change in opposite directions, so one poll covers both a grant and a
    // revocation.
    permissions.screenRecording = false;
    scheduler.advance(1500ms);
    EXPECT_TRUE(monitor.accessibilityGranted());
    EXPECT_FALSE(monitor.screenRecordingGranted());
    EXPECT_EQ(accessibility.count(), 1);
    EXPECT_EQ(screen.count(), 1);
    EXPECT_EQ(granted, 1);

    // Further polls that read the same values must neither signal nor call back again.
    scheduler.advance(3000ms);
    EXPECT_EQ(accessibility.count(), 1);
    EXPECT_EQ(granted, 1);
}

TEST_F(PermissionsMonitorTest, PollingLastsWhileAnyWatchIsHeldAndEachIsGivenBackOnce) {
    PermissionsMonitor monitor(permissions, scheduler);
    auto settings = monitor.watch();
    auto welcome = monitor.watch();
    // Two watches share one scheduled poll.
    EXPECT_EQ(scheduler.pendingCount(), 1u);
    EXPECT_EQ(monitor.watchCount(), 2);

    // The settings window closing leaves the welcome panel's polling running.
    settings.release();
    // A second release does nothing; if it counted, the total would drop to 0 and end the other
    // watch's polling.
    settings.release();
    EXPECT_EQ(monitor.watchCount(), 1);
    permissions.screenRecording = false;
    scheduler.advance(1500ms);
    EXPECT_FALSE(monitor.screenRecordingGranted());

    PermissionsMonitor::Watch moved = std::move(welcome);
    EXPECT_FALSE(welcome.held());
    EXPECT_EQ(monitor.watchCount(), 1);
    // Assigning an empty watch gives back the one held before, which was the last.
    moved = PermissionsMonitor::Watch();
    EXPECT_FALSE(monitor.isWatching());
    permissions.accessibility = false;
    scheduler.advance(5000ms);
    // The old value remains because nobody polled during those five seconds.
    EXPECT_TRUE(monitor.accessibilityGranted());
    // A new watch still refreshes at once.
    const auto again = monitor.watch();
    EXPECT_FALSE(monitor.accessibilityGranted());
}

} // namespace
} // namespace kuvo
