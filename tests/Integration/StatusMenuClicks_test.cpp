// The tray menus clicked as a person does: the tray icon opened with the mouse, then every entry that is
// offered chosen with xdotool, each checked for its effect on the modules, the settings window and the
// real sound server. An offered entry without an effect fails.

#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "App/StatusItemController.h"
#include "Core/SettingsNavigation.h"
#include "DesktopSupport.h"
#include "Fakes/TestPlatform.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/Clipboard/ClipboardPanelController.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/Windows/WindowLayoutFile.h"
#include "Platform/Linux/AutostartLoginItems.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtScheduler.h"
#include "Support/ClosableWindow.h"
#include "Support/Localization.h"
#include "Support/ModuleIcons.h"
#include "Support/ToastView.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <gtest/gtest.h>

#include <cstdio>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// For queries and set-up whose failure should fail the test; the cleanup calls desktop::run
// directly and ignores the result.
QString pactl(const QStringList& arguments) {
    const auto result = desktop::run(QStringLiteral("pactl"), arguments);
    EXPECT_TRUE(result.ok()) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed();
}

::testing::AssertionResult xdotool(const QStringList& arguments) {
    // The failure carries the command and its error text, so callers can pass the result up or
    // assert on it without adding a message.
    const auto result = desktop::run(QStringLiteral("xdotool"), arguments);
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "xdotool " << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
}

::testing::AssertionResult pointAt(const QPoint& global) {
    return xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

// An offered entry, by the titles from the menu down to it.
using Path = QStringList;

// Walks the menu depth first and keeps the leaves: 15 minutes under Keep awake for gives the path
// {Keep awake for, 15 minutes}. A disabled submenu is passed over together with what it holds.
void collect(const QMenu& menu, const Path& above, std::vector<Path>& out) {
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isEnabled()) continue;
        // Titles are kept in place of action pointers, so the path can be looked up again after
        // the menu has refilled itself.
        const Path path = above + QStringList{action->text()};
        if (action->menu() != nullptr)
            collect(*action->menu(), path, out);
        else
            out.push_back(path);
    }
}

// The entry titled `title`; a device submenu ("Output: …") by its label, since its title names the device
// chosen last.
QAction* actionAt(const QMenu& menu, const QString& title) {
    // A title "Output: Speakers" gives the label "Output: " and so matches an entry now reading
    // "Output: Headphones". A title without a colon and space, such as "Settings…", gives
    // "Settings…: ", which it does not contain, so it matches by equality alone.
    const QString label = title.section(QStringLiteral(": "), 0, 0) + QStringLiteral(": ");
    for (QAction* action : menu.actions())
        if (action->text() == title || (title.contains(label) && action->text().startsWith(label)))
            return action;
    return nullptr;
}

// Every mouse event a window of this process received, for telling a click lost on its way from one the
// program ignored.
struct MouseLog : QObject {
    QStringList lines;
    // Installed on the application, so it sees events for objects throughout the program;
    // isWindowType() keeps those delivered to a QWindow, so the same click is not logged again for
    // the widgets inside.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
             type == QEvent::MouseButtonDblClick) &&
            watched->isWindowType()) {
            const auto& mouse = static_cast<const QMouseEvent&>(*event);
            lines << QStringLiteral("%1 %2 %3 at %4,%5")
                         .arg(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")))
                         .arg(int(type))
                         .arg(watched->objectName())
                         .arg(mouse.globalPosition().x())
                         .arg(mouse.globalPosition().y());
        }
        // Returning true would swallow the click that is being observed.
        return false;
    }
};

// Puts the real menus, settings window and sound server together with otherwise mostly faked
// services. SetUp builds from the sound system up to the tray controller, and TearDown releases
// the controller, the window and the modules before the sound system they use.
struct StatusMenuClicks : ::testing::Test {
    MouseLog mouseLog;
    QTemporaryDir root;
    // Read when the fixture is built, before SetUp points the variable elsewhere.
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QString originalSink, originalSource;
    // load-module prints the new module's index, which unload-module takes in TearDown.
    std::vector<QString> loadedModules;
    TestPlatform test;
    QtScheduler realScheduler; // the sound server's reconnection runs on real time
    // Borrowed from test.platform.audio, which owns the object; it dangles once TearDown resets
    // that owner.
    PulseAudioSystem* audio = nullptr;
    std::unique_ptr<FeatureManager> features;
    std::unique_ptr<SettingsNavigation> navigation;
    std::unique_ptr<AutostartLoginItems> login;
    std::unique_ptr<SettingsWindowController> settings;
    std::unique_ptr<StatusItemController> controller;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        Localization::setCurrentForTesting(AppLanguage::english);
        // From here on, code that looks up the configuration folder through this variable finds
        // the temporary one instead of the user's.
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        // Remembered before the menus change the defaults, since the server outlives this test.
        originalSink = pactl({QStringLiteral("get-default-sink")});
        originalSource = pactl({QStringLiteral("get-default-source")});
        // Two microphones to choose between; the null sinks' monitors are never listed.
        for (const char* name : {"kuvo_test_in_a", "kuvo_test_in_b"})
            loadedModules.push_back(
                pactl({QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                       QStringLiteral("source_name=") + QString::fromUtf8(name),
                       QStringLiteral("description=") + QString::fromUtf8(name).toUpper()}));
        test.displays->setSingleScreen(1920, 1080); // for the toast
        // At 10:15, so the clock times offered are whole hours from 11:00.
        test.clock->setNow(std::chrono::system_clock::time_point(
            std::chrono::seconds(QDateTime(QDate(2026, 3, 2), QTime(10, 15)).toSecsSinceEpoch())));
        auto pulse = std::make_unique<PulseAudioSystem>(realScheduler);
        // The raw pointer is taken before the move, after which pulse is null.
        audio = pulse.get();
        test.platform.audio = std::move(pulse);
        // The wait is for exactly two inputs, so the server may list no microphone besides the two
        // loaded above. The modules are created after it, when both are known.
        ASSERT_TRUE(desktop::waitUntil([&] { return inputs() == 2; }, 10s))
            << "the sound server never listed";

        features = std::make_unique<FeatureManager>(test.context);
        navigation = std::make_unique<SettingsNavigation>(&test.defaults);
        login = std::make_unique<AutostartLoginItems>(QStringLiteral("/usr/bin/true"));
        SettingsPageContext pages{features->all(), test.defaults, *navigation};
        // A plain pointer: login has to outlive the settings window that uses it, as the member
        // order and TearDown both ensure.
        pages.loginItems = login.get();
        settings = std::make_unique<SettingsWindowController>(std::move(pages), &test.permissionsMonitor);
        // Leads requests for the settings window from the menus to the real window, which
        // settingsShowed() then inspects.
        test.context.showSettings = [this](std::optional<SettingsPage> page) { settings->show(page); };
        controller = std::make_unique<StatusItemController>(test.context, features->all(), test.moduleIcons,
                                                            test.updater);
        ASSERT_TRUE(desktop::waitUntil([&] { return controller->mainItem()->geometry().isValid(); }, 10s))
            << "the tray never took the icon";
    }
    void TearDown() override {
        // Users go before what they use: the controller was given the modules, and the modules
        // work on the sound system, so audio is released last.
        controller.reset();
        settings.reset();
        features.reset();
        test.platform.audio.reset();
        for (const QString& module : loadedModules)
            desktop::run(QStringLiteral("pactl"), {QStringLiteral("unload-module"), module});
        // Empty when SetUp ended before it asked the server, as TearDown runs in that case too.
        if (!originalSink.isEmpty()) {
            desktop::run(QStringLiteral("pactl"), {QStringLiteral("set-default-sink"), originalSink});
            // The sink may still be muted when a choice failed before its check could set it back.
            desktop::run(QStringLiteral("pactl"), {QStringLiteral("set-sink-mute"), originalSink, "0"});
        }
        if (!originalSource.isEmpty())
            desktop::run(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), originalSource});
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
        Localization::setCurrentForTesting(std::nullopt);
    }

    int inputs() const {
        const auto all = audio->devices();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [](const auto& d) { return d.hasInput; }));
    }
    // Whether a tray icon of this process sits inside the tray exactly at `rect`.
    static bool shownAt(const QRect& rect) {
        // Reads the two lines xdotool prints: "Position: 1800,4 (screen: 0)" followed by
        // "Geometry: 24x24" gives a rectangle at 1800,4 of 24 by 24. The newline is spelled out
        // because the dot does not match one.
        static const QRegularExpression place(
            QStringLiteral("Position: (\\d+),(\\d+).*\\n\\s*Geometry: (\\d+)x(\\d+)"));
        // The windows are those embedded in the tray, so a match shows that the tray has taken the
        // icon and not merely that Qt knows a place for it.
        for (const std::uint32_t window : desktop::embeddedWindows(QCoreApplication::applicationPid())) {
            const auto geometry = desktop::run(
                QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::number(window)});
            const auto m = place.match(QString::fromUtf8(geometry.out));
            if (m.hasMatch() && QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                                      m.captured(4).toInt()) == rect)
                return true;
        }
        return false;
    }
    // The server's name of the device the menu lists as `title`.
    QString serverName(const QString& title) const {
        // Device names are what the menu shows, while pactl answers with server names; the first
        // device with the title counts, and an unknown title gives an empty string.
        for (const AudioDevice& device : audio->devices())
            if (device.name == title) return audio->uid(device.id).value_or(QString());
        return {};
    }

    // Opens a tray icon's menu with a click of `button` on the icon.
    ::testing::AssertionResult open(QSystemTrayIcon& item, QMenu& menu, int button = 1) {
        // The tray reparents the icon some time after Qt knows its place; a click before that is lost.
        if (!desktop::waitUntil([&] { return shownAt(item.geometry()); }, 10s))
            return ::testing::AssertionFailure() << "the icon never showed in the tray";
        if (auto moved = pointAt(item.geometry().center()); !moved) return moved;
        // The log is shared by all openings, so the lines of the previous click go first.
        mouseLog.lines.clear();
        QCoreApplication::instance()->installEventFilter(&mouseLog);
        const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"));
        if (auto clicked = xdotool({QStringLiteral("click"), QString::number(button)}); !clicked)
            return clicked;
        const bool shown = desktop::waitUntil([&] { return menu.isVisible(); }, 5s);
        QCoreApplication::instance()->removeEventFilter(&mouseLog);
        if (shown) return ::testing::AssertionSuccess();
        // Collected for the report below: where the pointer stands, together with the grabbers and
        // any open popup, helps tell whether something else took the click.
        const auto where = desktop::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
        std::printf("lost click at %s: icon %d,%d %dx%d shown there %d; popup %s grabber %s/%s; "
                    "pointer %s; mouse events:\n%s\n",
                    qPrintable(before), item.geometry().x(), item.geometry().y(), item.geometry().width(),
                    item.geometry().height(), int(shownAt(item.geometry())),
                    QApplication::activePopupWidget()
                        ? qPrintable(QApplication::activePopupWidget()->objectName() + QLatin1Char(' ') +
                                     QApplication::activePopupWidget()->metaObject()->className())
                        : "none",
                    QWidget::mouseGrabber() ? QWidget::mouseGrabber()->metaObject()->className() : "none",
                    QWidget::keyboardGrabber() ? QWidget::keyboardGrabber()->metaObject()->className()
                                               : "none",
                    qPrintable(QString::fromUtf8(where.out).simplified()),
                    qPrintable(mouseLog.lines.join(QLatin1Char('\n'))));
        std::fflush(stdout);
        return ::testing::AssertionFailure() << "the menu did not open on button " << button;
    }

    // Opens the menu and chooses the entry at `path`, through its submenus.
    ::testing::AssertionResult choose(QSystemTrayIcon& item, QMenu& root, const Path& path) {
        if (auto opened = open(item, root); !opened) return opened;
        QMenu* menu = &root;
        for (int i = 0; i < path.size(); ++i) {
            // The action is looked up at the moment it is needed, as the menu fills itself on
            // opening and its titles can differ from those in the path.
            QAction* action = actionAt(*menu, path[i]);
            if (action == nullptr)
                return ::testing::AssertionFailure() << "no entry " << path[i].toStdString();
            // actionGeometry() is relative to the menu, while xdotool needs screen coordinates.
            const QPoint centre = menu->mapToGlobal(menu->actionGeometry(action).center());
            if (auto moved = pointAt(centre); !moved) return moved;
            // Resting on an entry opens its submenu, so the last step alone is clicked.
            if (i + 1 == path.size()) {
                if (auto clicked = xdotool({QStringLiteral("click"), QStringLiteral("1")}); !clicked)
                    return clicked;
                break;
            }
            // Titles before the last have to name submenus, which holds for paths made by
            // collect().
            QMenu* sub = action->menu();
            if (!desktop::waitUntil([&] { return sub->isVisible(); }, 5s))
                return ::testing::AssertionFailure()
                       << "the submenu " << path[i].toStdString() << " did not open";
            // Straight across into the submenu, so the pointer never crosses another entry.
            const QPoint inside(sub->geometry().left() + 12, centre.y());
            // A submenu pushed up or down by the screen edge may not reach this height; then its
            // centre is the target.
            if (auto moved = pointAt(sub->geometry().contains(inside) ? inside : sub->geometry().center());
                !moved)
                return moved;
            menu = sub;
        }
        // The root menu closing shows that the click landed on an entry that acts; on a submenu
        // title or a disabled entry it stays open.
        if (!desktop::waitUntil([&] { return !root.isVisible(); }, 5s))
            return ::testing::AssertionFailure() << "the menu stayed open";
        return ::testing::AssertionSuccess();
    }

    // The entries the menu offers now.
    std::vector<Path> offered(QMenu& menu) {
        // The signals make the menu fill itself without being shown, so the list is taken from
        // fresh content.
        Q_EMIT menu.aboutToShow();
        std::vector<Path> paths;
        collect(menu, {}, paths);
        Q_EMIT menu.aboutToHide();
        return paths;
    }

    // Chooses every offered entry of a menu in turn and checks each one's effect.
    void chooseEach(QSystemTrayIcon& item, QMenu& menu) {
        // The list is made once, before the first choice, so a check has to put back what its
        // entry changed, or later entries may be missing.
        for (const Path& path : offered(menu)) {
            SCOPED_TRACE(path.join(QStringLiteral(" > ")).toStdString());
            // Asked before the click, because the checks capture the state they later compare
            // with, such as whether a module was enabled.
            const auto check = expectation(path);
            if (!check) {
                ADD_FAILURE() << "an offered entry with no known effect";
                continue;
            }
            if (!*check) continue; // its effect is checked elsewhere
            // A fatal failure leaves this function, so the remaining entries are not tried.
            ASSERT_TRUE(choose(item, menu, path));
            (*check)();
        }
    }

    using Check = std::function<void()>;
    // What choosing `path` must do, checked after the click: none for an entry this test does not know,
    // an empty check for one whose effect another test checks.
    std::optional<Check> expectation(const Path& path) {
        KeepAwakeFeature& keepAwake = features->keepAwake();
        const QString& last = path.back();
        // Builds the check for a session of the given length, or without a limit. The time is read
        // now and the deadline compared exactly, which needs a clock that stands still until the
        // click.
        const auto sessionEnds = [&keepAwake](std::optional<std::chrono::seconds> length) {
            const auto now = keepAwake.clock().now();
            return [&keepAwake, length, now] {
                ASSERT_TRUE(desktop::waitUntil([&] { return keepAwake.isActive(); }, 5s));
                if (length)
                    EXPECT_EQ(keepAwake.deadline(), now + *length);
                else
                    EXPECT_FALSE(keepAwake.deadline().has_value());
                // A running session replaces the entries for starting one, so the next path could
                // not be found if it stayed on.
                keepAwake.deactivate(KeepAwakeEndReason::manual);
            };
        };
        if (path == Path{"Keep awake indefinitely"}) return sessionEnds(std::nullopt);
        if (path.size() == 2 && path[0] == QStringLiteral("Keep awake for")) {
            static const std::map<QString, int> minutes{{"15 minutes", 15}, {"30 minutes", 30},
                                                        {"1 hour", 60},     {"2 hours", 120},
                                                        {"4 hours", 240},   {"8 hours", 480}};
            // A duration missing from the table has no known effect, which the caller reports as a
            // failure.
            if (!minutes.contains(last)) return std::nullopt;
            return sessionEnds(std::chrono::minutes(minutes.at(last)));
        }
        if (path.size() == 2 && path[0] == QStringLiteral("Keep awake until…")) {
            const QTime time = QTime::fromString(last, QStringLiteral("HH:mm"));
            if (!time.isValid()) return std::nullopt;
            const QDateTime now = QDateTime::fromSecsSinceEpoch(
                std::chrono::duration_cast<std::chrono::seconds>(keepAwake.clock().now().time_since_epoch())
                    .count());
            QDateTime at(now.date(), time);
            // With the clock at 10:15, 11:00 is 45 minutes or 2700 s away, while 09:00 has passed
            // and means tomorrow, 22 h 45 min or 81900 s away. The equal time counts as tomorrow
            // too.
            if (at <= now) at = at.addDays(1);
            return sessionEnds(std::chrono::seconds(now.secsTo(at)));
        }
        if (path.size() == 2 && path[0] == QStringLiteral("Modules")) {
            for (BaseFeature* module : features->all())
                if (module->displayName() == last)
                    return Check([module, was = module->isEnabled()] {
                        EXPECT_TRUE(desktop::waitUntil([&] { return module->isEnabled() != was; }, 5s));
                        // Switched back so that the module's own entries, listed before this
                        // click, are still there for later paths.
                        module->setEnabled(was);
                    });
            return std::nullopt;
        }
        if (path == Path{"Clipboard history…"}) {
            ClipboardFeature& clipboard = features->clipboard();
            return Check([&clipboard] {
                EXPECT_TRUE(desktop::waitUntil([&] { return clipboard.panel().isVisible(); }, 5s));
                // Closed as a user closes it, so that it lets go of the keyboard and the pointer before the
                // next click on the tray.
                EXPECT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
                EXPECT_TRUE(desktop::waitUntil([&] { return !clipboard.panel().isVisible(); }, 5s));
            });
        }
        if (path == Path{"Pause the clipboard history"} || path == Path{"Pause the history"}) {
            ClipboardFeature& clipboard = features->clipboard();
            return Check([&clipboard, was = clipboard.paused()] {
                EXPECT_TRUE(desktop::waitUntil([&] { return clipboard.paused() != was; }, 5s));
                clipboard.setPaused(was);
            });
        }
        for (const bool input : {false, true}) {
            const QString prefix = input ? QStringLiteral("Input: ") : QStringLiteral("Output: ");
            if (path.size() == 2 && path[0].startsWith(prefix)) {
                // Resolved before the click: the source loaded with the description KUVO_TEST_IN_A
                // is listed by that text, while pactl reports kuvo_test_in_a.
                const QString wanted = serverName(last);
                if (wanted.isEmpty()) return std::nullopt;
                return Check([wanted, input] {
                    const QStringList ask{input ? QStringLiteral("get-default-source")
                                                : QStringLiteral("get-default-sink")};
                    EXPECT_TRUE(desktop::waitUntil([&] { return pactl(ask) == wanted; }, 5s))
                        << "the default is " << pactl(ask).toStdString();
                });
            }
        }
        if (path == Path{"Mute the output"}) {
            // The name is fixed now, since an earlier choice may have changed the default; the
            // check then asks about the same sink throughout.
            const QString sink = pactl({QStringLiteral("get-default-sink")});
            const auto muted = [sink] {
                return pactl({QStringLiteral("get-sink-mute"), sink}).endsWith("yes");
            };
            return Check([sink, muted, was = muted()] {
                EXPECT_TRUE(desktop::waitUntil([&] { return muted() != was; }, 5s));
                pactl(
                    {QStringLiteral("set-sink-mute"), sink, was ? QStringLiteral("1") : QStringLiteral("0")});
            });
        }
        // The tools confirm with a toast, taken down once seen so the next entry's shows alone.
        const auto toastSays = [this](const QString& text) {
            // The text is part of the condition, so a toast with another message does not satisfy
            // the wait.
            EXPECT_TRUE(desktop::waitUntil(
                [&] {
                    return test.toast.panel() && test.toast.panel()->isVisible() &&
                           test.toast.view()->text() == text;
                },
                5s))
                << text.toStdString();
            if (test.toast.panel()) test.toast.panel()->hide();
        };
        if (path == Path{"Mute the microphone"}) {
            // A microphone of its own is the default: a sink's monitor is no microphone.
            const QString source = QStringLiteral("kuvo_test_in_a");
            // Set before the click, as the input entries may have chosen the other source.
            pactl({QStringLiteral("set-default-source"), source});
            // The default reaches the sound system with some delay, so the click waits until one
            // is reported; a missing default reads as 0 here.
            EXPECT_TRUE(desktop::waitUntil([&] { return audio->defaultDevice(true).value_or(0) != 0; }, 5s));
            const auto muted = [source] {
                return pactl({QStringLiteral("get-source-mute"), source}).endsWith("yes");
            };
            ToolsFeature& tools = features->tools();
            return Check([&tools, source, muted, toastSays, was = muted()] {
                EXPECT_TRUE(desktop::waitUntil([&] { return muted() != was; }, 5s));
                // The module's own idea of the state has to agree with the server's, which was
                // asked above.
                EXPECT_EQ(tools.microphoneMuted(), !was);
                toastSays(was ? QStringLiteral("Microphone on") : QStringLiteral("Microphone muted"));
                pactl({QStringLiteral("set-source-mute"), source,
                       was ? QStringLiteral("1") : QStringLiteral("0")});
            });
        }
        if (path == Path{"Capture an area…"} || path == Path{"Scrolling capture…"} ||
            path == Path{"Copy text from the screen…"}) {
            ToolsFeature& tools = features->tools();
            // Copying text has an overlay session of its own, while both kinds of capture share
            // one; its opening is the effect to check, and dismissing it leaves the screen free
            // for the next click.
            OverlaySession& session = path[0].startsWith(QStringLiteral("Copy text"))
                                          ? tools.ocr().session()
                                          : tools.screenshots().session();
            return Check([&session] {
                EXPECT_TRUE(desktop::waitUntil([&] { return session.isOpen(); }, 5s));
                session.dismiss();
            });
        }
        if (path == Path{"Lock the keyboard for 30 s (to clean it)"}) {
            ToolsFeature& tools = features->tools();
            return Check([&tools] {
                EXPECT_TRUE(desktop::waitUntil([&] { return tools.keyboardLocked(); }, 5s));
                // Unlocked by hand, so the next entry does not have to wait for the 30 s to run
                // out.
                tools.keyboardLock().unlock();
            });
        }
        if (path == Path{"Hide desktop icons"}) {
            FakeDesktopIcons& icons = *test.desktopIcons;
            return Check([&icons, toastSays, was = icons.hidden()] {
                EXPECT_TRUE(desktop::waitUntil([&] { return icons.hidden() != was; }, 5s));
                toastSays(was ? QStringLiteral("Desktop icons visible")
                              : QStringLiteral("Desktop icons hidden"));
                // Set on the fake directly, so restoring the state does not go through the tool
                // and its toast.
                icons.isHidden = was;
            });
        }
        if (path == Path{"What's new…"})
            return Check([this] {
                ASSERT_TRUE(desktop::waitUntil(
                    [&] { return test.toast.panel() != nullptr && test.toast.panel()->isVisible(); }, 5s));
                EXPECT_EQ(test.toast.view()->text(), QStringLiteral("This version has no release notes"));
                test.toast.panel()->hide();
            });
        if (path == Path{"Settings…"} || path == Path{"About Kuvo Control"}) {
            // Settings keeps the page shown last; About opens on its own page.
            navigation->setPage(SettingsPage::sound);
            const SettingsPage page =
                last == QStringLiteral("Settings…") ? SettingsPage::sound : SettingsPage::about;
            return Check([this, page] { settingsShowed(page); });
        }
        if (path == Path{"Window layouts", "Save the current layout…"})
            return Check([this] {
                // The dialog asks for a name; "Save" saves another program's window under it.
                WindowInfo window;
                window.id = 77;
                window.pid = 4242;
                window.title = QStringLiteral("Notes");
                window.frame = QRectF(100, 100, 600, 400);
                window.applicationId = window.applicationName = QStringLiteral("Editor");
                // Added after the click and before the name is confirmed, so the layout has one
                // window to save, as the toast text expects.
                test.windows->add(window);
                QLineEdit* name = nullptr;
                ASSERT_TRUE(desktop::waitUntil(
                    [&] {
                        for (QWidget* top : QApplication::topLevelWidgets())
                            if (top->objectName() == QStringLiteral("kuvo.layouts.saveDialog") &&
                                top->isVisible())
                                name = top->findChild<QLineEdit*>();
                        // The field has to own the focus before the keys are sent, which also
                        // shows that a user could type at once.
                        return name != nullptr && name->hasFocus();
                    },
                    5s))
                    << "no focused save dialog";
                QTest::keyClicks(name, QStringLiteral("Menu"));
                QTest::keyClick(name, Qt::Key_Return);
                ASSERT_TRUE(desktop::waitUntil(
                    [&] { return test.toast.panel() != nullptr && test.toast.panel()->isVisible(); }, 5s));
                EXPECT_EQ(test.toast.view()->text(),
                          QStringLiteral("Layout “Menu” saved · 1 window · Ctrl+Alt+1"));
                test.toast.panel()->hide();
                // The window and the file are removed so that neither the fake program nor the
                // saved layout turns up in later checks.
                test.windows->remove(77);
                QFile::remove(WindowLayoutFile::path());
            });
        // Quitting from the menu is clicked on the real program by the quit tests.
        if (path == Path{"Quit Kuvo Control"}) return Check();
        // Reached by a title that matches no case above, so a new menu entry fails these tests
        // until its effect is described here.
        return std::nullopt;
    }

    void settingsShowed(SettingsPage page) {
        ClosableWindow& window = settings->window();
        ASSERT_TRUE(desktop::waitUntil([&] { return window.isVisible(); }, 5s)) << "no settings window";
        EXPECT_EQ(navigation->page(), page);
        EXPECT_TRUE(window.windowTitle().endsWith(SettingsPages::title(page)))
            << window.windowTitle().toStdString();
        // Closed for the next caller, which would otherwise see a window that was already open.
        window.close();
        ASSERT_TRUE(desktop::waitUntil([&] { return !window.isVisible(); }, 5s));
    }
};

TEST_F(StatusMenuClicks, ALeftOrRightClickOnTheTrayIconOpensTheMenu) {
    QMenu& menu = *controller->mainMenu();
    // X numbers the left button 1 and the right button 3.
    for (const int button : {1, 3}) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(open(*controller->mainItem(), menu, button));
        EXPECT_TRUE(actionAt(menu, QStringLiteral("Modules")) != nullptr) << "filled as it opened";
        // Escape closes the menu as a user would; hide() covers a key press that did not arrive.
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        menu.hide();
        ASSERT_TRUE(desktop::waitUntil([&] { return !menu.isVisible(); }));
    }
}

TEST_F(StatusMenuClicks, EveryOfferedEntryOfTheMainMenuActs) {
    // Every module on, so every block shows; keep awake idle, then running.
    for (BaseFeature* module : features->all())
        module->setEnabled(true);
    chooseEach(*controller->mainItem(), *controller->mainMenu());

    // A running session offers to end it; the rest of the menu is as above.
    KeepAwakeFeature& keepAwake = features->keepAwake();
    // The length is in seconds; an hour leaves the session running while the menu is opened and
    // the entry chosen.
    keepAwake.activate(3600.0);
    const auto paths = offered(*controller->mainMenu());
    EXPECT_NE(std::find(paths.begin(), paths.end(), Path{"Turn off"}), paths.end());
    EXPECT_EQ(std::find(paths.begin(), paths.end(), Path{"Keep awake indefinitely"}), paths.end());
    ASSERT_TRUE(choose(*controller->mainItem(), *controller->mainMenu(), {"Turn off"}));
    EXPECT_TRUE(desktop::waitUntil([&] { return !keepAwake.isActive(); }, 5s));
}

TEST_F(StatusMenuClicks, EveryModuleMenuActsAndItsSettingsKeepThePageShownLast) {
    const QStringList ids = ModuleIcons::available();
    // All icons are put in the tray before the first click, since adding one can move the others;
    // open() reads the place again before it points.
    for (const QString& id : ids)
        test.moduleIcons.set(id, true);
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        QSystemTrayIcon* item = controller->moduleItem(id);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(desktop::waitUntil([&] { return item->geometry().isValid(); }, 10s));
        QMenu& menu = *item->contextMenu();
        const auto paths = offered(menu);
        for (const Path& path : paths) {
            SCOPED_TRACE(path.join(QStringLiteral(" > ")).toStdString());
            // Taken out before expectation(), which sets the page to sound; a home page left
            // untouched shows that the module's icon does not decide the page.
            if (path == Path{"Settings…"}) {
                // As the main menu's: the window opens on the page shown last, whichever module's it is.
                navigation->setPage(SettingsPage::home);
                ASSERT_TRUE(choose(*item, menu, path));
                settingsShowed(SettingsPage::home);
                continue;
            }
            // The keep-awake durations and times act as in the main menu; one of each here.
            if (path.size() == 2 && path[0].startsWith(QStringLiteral("Keep awake ")) &&
                path[1] != QStringLiteral("15 minutes") && path[1] != QStringLiteral("11:00"))
                continue;
            const auto check = expectation(path);
            if (!check) {
                ADD_FAILURE() << "an offered entry with no known effect";
                continue;
            }
            ASSERT_TRUE(choose(*item, menu, path));
            // An entry with an empty check has still been clicked here, unlike in chooseEach(),
            // which passes it over.
            if (*check) (*check)();
        }
        // The loop would pass without Settings… in the list, so its presence is checked apart.
        EXPECT_NE(std::find(paths.begin(), paths.end(), Path{"Settings…"}), paths.end());
    }
}

} // namespace
} // namespace kuvo
