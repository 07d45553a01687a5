// The settings window on the X server of scripts/with-desktop, driven by real mouse and key events: the
// remembered page, fresh pages after a close, the home page's module switches, the live appearance and
// the autostart entry.

#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "Core/FeatureContext.h"
#include "Core/SettingsNavigation.h"
#include "DesktopSupport.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/TabOrderRow.h"
#include "Features/Sound/SoundFeature.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoColor.h"
#include "KuvoKit/KuvoLabel.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/WatchCount.h"
#include "Platform/Linux/AutostartLoginItems.h"
#include "Support/ClosableWindow.h"
#include "Support/Defaults.h"
#include "Support/PermissionsMonitor.h"
#include "UI/AppearanceRow.h"
#include "UI/HomePage.h"
#include "UI/SettingsView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The settings as a fresh process would read them from disk.
QJsonObject storedSettings(const QString& path) {
    QFile file(path);
    // An unreadable file gives an empty object, and so does malformed JSON, since the document is
    // then null. Looking up a key afterwards yields an undefined value.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Builds the window with its real controller, feature manager and settings file, over a fake
// platform. The members are declared in the order they build on each other: the context uses the
// disk settings, the manager uses the context, and the controller uses what stands above it.
// Destruction runs backwards, so the controller goes before the objects it was given. Apart from
// the fake platform, most of them are empty until open() has run.
struct SettingsWindowDesktop : ::testing::Test {
    QTemporaryDir root;
    // Read while the fixture is constructed, before SetUp() replaces the variable.
    QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    QString settingsPath;
    std::unique_ptr<Defaults> disk;
    TestPlatform test;
    std::unique_ptr<FeatureContext> context;
    std::unique_ptr<FeatureManager> manager;
    std::unique_ptr<SettingsNavigation> navigation;
    std::unique_ptr<PermissionsMonitor> permissions;
    std::unique_ptr<AutostartLoginItems> login;
    // Takes the sound module's place in the window when set before open().
    std::unique_ptr<BaseFeature> standIn;
    std::unique_ptr<SettingsWindowController> controller;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
        settingsPath = root.filePath("settings.json");
    }
    void TearDown() override {
        // The window goes first, while the settings, modules and navigation it works with still
        // exist.
        controller.reset();
        // The scheme source and the application palette belong to the process, not to the fixture.
        // Without this reset, a test that ended dark would colour the windows of the next one.
        KuvoAppearances::setSystemSchemeSource({});
        QApplication::setPalette(KuvoAppearances::palette(false));
        qputenv("XDG_CONFIG_HOME", savedConfigHome);
    }

    // What is on disk once the changes made so far are written.
    QJsonObject stored() const {
        // There is nothing to flush before open() has created the settings.
        if (disk) disk->synchronize();
        return storedSettings(settingsPath);
    }
    // The window over settings on disk that start as `initial`.
    void open(const QByteArray& initial = "{}") {
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(initial);
        // Closed before Defaults is built on the same path, so that the initial text is on disk
        // when it is read.
        file.close();
        disk = std::make_unique<Defaults>(settingsPath);
        // The modules keep their choices in the same file as the window.
        context = std::make_unique<FeatureContext>(test.contextWith(*disk));
        manager = std::make_unique<FeatureManager>(*context);
        navigation = std::make_unique<SettingsNavigation>(disk.get());
        permissions =
            std::make_unique<PermissionsMonitor>(*test.platform.permissions, *test.platform.scheduler);
        login = std::make_unique<AutostartLoginItems>(QStringLiteral("/usr/bin/true"));
        std::vector<BaseFeature*> modules = manager->all();
        // Swaps one pointer in the local list; the manager keeps its own sound module. The cast is
        // needed because std::replace takes the old and the new value as one type.
        if (standIn)
            std::replace(modules.begin(), modules.end(), static_cast<BaseFeature*>(&manager->sound()),
                         standIn.get());
        SettingsPageContext pages{modules, *disk, *navigation};
        pages.loginItems = login.get();
        controller = std::make_unique<SettingsWindowController>(std::move(pages), permissions.get());
        showWindow();
    }
    // Without a page the window opens on the remembered one; with a page it opens there. A failed
    // ASSERT leaves this helper, not the test that called it.
    void showWindow(std::optional<SettingsPage> page = std::nullopt) {
        controller->show(page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&controller->window(), 5000));
    }
    QListWidget& sidebar() { return *controller->content()->sidebar(); }
    // The enum value doubles as the row number, so the sidebar has to list its pages in the order
    // of SettingsPage. Scrolling comes first because the rectangle of a row out of view lies
    // outside the viewport, where a click would miss it.
    void clickSidebar(SettingsPage page) {
        QListWidgetItem* item = sidebar().item(static_cast<int>(page));
        sidebar().scrollToItem(item);
        QTest::mouseClick(sidebar().viewport(), Qt::LeftButton, {}, sidebar().visualItemRect(item).center());
    }
    // Valid while the home page is showing; on another page the cast gives null, which must not be
    // dereferenced.
    HomePage& home() { return *qobject_cast<HomePage*>(controller->content()->detail()); }
    // Brings a widget of the scrolling page into view and clicks it.
    static void click(QWidget& widget) {
        // Walks up to the nearest enclosing scroll area and stops there. A widget outside a scroll
        // area is clicked where it is.
        for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(&widget);
                break;
            }
        QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
    }
    KuvoToggle& moduleSwitch(const QString& name) {
        // Searches the page afresh on every call, so no pointer is kept to a switch of a page that
        // has since been closed.
        for (KuvoToggle* toggle : home().findChildren<KuvoToggle*>())
            if (toggle->accessibleName() == name) return *toggle;
        ADD_FAILURE() << "no switch named " << name.toStdString();
        // A reference has to be returned even when no switch matches. The failure is already
        // recorded, and the caller clicks this spare toggle instead of following a null pointer.
        static KuvoToggle none;
        return none;
    }
};

TEST_F(SettingsWindowDesktop, OpensOnTheRememberedPageAndStoresTheClickedOne) {
    open(R"({"kuvo.settings.lastPane": "clipboard"})");
    EXPECT_EQ(sidebar().currentRow(), static_cast<int>(SettingsPage::clipboard));
    EXPECT_TRUE(controller->window().windowTitle().endsWith(QStringLiteral("Clipboard")));
    EXPECT_EQ(controller->window().size(), QSize(880, 620));

    clickSidebar(SettingsPage::sound);
    EXPECT_EQ(navigation->page(), SettingsPage::sound);
    EXPECT_EQ(stored().value("kuvo.settings.lastPane").toString(), QStringLiteral("sound"));
}

TEST_F(SettingsWindowDesktop, ClosingReleasesThePagesAndTheirWatchesOnceAndReopeningBuildsThemAfresh) {
    // A stand-in for the sound module whose page watches the mixer while it is on screen.
    WatchCount mixer;
    class WatchingSound : public BaseFeature {
    public:
        // Carries the id "sound", so the remembered page "sound" leads to this module once it has
        // taken the real one's place in the list.
        WatchingSound(Defaults& defaults, WatchCount& mixer)
            : BaseFeature(defaults, QStringLiteral("sound"), "Sound", QStringLiteral("speaker.wave.3.fill"),
                          "A probe.", true),
              mixer_(mixer) {}
        QWidget* makeSettingsPage(const SettingsPageContext&) override {
            // The token is a member of the page, so it is taken when the page is built and given
            // back when the page is deleted. The count is therefore the number of living pages.
            struct Watching : QWidget {
                explicit Watching(WatchCount& count) : token(count.take()) {}
                WatchCount::Token token;
            };
            return new Watching(mixer_);
        }

    private:
        WatchCount& mixer_;
    };
    // Built on the fake platform's defaults, because the settings on disk do not exist until
    // open() has run.
    standIn = std::make_unique<WatchingSound>(test.defaults, mixer);
    open(R"({"kuvo.settings.lastPane": "sound"})");
    EXPECT_EQ(mixer.count(), 1);
    // A QPointer becomes null when its object is deleted, which is how the test can tell that the
    // view was destroyed and not just hidden.
    const QPointer<SettingsView> first = controller->content();

    // The page goes when another is chosen; closing afterwards gives back nothing more.
    clickSidebar(SettingsPage::home);
    EXPECT_EQ(mixer.count(), 0);
    QTest::keyClick(&controller->window(), Qt::Key_W, Qt::ControlModifier);
    // Waits for the window to disappear, so that the checks below look at the state after the
    // close.
    ASSERT_TRUE(desktop::waitUntil([&] { return !controller->window().isVisible(); }));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(mixer.count(), 0);
    EXPECT_FALSE(permissions->isWatching());

    showWindow(SettingsPage::sound);
    EXPECT_NE(controller->content(), first.data());
    EXPECT_EQ(mixer.count(), 1);
    // This close must also release the page, because the counter is a local that ends with the
    // test body, while the controller lives on until TearDown().
    controller->window().close();
    EXPECT_EQ(mixer.count(), 0);
}

TEST_F(SettingsWindowDesktop, ModuleSwitchesPersistAndStartAndStopTheModule) {
    // The module is stored as off, so the first click switches it on and the second one off again.
    open(R"({"kuvo.settings.lastPane": "home", "feature.keepawake.enabled": false})");
    KeepAwakeFeature& keepAwake = manager->keepAwake();
    ASSERT_FALSE(keepAwake.isEnabled());
    click(moduleSwitch(keepAwake.displayName()));
    EXPECT_TRUE(keepAwake.isEnabled());
    EXPECT_TRUE(stored().value("feature.keepawake.enabled").toBool());

    keepAwake.activate();
    ASSERT_TRUE(keepAwake.isActive());
    click(moduleSwitch(keepAwake.displayName()));
    // Switching off stops the module, which ends its session.
    EXPECT_FALSE(keepAwake.isEnabled());
    EXPECT_FALSE(keepAwake.isActive());
    // Compared with an explicit false because toBool() also gives false for a missing key; this
    // way the key has to be stored.
    EXPECT_EQ(stored().value("feature.keepawake.enabled"), QJsonValue(false));

    // A change made elsewhere (the status menu) moves the switch on the open page.
    keepAwake.setEnabled(true);
    EXPECT_TRUE(moduleSwitch(keepAwake.displayName()).isChecked());
}

TEST_F(SettingsWindowDesktop, AppearanceRowRecoloursTheOpenWindowAtOnce) {
    open(R"({"kuvo.settings.lastPane": "home"})");
    // Ties the application's look to the desktop's scheme and to the stored choice. It comes after
    // open(), which creates the settings it is given.
    KuvoAppearances::follow(*test.platform.desktopLook, *disk);
    AppearanceRow* row = home().findChild<AppearanceRow*>();
    ASSERT_NE(row, nullptr);
    KuvoLabel* title = row->label()->title();
    const auto dark = [&] { return kuvoIsDark(controller->window().palette()); };
    const auto titleColour = [&] { return title->palette().color(QPalette::WindowText); };
    // The window system delivers the palette change to the open window through its event queue.
    const auto becomes = [&](bool wanted) {
        // Both the window's palette and the title's own text colour have to match in the same
        // poll. A window that turned dark around a label still in its light colour does not count
        // as changed.
        return desktop::waitUntil([&] {
            return dark() == wanted && titleColour() == KuvoSettingsMetrics::textPrimary().resolve(wanted);
        });
    };

    row->picker()->choose(QStringLiteral("dark"));
    EXPECT_TRUE(becomes(true));
    EXPECT_EQ(stored().value("kuvo.appearance").toString(), QStringLiteral("dark"));

    row->picker()->choose(QStringLiteral("light"));
    EXPECT_TRUE(becomes(false));

    // Auto follows the desktop's colour scheme, and its changes while the window is open.
    test.desktopLook->setPrefersDark(true);
    // Pending events run first, so a change wrongly caused by the desktop would show up in the
    // next check. The explicit light choice is still in force and has to win over the dark
    // desktop.
    QCoreApplication::processEvents();
    EXPECT_FALSE(dark());
    row->picker()->choose(QStringLiteral("system"));
    EXPECT_TRUE(becomes(true));
    test.desktopLook->setPrefersDark(false);
    EXPECT_TRUE(becomes(false));
    test.desktopLook->setPrefersDark(true);
    EXPECT_TRUE(becomes(true));
    // No stated preference counts as light.
    test.desktopLook->setPrefersDark(std::nullopt);
    EXPECT_TRUE(becomes(false));
}

TEST_F(SettingsWindowDesktop, OpenAtLoginCreatesAndRemovesTheAutostartEntry) {
    open(R"({"kuvo.settings.lastPane": "home"})");
    // SetUp() made root's "config" folder the XDG config home, so the entry belongs in its
    // autostart subfolder.
    const QString entry = root.filePath("config/autostart/com.kelvorand.kuvo.control.desktop");
    SettingToggle* row = nullptr;
    // The row is recognised by its visible title, so rewording that title leaves the pointer null
    // and stops the test at the assertion below.
    for (SettingToggle* candidate : home().findChildren<SettingToggle*>())
        if (candidate->label()->title()->text() == QStringLiteral("Open Kuvo Control at login"))
            row = candidate;
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->toggle()->isChecked());

    click(*row->toggle());
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(row->toggle()->isChecked());
    click(*row->toggle());
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(row->toggle()->isChecked());

    // A folder that cannot be made (a file stands in its place, which stops root too): the switch snaps
    // back and says why.
    const QString folder = root.filePath("config/autostart");
    // The folder is left over from the entry made above and has to go before a plain file can take
    // its name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    click(*row->toggle());
    EXPECT_FALSE(row->toggle()->isChecked());
    EXPECT_TRUE(row->label()->subtitle()->text().startsWith(QStringLiteral("Couldn't change it: ")));
    ASSERT_TRUE(QFile::remove(folder));
    // With the blocking file gone the change succeeds, and the usual subtitle has to replace the
    // error text.
    click(*row->toggle());
    EXPECT_EQ(row->label()->subtitle()->text(), QStringLiteral("So the modules are always available."));
}

TEST_F(SettingsWindowDesktop, TheNotchPageShowsItsTabRowsAndStoresItsSwitches) {
    open(R"({"kuvo.settings.lastPane": "notch"})");
    EXPECT_EQ(controller->window().findChildren<TabOrderRow*>().size(), 5);
    auto* haptic = controller->window().findChild<KuvoToggle*>(QStringLiteral("kuvo.notch.haptic"));
    ASSERT_NE(haptic, nullptr);
    click(*haptic);
    // The choice is stored as a number. A missing key or a JSON false would give the fallback of
    // -1, so 0 proves that the switch wrote a numeric off.
    EXPECT_EQ(stored().value("notch.haptic").toInt(-1), 0);
    auto* tab = controller->window().findChild<KuvoToggle*>(QStringLiteral("kuvo.notch.tab.timer"));
    ASSERT_NE(tab, nullptr);
    click(*tab);
    // The setting lists the tabs that are off, so switching the timer tab off adds its id instead
    // of removing one.
    EXPECT_TRUE(stored().value("notch.disabledTabs").toArray().contains(QStringLiteral("timer")));
}

} // namespace
} // namespace kuvo
