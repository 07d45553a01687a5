// The system-alerts watcher against fake network, power, Bluetooth and sleep: the debounce, the quiet
// spell after waking, the baselines, and Bluetooth input devices counted by name.

#include "Fakes/FakeBluetooth.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeNetworkStatus.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeSystemSleep.h"
#include "Features/Notch/SystemAlertsWatcher.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using Link = NetworkPath::Link;

// Drives a real watcher with fakes: a test changes a fake, moves the scheduler's time on where the
// change is debounced, then reads what onAlert collected. State set on the fakes before start()
// becomes the baseline, and later changes are compared with it. Member order matters, because C++
// initialises in order of declaration and the watcher is built from the fakes above it.
struct AlertsFixture : ::testing::Test {
    FakeClock clock;
    FakeScheduler scheduler{&clock};
    FakeNetworkStatus network;
    FakePowerSources power;
    FakeBluetooth bluetooth;
    FakeSystemSleep sleep;
    SystemAlertsWatcher watcher{network, power, bluetooth, sleep, scheduler, clock};
    std::vector<SystemAlert> alerts;

    // The kinds and the callback are set before the watcher starts, so an alert given during the
    // start itself would be collected too.
    void start(std::set<SystemAlertKind> kinds) {
        watcher.kinds = std::move(kinds);
        watcher.onAlert = [this](const SystemAlert& alert) { alerts.push_back(alert); };
        watcher.start();
    }
    // The battery monitor reads the sources once their notice has been handled.
    void setBattery(int level, bool pluggedIn) {
        power.setBattery(level, pluggedIn);
        // Runs the queued notice now. No scheduler time passes here, so a power alert can be
        // expected as soon as this returns, while a network alert needs the debounce first.
        QCoreApplication::processEvents();
    }
    std::vector<QString> titles() const {
        std::vector<QString> result;
        for (const SystemAlert& alert : alerts)
            result.push_back(alert.title + QLatin1Char('/') + alert.subtitle);
        return result;
    }
    // The icon is taken as it comes, so tests also use this to build devices that are not inputs,
    // such as a phone.
    static BluetoothDeviceInfo input(const char* id, const char* name, const char* icon,
                                     bool connected = true) {
        BluetoothDeviceInfo device;
        device.id = QLatin1String(id);
        // The name goes into the alias, which is the text the alert titles are expected to show.
        device.alias = QString::fromUtf8(name);
        device.icon = QLatin1String(icon);
        device.connected = connected;
        return device;
    }
};

TEST_F(AlertsFixture, NetworkChangesAreDebouncedAndComparedWithTheBaseline) {
    network.setLink(Link::wifi);
    start({SystemAlertKind::network, SystemAlertKind::vpn});
    // Uses the watcher's own constant, whereas the steps below spell out 1500 ms. A new debounce
    // length means changing those numbers too.
    scheduler.advance(SystemAlertsWatcher::networkDebounce);
    EXPECT_TRUE(alerts.empty()); // the first reading is only the baseline

    network.setLink(Link::ethernet);
    // One millisecond short of the debounce; the next step completes it at 1499 + 1 = 1500.
    scheduler.advance(1499ms);
    EXPECT_TRUE(alerts.empty());
    scheduler.advance(1ms);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Wired network/connected")});

    // A burst: only its last state counts, the link's notice before the VPN's.
    alerts.clear();
    // This state lasts 1000 ms, less than the debounce, so it must never be told. The final
    // reading is compared with the wired baseline, which gives the Wi-Fi and VPN notices without a
    // "No network" before them.
    network.setLink(Link::none);
    scheduler.advance(1000ms);
    network.setLink(Link::wifi, true);
    scheduler.advance(1500ms);
    EXPECT_EQ(titles(),
              (std::vector<QString>{QStringLiteral("Wi-Fi connected/"), QStringLiteral("VPN on/")}));

    // Losing the link with the VPN on: no VPN notice.
    alerts.clear();
    // Link and VPN go in the same change, the case in which the link's loss speaks for both.
    network.setLink(Link::none, false);
    scheduler.advance(1500ms);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("No network/the computer disconnected")});
}

TEST_F(AlertsFixture, OnlyVPNChosenIgnoresTheLink) {
    network.setLink(Link::wifi);
    start({SystemAlertKind::vpn});
    scheduler.advance(1500ms);
    // Not told, but the next step compares with this state or a later one, so the link stays wired
    // from here on.
    network.setLink(Link::ethernet);
    scheduler.advance(1500ms);
    EXPECT_TRUE(alerts.empty());
    // The link is unchanged and the system gives no answer of its own about a VPN, so the name wg0
    // has to produce the notice.
    network.setPath(
        NetworkPath{Link::ethernet, std::nullopt, {QStringLiteral("eth0"), QStringLiteral("wg0")}});
    scheduler.advance(1500ms);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("VPN on/")});
}

TEST_F(AlertsFixture, WakeSilencesEightSecondsWhileTheBaselineFollows) {
    network.setLink(Link::wifi);
    setBattery(50, false);
    start({SystemAlertKind::network, SystemAlertKind::power});
    scheduler.advance(1500ms);
    // The eight seconds count from here. Both changes below fall inside them.
    sleep.wake();
    network.setLink(Link::ethernet);
    // Awake, a fall from 50 to 15 would warn for level 20. Here it must merely move the baseline.
    setBattery(15, false);
    // The debounce still runs during the quiet spell: the reading is taken and kept as the
    // baseline, but not told.
    scheduler.advance(1500ms);
    EXPECT_TRUE(alerts.empty());
    scheduler.advance(6499ms); // 7.999 s after waking
    // Repeats the state already held. A reading started now would fall due after the quiet spell,
    // at 9.499 s, and must still find nothing to tell.
    network.setLink(Link::ethernet);
    scheduler.advance(1ms);
    EXPECT_TRUE(alerts.empty());
    // After the quiet spell the next change is compared with the state reached during it.
    scheduler.advance(1500ms);
    network.setLink(Link::wifi);
    // From 15 to 9 one level is passed, so one warning comes. Compared with the 50 from before
    // waking, there would be two.
    setBattery(9, false);
    scheduler.advance(1500ms);
    // The battery comes first because it is not debounced. The Wi-Fi notice also proves that the
    // baseline moved to the wired link: against the old Wi-Fi baseline nothing would have changed.
    EXPECT_EQ(titles(),
              (std::vector<QString>{QStringLiteral("Low battery/9%"), QStringLiteral("Wi-Fi connected/")}));
}

TEST_F(AlertsFixture, StopForgetsBaselinesAndDropsThePendingReading) {
    network.setLink(Link::wifi);
    start({SystemAlertKind::network});
    scheduler.advance(1500ms);
    // Leaves a debounced reading waiting when the watcher stops.
    network.setLink(Link::ethernet);
    watcher.stop();
    scheduler.advance(1500ms);
    EXPECT_TRUE(alerts.empty());
    // The waiting reading must be gone from the scheduler, not just ignored when it fires.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
    // A new start takes the present state as its baseline.
    watcher.start();
    // The kinds and the callback are still set from the first start. If the old Wi-Fi baseline had
    // survived the stop, this reading would report the wired network.
    scheduler.advance(1500ms);
    network.setLink(Link::ethernet);
    scheduler.advance(1500ms);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(AlertsFixture, ARestartedServiceGivesANewBaselineNotAStaleAlert) {
    network.setLink(Link::wifi);
    start({SystemAlertKind::network});
    scheduler.advance(1500ms);
    // The service returns with another link. As an ordinary change, Wi-Fi to wired would be told;
    // after a restart it is a first reading.
    network.restart(NetworkPath{Link::ethernet, false, {}});
    scheduler.advance(1500ms);
    EXPECT_TRUE(alerts.empty());
    // Shows that the watcher still listens after the restart.
    network.setLink(Link::none);
    scheduler.advance(1500ms);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("No network/the computer disconnected")});
}

TEST_F(AlertsFixture, PowerChangesSinceStart) {
    setBattery(25, false);
    start({SystemAlertKind::power});
    // Passes two levels, so the same text is expected twice. No scheduler time is needed.
    setBattery(8, false);
    EXPECT_EQ(titles(),
              (std::vector<QString>{QStringLiteral("Low battery/8%"), QStringLiteral("Low battery/8%")}));
    alerts.clear();
    // Goes round setBattery, so the queued notice has to be delivered by hand on the next line.
    power.setSources(std::vector<PowerSourceDescription>{}); // no battery at all
    QCoreApplication::processEvents();
    // The battery returns at 5%. The state before it had no battery, so there is no charge to
    // compare with and no warning.
    setBattery(5, false);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(AlertsFixture, BluetoothInputsCountedByName) {
    bluetooth.put(input("/dev/present", "Desk mouse", "input-mouse"));
    start({SystemAlertKind::bluetooth});
    EXPECT_TRUE(alerts.empty()); // present at start: counted silently

    bluetooth.put(input("/dev/k1", "Keys", "input-keyboard"));
    // Same name, other id: the count for "Keys" goes from 1 to 2, and only the step from 0 to 1 is
    // told.
    bluetooth.put(input("/dev/k2", "Keys", "input-keyboard"));
    ASSERT_EQ(titles(), std::vector<QString>{QStringLiteral("Keys/connected")});
    EXPECT_EQ(alerts[0].symbol, QStringLiteral("keyboard.fill"));
    EXPECT_EQ(alerts[0].mood, PilwickMood::happy);
    alerts.clear();
    // The count falls from 2 to 1, which stays silent. Removing the second device takes it to 0,
    // and that gives the goodbye, so disconnecting and removing count alike.
    bluetooth.setConnected(QStringLiteral("/dev/k1"), false);
    EXPECT_TRUE(alerts.empty());
    bluetooth.remove(QStringLiteral("/dev/k2"));
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Keys/disconnected")});
    // The device has already been removed, yet its notice must still carry the right symbol.
    EXPECT_EQ(alerts[0].symbol, QStringLiteral("keyboard.fill"));
    EXPECT_FALSE(alerts[0].tint.has_value());

    // A device present at start still says goodbye.
    alerts.clear();
    bluetooth.setConnected(QStringLiteral("/dev/present"), false);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Desk mouse/disconnected")});

    // Not input devices, or without a name: nothing.
    alerts.clear();
    bluetooth.put(input("/dev/phone", "Phone", "phone"));
    bluetooth.put(input("/dev/headset", "Headset", "audio-headset"));
    bluetooth.put(input("/dev/anon", "", "input-mouse"));
    EXPECT_TRUE(alerts.empty());

    // A name of a kilobyte is told as it is.
    const QByteArray longName(1024, 'k');
    // The helper takes a C string; QByteArray ends its data with a null, so constData() can be
    // passed directly.
    bluetooth.put(input("/dev/long", longName.constData(), "input-keyboard"));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title.size(), 1024);
    alerts.clear();

    // The trackpad rule reads the name in any case; a tablet's name decides.
    bluetooth.put(input("/dev/pad", "Magic TRACKPAD", "input-mouse"));
    bluetooth.put(input("/dev/pen", "Stylus Pen", "input-tablet"));
    ASSERT_EQ(alerts.size(), 2u);
    // The icon says mouse, but the name wins.
    EXPECT_EQ(alerts[0].symbol, QStringLiteral("rectangle.and.hand.point.up.left.fill"));
    EXPECT_EQ(alerts[1].symbol, QStringLiteral("pencil.tip"));
}

TEST_F(AlertsFixture, BluetoothServiceRestartRecountsSilently) {
    bluetooth.put(input("/dev/k1", "Keys", "input-keyboard"));
    start({SystemAlertKind::bluetooth});
    // An empty list from a restart is not a disconnection, so no goodbye for "Keys".
    bluetooth.restart({});
    // The mouse is new since the start and is still counted silently, because it arrives with the
    // restart.
    bluetooth.restart({input("/dev/k1", "Keys", "input-keyboard"), input("/dev/m", "Mouse", "input-mouse")});
    EXPECT_TRUE(alerts.empty());
    // A goodbye here proves that the silent recount did include the mouse.
    bluetooth.setConnected(QStringLiteral("/dev/m"), false);
    EXPECT_EQ(titles(), std::vector<QString>{QStringLiteral("Mouse/disconnected")});
}

TEST_F(AlertsFixture, KindsNotChosenAreNotWatched) {
    setBattery(25, false);
    start({SystemAlertKind::bluetooth});
    // With the power kind chosen this fall would give two warnings.
    setBattery(8, false);
    network.setLink(Link::ethernet);
    scheduler.advance(3000ms);
    EXPECT_TRUE(alerts.empty());
    // Nothing was even scheduled for the link change, so an unchosen kind is left alone rather
    // than filtered at the end.
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace
} // namespace kuvo
