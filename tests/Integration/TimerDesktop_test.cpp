// The countdown and the mascot on the desktop of scripts/with-desktop: an ending reaches
// python3-dbusmock's notification daemon and plays the theme's "complete" sound through PulseAudio; the
// status menu drives the countdown and the mascot's choices; the real program puts the mascot's dock
// beside the island and lets clicks through it.

#include "App/FeatureManager.h"
#include "App/StatusItemController.h"
#include "Fakes/TestPlatform.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Notch/Timer/NotchTimer.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Integration/ToastingDesktopTest.h"
#include "KuvoKit/PilwickSettings.h"
#include "Platform/Linux/CanberraEventSounds.h"
#include "Platform/Linux/DBusNotifications.h"
#include "Platform/Linux/DBusSingleInstance.h"
#include "Platform/Linux/XConnection.h"
#include "Support/Localization.h"
#include "Support/Notifier.h"
#include "Support/Toast.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QRegularExpression>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::DBusMock;
using desktop::notifyCalls;

using TimerDesktopTest = desktop::ToastingDesktopTest;

TEST_F(TimerDesktopTest, AnEndingIsNotifiedHeardAndToasted) {
    KUVO_REQUIRE_DESKTOP();
    DBusMock daemon(QStringLiteral("notification_daemon"), QStringLiteral("org.freedesktop.Notifications"),
                    false);
    // The daemon must hold its bus name before the countdown ends, or the notification would find
    // nobody to record it.
    ASSERT_TRUE(daemon.waitUntilOnBus());
    DBusNotifications notifications;
    Notifier notifier(notifications);
    CanberraEventSounds sounds(std::make_shared<XConnection>());
    NotchTimer timer(test.defaults, *test.clock, *test.scheduler, &sounds, &notifier, &test.toast);

    timer.start(1, NotchTimer::Mode::simple);
    // One minute of scheduler time passes at once. The sound, the notification and the toast are
    // then waited for in real time.
    test.scheduler->advance(60s);
    EXPECT_EQ(timer.total(), 0);
    // The theme's sound plays as an event stream while it lasts.
    const auto playing = [] {
        const auto listed =
            desktop::run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")});
        return QString::fromUtf8(listed.out).contains(QStringLiteral("event.id = \"complete\""));
    };
    // The sound is looked for first because its stream vanishes once played, while the toasts stay
    // in their list to be counted afterwards.
    EXPECT_TRUE(desktop::waitUntil(playing, 10s)) << "no stream of the event \"complete\"";
    ASSERT_TRUE(desktop::waitUntil([&] { return notifyCalls().size() == 1 && toasts.size() == 1; }));
    const QJsonObject call = notifyCalls().at(0).toObject();
    EXPECT_EQ(call.value(QLatin1String("title")).toString(), QStringLiteral("Time's up"));
    EXPECT_EQ(call.value(QLatin1String("body")).toString(), QStringLiteral("The 1 min timer has finished."));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("Time's up")});
}

TEST_F(TimerDesktopTest, TheStatusMenuDrivesTheCountdownAndTheMascotsChoices) {
    KUVO_REQUIRE_DESKTOP();
    // No sounds, notifier or toast: this test looks only at the timer's state and at what the menu
    // and the tooltip say of it.
    NotchTimer timer(test.defaults, *test.clock, *test.scheduler, nullptr, nullptr, nullptr);
    PilwickSettings pilwick(test.defaults);
    PilwickSettings::setShared(&pilwick);
    FeatureManager features(test.context);
    features.notch().setTimer(&timer);
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    QMenu menu;
    // Refills the menu before each lookup, so the entry matches the present state. True means the
    // entry was found; trigger() does nothing on a disabled one.
    const auto choose = [&](const QString& text) {
        controller.fillMenu(menu);
        QAction* action = desktop::menuAction(menu, text);
        if (!action) return false;
        action->trigger();
        return true;
    };
    // False covers both a greyed entry and a missing one; the later check for true shows that the
    // entry exists.
    const auto enabled = [&](const QString& text) {
        controller.fillMenu(menu);
        QAction* action = desktop::menuAction(menu, text);
        return action && action->isEnabled();
    };

    timer.start(5, NotchTimer::Mode::simple);
    // 5 min is 300 s; less 55 s leaves 245 s, shown as 04:05 with both parts padded to two digits.
    test.scheduler->advance(55s);
    ASSERT_TRUE(choose(QStringLiteral("Pause")));
    EXPECT_FALSE(timer.running());
    EXPECT_TRUE(controller.mainItem()->toolTip().endsWith(QStringLiteral(" 04:05 · paused")))
        << controller.mainItem()->toolTip().toStdString();
    controller.fillMenu(menu);
    // The menu's line keeps the same text while paused; only the tooltip carries the paused mark.
    EXPECT_NE(desktop::menuAction(menu, QStringLiteral("04:05 · Timer")), nullptr);
    ASSERT_TRUE(choose(QStringLiteral("Resume")));
    EXPECT_TRUE(timer.running());
    // The scheduler has not advanced since the pause, so the time is still 04:05 and only the mark
    // is gone.
    EXPECT_TRUE(controller.mainItem()->toolTip().endsWith(QStringLiteral(" 04:05")));
    ASSERT_TRUE(choose(QStringLiteral("Stop the timer")));
    EXPECT_EQ(timer.total(), 0);
    EXPECT_EQ(controller.mainItem()->toolTip(), QStringLiteral("Kuvo Control"));
    controller.fillMenu(menu);
    EXPECT_EQ(desktop::menuAction(menu, QStringLiteral("Stop the timer")), nullptr);

    ASSERT_TRUE(choose(QStringLiteral("Off")));
    // Choices are read back from the defaults, which shows that the menu entry reached the stored
    // setting and not just its own tick.
    EXPECT_EQ(test.defaults.string(QStringLiteral("pilwick.presence")), QStringLiteral("off"));
    EXPECT_FALSE(enabled(QStringLiteral("Every new session")));
    ASSERT_TRUE(choose(QStringLiteral("Always beside the notch")));
    EXPECT_EQ(test.defaults.string(QStringLiteral("pilwick.presence")), QStringLiteral("always"));
    EXPECT_TRUE(enabled(QStringLiteral("Every new session")));
    ASSERT_TRUE(choose(QStringLiteral("Every new session")));
    EXPECT_EQ(test.defaults.string(QStringLiteral("pilwick.arrival")), QStringLiteral("everySession"));
    // The settings are a local of this test, so the shared pointer to them is cleared before they
    // are destroyed.
    PilwickSettings::setShared(nullptr);
}

// The menu as the tray opens it with the countdown running: every character of every line has a glyph in
// the menu's own font, so nothing shows as an empty box, and the stopwatch is the line's drawn icon.
TEST_F(TimerDesktopTest, TheMenuWithARunningTimerDrawsEveryCharacter) {
    KUVO_REQUIRE_DESKTOP();
    NotchTimer timer(test.defaults, *test.clock, *test.scheduler, nullptr, nullptr, nullptr);
    PilwickSettings pilwick(test.defaults);
    PilwickSettings::setShared(&pilwick);
    FeatureManager features(test.context);
    features.notch().setTimer(&timer);
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    timer.start(5, NotchTimer::Mode::simple);
    // 300 s less 16 s is 284 s, which is 4 min 44 s: the 04:44 looked up below.
    test.scheduler->advance(16s);
    QMenu menu;
    controller.fillMenu(menu);
    // popup() returns at once, where exec() would block here until the menu closed.
    menu.popup(QPoint(40, 40));
    ASSERT_TRUE(desktop::waitUntil([&] { return menu.isVisible() && !menu.grab().isNull(); }));
    QAction* line = desktop::menuAction(menu, QStringLiteral("04:44 · Timer"));
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->icon().isNull());

    // A std::function because the check calls itself for submenus, which a lambda held in an auto
    // variable cannot do by name.
    const std::function<void(const QMenu&)> check = [&](const QMenu& shown) {
        const QFontMetrics metrics(shown.font());
        for (const QAction* action : shown.actions()) {
            // An action can carry a font of its own, so a character has to be in both that font
            // and the menu's.
            const QFontMetrics own(action->font());
            // UCS-4 keeps a character beyond U+FFFF whole; in UTF-16 it would be looked up as two
            // surrogate halves.
            for (const char32_t character : action->text().toUcs4())
                EXPECT_TRUE(own.inFontUcs4(character) && metrics.inFontUcs4(character))
                    << "no glyph for U+" << std::hex << static_cast<unsigned>(character) << " in \""
                    << action->text().toStdString() << "\"";
            if (action->menu()) check(*action->menu());
        }
    };
    check(menu);
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/tray");
    QDir().mkpath(folder);
    EXPECT_TRUE(menu.grab().save(folder + QStringLiteral("/menu-timer.png")));
    menu.hide();
    PilwickSettings::setShared(nullptr);
}

// What xwininfo says of one window. A number it did not print stays -1, though x can also be
// negative for a window left of the screen.
struct MascotWindow {
    bool viewable = false;
    int x = -1;
    int width = -1;
    int height = -1;
};

// Takes the first number after the name and a colon: "Width: 60" gives 60. The match is
// case-sensitive, so "Border width" is not taken for "Width". The name goes into the pattern
// unescaped and must hold no regular expression signs.
int timerDesktopField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Empty when xwininfo fails, as it does when no window has this title. A window that exists but is
// unmapped comes back with viewable false, so callers check both.
std::optional<MascotWindow> windowNamed(const QString& name) {
    const auto result = desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), name});
    if (!result.ok()) return std::nullopt;
    const QString text = QString::fromUtf8(result.out);
    return MascotWindow{text.contains(QStringLiteral("IsViewable")),
                        timerDesktopField(text, "Absolute upper-left X"), timerDesktopField(text, "Width"),
                        timerDesktopField(text, "Height")};
}

// Runs the real program on a settings folder of its own. The process is declared after the folder
// and so destroyed before it.
struct MascotDesktop : ::testing::Test {
    QTemporaryDir root;
    std::unique_ptr<desktop::AppProcess> app;

    void launch(const QByteArray& presence) {
        const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        // The settings are written before the program starts. The presence is spliced into the
        // JSON as it is, so it must be a plain word such as always or off.
        ASSERT_TRUE(desktop::writeSettings(
            environment, R"({"didFinishOnboarding": true, "pilwick.presence": ")" + presence + R"("})"));
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(desktop::waitUntil(
            [] {
                const auto island = windowNamed(QStringLiteral("Kuvo Control notch"));
                return island && island->viewable && island->height == 30;
            },
            15s))
            << app->log().toStdString();
    }
};

TEST_F(MascotDesktop, AlwaysPutsTheDockBesideTheIslandAndClicksGoThrough) {
    KUVO_REQUIRE_DESKTOP();
    // The pointer is parked well below the top edge, so it is over neither window when they
    // appear.
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
    launch("always");
    ASSERT_TRUE(desktop::waitUntil([] {
        const auto dock = windowNamed(QStringLiteral("Kuvo Control mascot"));
        return dock && dock->viewable;
    }));
    // Both windows were just seen by the waits above, which is why the optionals are read without
    // a check.
    const MascotWindow dock = *windowNamed(QStringLiteral("Kuvo Control mascot"));
    const MascotWindow island = *windowNamed(QStringLiteral("Kuvo Control notch"));
    EXPECT_EQ(dock.width, 60);
    EXPECT_EQ(dock.height, 30);
    EXPECT_NEAR(dock.x, 789.2, 1);
    // The dock is 60 wide but starts only 46 left of the island, so the two overlap by about 14
    // pixels.
    EXPECT_NEAR(island.x - dock.x, 46, 1);

    // A window under the dock gets the click made on it.
    desktop::ChildProcess xev;
    xev.setProcessChannelMode(QProcess::MergedChannels);
    // Only button events are printed, so pointer moves do not fill the output.
    xev.start(QStringLiteral("xev"), {QStringLiteral("-event"), QStringLiteral("button"),
                                      QStringLiteral("-geometry"), QStringLiteral("300x200+700+0")});
    ASSERT_TRUE(xev.waitForStarted());
    // With --sync the search waits until a window of this title exists. It can print several ids,
    // one a line, and the first is taken.
    const auto found =
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--sync"),
                                                 QStringLiteral("--name"), QStringLiteral("^Event Tester$")});
    const QString window = QString::fromUtf8(found.out.trimmed().split('\n').value(0));
    ASSERT_FALSE(window.isEmpty());
    // A window manager may place a new window elsewhere than its geometry asks, so it is moved
    // explicitly. At 300x200 from 700,0 it then lies under the whole dock.
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("windowmove"), window, QStringLiteral("700"), QStringLiteral("0")});
    // The island and the dock stay over it.
    ASSERT_TRUE(desktop::waitUntil([] {
        const auto dock = windowNamed(QStringLiteral("Kuvo Control mascot"));
        return dock && dock->viewable;
    }));
    QByteArray seen;
    // Each try clicks again and adds to what was read before, since xev's report of a click may
    // arrive only after that try's read.
    const bool clicked = desktop::waitUntil(
        [&] {
            // The dock spans about 789 to 849 and the island starts near 835, so x 800 is over the
            // dock alone.
            desktop::run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QStringLiteral("800"), QStringLiteral("20"),
                          QStringLiteral("click"), QStringLiteral("1")});
            seen += xev.readAll();
            return seen.contains("ButtonPress");
        },
        5s);
    EXPECT_TRUE(clicked) << seen.toStdString();
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
}

TEST_F(MascotDesktop, OffShowsNoDock) {
    KUVO_REQUIRE_DESKTOP();
    launch("off");
    // The dock is shown as the notch starts; a window the program opens later, on a second launch, is
    // mapped after it would have been.
    const QDBusMessage reopened = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QString::fromLatin1(DBusSingleInstance::serviceName),
                                       QString::fromLatin1(DBusSingleInstance::objectPath),
                                       QString::fromLatin1(DBusSingleInstance::interfaceName),
                                       QStringLiteral("Reopen")),
        QDBus::Block, 10000);
    ASSERT_EQ(reopened.type(), QDBusMessage::ReplyMessage) << reopened.errorMessage().toStdString();
    // Waiting for this window gives a dock shown by mistake the time to appear; checking right
    // after the launch could pass too early.
    ASSERT_TRUE(desktop::waitUntil(
        [&] { return desktop::managedWindow(app->pid(), QStringLiteral("Kuvo Control")).has_value(); }, 15s))
        << "no settings window";
    const auto dock = windowNamed(QStringLiteral("Kuvo Control mascot"));
    // No such window and an unmapped one both count as no dock.
    EXPECT_TRUE(!dock || !dock->viewable);
}

} // namespace
} // namespace kuvo
