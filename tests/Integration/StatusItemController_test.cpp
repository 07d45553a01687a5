// The status item on the desktop's real tray: its menu opened for real and read back, and the per-module
// icons coming and going.

#include "App/FeatureManager.h"
#include "App/StatusItemController.h"
#include "Core/BaseFeature.h"
#include "DesktopSupport.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Platform/Linux/FeedFileUpdates.h"
#include "Support/Localization.h"
#include "Support/ModuleIcons.h"
#include "Support/UpdaterController.h"

#include <QTemporaryDir>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Flattens one level of the menu to text: a checked, disabled entry Foo becomes [x] Foo (off) and
// a separator becomes ---. A submenu shows as its title alone, since its own actions are not
// visited.
QStringList entries(const QMenu& menu) {
    QStringList out;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator()) {
            out << QStringLiteral("---");
            continue;
        }
        QString line = action->text();
        if (action->isCheckable() && action->isChecked()) line = QStringLiteral("[x] ") + line;
        if (!action->isEnabled()) line += QStringLiteral(" (off)");
        out << line;
    }
    return out;
}

// An update feed in a local file naming `version`.
void writeFeed(const QString& path, const QString& version) {
    QFile file(path);
    // A fatal assertion returns from this helper and not from the test, and gtest accepts it only
    // in a function returning void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Opening with WriteOnly truncated the file, so a second call replaces the earlier version;
    // arg() fills all three %1 places.
    file.write(QStringLiteral(R"(<rss version="2.0" xmlns:f="http://example.invalid/f"><channel><item>
        <f:releaseNotesLink>https://example.invalid/notes/%1</f:releaseNotesLink>
        <enclosure url="https://example.invalid/%1.tar" f:shortVersionString="%1"/></item></channel></rss>)")
                   .arg(version)
                   .toUtf8());
}

// The expected texts are English literals, so the language is pinned for each test and released
// afterwards. test is declared before features, whose constructor takes its context, and so also
// outlives it.
struct StatusItemDesktopTest : ::testing::Test {
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }
    TestPlatform test;
    FeatureManager features{test.context};
};

TEST_F(StatusItemDesktopTest, TheOpenedMenuListsTheEntriesOfEachState) {
    KUVO_REQUIRE_DESKTOP();
    // Only the keep-awake section: the other modules' entries have tests of their own.
    for (BaseFeature* module : features.all())
        if (module != &features.keepAwake()) module->setEnabled(false);
    // Updates from a feed in a local file, and a build without one.
    QTemporaryDir folder;
    const QString feed = folder.filePath(QStringLiteral("appcast.xml"));
    // The feed first names the same 0.6 that is passed to the controller below, so no update is
    // expected until a later case rewrites the file.
    writeFeed(feed, QStringLiteral("0.6"));
    FeedFileUpdates updates;
    UpdaterController configured(updates, *test.platform.clock, *test.platform.scheduler, test.defaults, feed,
                                 QStringLiteral("0.6"));
    StatusItemController plain(test.context, features.all(), test.moduleIcons, test.updater);
    StatusItemController withFeed(test.context, features.all(), test.moduleIcons, configured);
    // The menus are opened at the centre of the icon's geometry, which means nothing until the
    // tray has placed both icons.
    for (const StatusItemController* controller : {&plain, &withFeed})
        ASSERT_TRUE(desktop::waitUntil([&] { return controller->mainItem()->geometry().isValid(); }, 10s))
            << "the tray never took the icon";

    // One state and the menu expected for it: deadlineIn is in seconds from activation, none
    // meaning no limit; version is written to the feed before the menu opens; head and tail are
    // joined to give the whole list.
    struct Case {
        const char* name;
        bool active;
        std::optional<double> deadlineIn;
        bool updates;
        std::optional<QString> version;
        QStringList head;
        QStringList tail;
    };
    // Without a feed "Check for Updates…" is listed but offers nothing.
    const QStringList plainTail{"What's new…",        "---", "Settings…",        "Check for Updates… (off)",
                                "About Kuvo Control", "---", "Quit Kuvo Control"};
    const QStringList checkTail{"What's new…",        "---", "Settings…",        "Check for Updates…",
                                "About Kuvo Control", "---", "Quit Kuvo Control"};
    const QStringList updateTail{"What's new…",        "---", "Settings…",        "Update to Version 2.0…",
                                 "About Kuvo Control", "---", "Quit Kuvo Control"};
    const QStringList idle{"Keep awake (off)",
                           "Keep awake indefinitely",
                           "Keep awake for",
                           "Keep awake until…",
                           "---",
                           "Modules",
                           "---"};
    // The order matters for the last two: the feed is not set back to 0.6 after 2.0 is written, so
    // the case with none waiting has to come first. In the timed case 2 * 3600 + 59 is 7259 s, and
    // the 59 s short of a minute do not show in 2h left.
    const Case cases[] = {
        {"idle", false, std::nullopt, false, std::nullopt, idle, plainTail},
        {"active",
         true,
         std::nullopt,
         false,
         std::nullopt,
         {"Keep awake (off)", "Active · no limit (off)", "Turn off", "---", "Modules", "---"},
         plainTail},
        {"timed",
         true,
         2 * 3600 + 59,
         false,
         std::nullopt,
         {"Keep awake (off)", "Active · 2h left (off)", "Turn off", "---", "Modules", "---"},
         plainTail},
        {"updates, none waiting", false, std::nullopt, true, std::nullopt, idle, checkTail},
        {"update waiting", false, std::nullopt, true, QStringLiteral("2.0"), idle, updateTail},
    };
    KeepAwakeFeature& keepAwake = features.keepAwake();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ends the session of the previous case, so a case that is not active starts idle.
        keepAwake.deactivate(KeepAwakeEndReason::manual);
        if (c.active) keepAwake.activate(c.deadlineIn);
        if (c.version) {
            writeFeed(feed, *c.version);
            // The spy has to listen before the check begins. wait() counts a signal that arrives
            // while it runs the event loop, and gives false after 5 seconds without one.
            QSignalSpy changed(&configured, &UpdaterController::availableVersionChanged);
            configured.checkNow();
            ASSERT_TRUE(changed.wait(5000));
        }
        const StatusItemController& controller = c.updates ? withFeed : plain;
        QMenu& menu = *controller.mainMenu();
        menu.popup(controller.mainItem()->geometry().center());
        ASSERT_TRUE(desktop::waitUntil([&] { return menu.isVisible(); }));
        EXPECT_EQ(entries(menu).join(u'|'), (c.head + c.tail).join(u'|'));
        // The next case may use the same menu, so it has to be closed before it can fill and open
        // anew.
        menu.hide();
        ASSERT_TRUE(desktop::waitUntil([&] { return !menu.isVisible(); }));
    }
}

TEST_F(StatusItemDesktopTest, AModuleIconJoinsAndLeavesTheTray) {
    KUVO_REQUIRE_DESKTOP();
    StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
    ModuleIcons& icons = test.moduleIcons;
    EXPECT_TRUE(controller.moduleItemIds().isEmpty());

    icons.set(QStringLiteral("clipboard"), true);
    QSystemTrayIcon* clipboard = controller.moduleItem(QStringLiteral("clipboard"));
    ASSERT_NE(clipboard, nullptr);
    EXPECT_TRUE(desktop::waitUntil([&] { return clipboard->geometry().isValid(); }, 10s));
    // The index ties this to the order of features.all(): the fifth module has to be the
    // clipboard.
    EXPECT_EQ(clipboard->toolTip(), features.all().at(4)->displayName());

    icons.set(QStringLiteral("clipboard"), false);
    // The item is looked up again by its id, as the pointer from before the removal may no longer
    // be valid.
    EXPECT_EQ(controller.moduleItem(QStringLiteral("clipboard")), nullptr);
}

TEST_F(StatusItemDesktopTest, AFeedInALocalFileNamingANewerVersionShowsTheUpdateEntry) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir folder;
    const QString feed = folder.filePath(QStringLiteral("appcast.xml"));
    writeFeed(feed, QStringLiteral("9.1"));

    // Plain titles without the marks entries() adds, which is enough to look for one entry.
    const auto titles = [](const QMenu& menu) {
        QStringList out;
        for (const QAction* action : menu.actions())
            out << action->text();
        return out;
    };
    {
        // This build has no feed address: no update is announced.
        StatusItemController controller(test.context, features.all(), test.moduleIcons, test.updater);
        QMenu& menu = *controller.mainMenu();
        // Emitting the signals by hand lets the menu fill itself as for an opening, without
        // putting it on the screen.
        Q_EMIT menu.aboutToShow();
        EXPECT_FALSE(titles(menu).join('|').contains(QStringLiteral("Update to")));
        Q_EMIT menu.aboutToHide();
    }
    FeedFileUpdates updates;
    UpdaterController updater(updates, *test.platform.clock, *test.platform.scheduler, test.defaults, feed,
                              QStringLiteral("0.6"));
    // The first controller has gone out of scope by now, so its icon does not stand beside this
    // one's.
    StatusItemController controller(test.context, features.all(), test.moduleIcons, updater);
    QSignalSpy changed(&updater, &UpdaterController::availableVersionChanged);
    updater.checkNow();
    ASSERT_TRUE(changed.wait(5000));
    QMenu& menu = *controller.mainMenu();
    menu.popup(controller.mainItem()->geometry().center());
    ASSERT_TRUE(desktop::waitUntil([&] { return menu.isVisible(); }));
    EXPECT_TRUE(titles(menu).contains(QStringLiteral("Update to Version 9.1…")));
    menu.hide();
}

} // namespace
} // namespace kuvo
