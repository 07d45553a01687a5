/*
 * Drives the settings window through its controller and checks what it shows, remembers and draws,
 * then covers window placement and the snapshot helpers. Showing the controller builds a
 * SettingsView for the navigation's page, and closing the window destroys that view, so the tests
 * open and close it to get a fresh one. Looks are compared pixel by pixel on grabbed or rendered
 * images. The look is applied to the whole application, so the tests that change it finish on the
 * light one. The placement and snapshot tests need no fixture.
 */
#include "App/FeatureManager.h"
#include "App/SettingsWindowController.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/TestPlatform.h"
#include "KuvoKit/KuvoAppearance.h"
#include "Support/ClosableWindow.h"
#include "Support/PermissionsMonitor.h"
#include "UI/SettingsView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The controller comes last because it is built from all the members above it, and it is therefore
// destroyed first, while they still exist.
struct WindowFixture : ::testing::Test {
    TestPlatform test;
    FeatureManager manager{test.context};
    SettingsNavigation navigation{&test.defaults};
    PermissionsMonitor permissions{*test.platform.permissions, *test.platform.scheduler};
    SettingsWindowController controller{{manager.all(), test.defaults, navigation}, &permissions};

    // Set before the first show(), so the window goes through its normal events without appearing
    // on the screen.
    void SetUp() override { controller.window().setAttribute(Qt::WA_DontShowOnScreen); }
};

TEST_F(WindowFixture, OpensOnTheRememberedPageAndRebuildsAfterClosing) {
    navigation.setPage(SettingsPage::sound);
    controller.show();
    ASSERT_NE(controller.content(), nullptr);
    EXPECT_EQ(controller.window().size(), QSize(880, 620));
    // The page's enum number is used as the sidebar row, so the enum and the sidebar have to keep
    // the same order.
    EXPECT_EQ(controller.content()->sidebar()->currentRow(), static_cast<int>(SettingsPage::sound));
    EXPECT_TRUE(permissions.isWatching());

    // QPointer turns null when the view is deleted, which lets the test tell a reused view from a
    // rebuilt one.
    const QPointer<SettingsView> first = controller.content();
    const QPoint position = controller.window().pos();
    // Asking for a page while the window is open must switch the page in the same view and leave
    // the window where it is.
    controller.show(SettingsPage::about);
    EXPECT_EQ(controller.content(), first.data());
    EXPECT_EQ(controller.window().pos(), position);
    EXPECT_EQ(test.defaults.string("kuvo.settings.lastPane"), QStringLiteral("about"));

    controller.window().close();
    // No events are processed after close(), so the view has to be gone by the time it returns; a
    // deferred deletion would fail here.
    EXPECT_TRUE(first.isNull());
    EXPECT_FALSE(permissions.isWatching());
    controller.show();
    EXPECT_NE(controller.content(), nullptr);
    EXPECT_EQ(controller.content()->sidebar()->currentRow(), static_cast<int>(SettingsPage::about));
}

TEST_F(WindowFixture, SidebarListsElevenPagesAndSelectingStoresAtOnce) {
    controller.show();
    QListWidget* sidebar = controller.content()->sidebar();
    ASSERT_EQ(sidebar->count(), 11);
    EXPECT_EQ(sidebar->item(9)->text(), QStringLiteral("Command bar"));
    sidebar->setCurrentRow(static_cast<int>(SettingsPage::clipboard));
    EXPECT_EQ(navigation.page(), SettingsPage::clipboard);
    EXPECT_EQ(test.defaults.string("kuvo.settings.lastPane"), QStringLiteral("clipboard"));
    // Row -1 means that nothing is selected. It matches no page, so the current page has to stay.
    sidebar->setCurrentRow(-1);
    EXPECT_EQ(navigation.page(), SettingsPage::clipboard);
    controller.window().close();
}

// How many pixels two pictures of the same size do not share, and where the differences lie.
std::pair<int, QRect> difference(const QImage& a, const QImage& b) {
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // The rectangle grows to enclose every difference: pixels at (3, 5) and (7, 2)
                // give x 3, y 2, 5 wide and 4 high. The second image is read at the first one's
                // coordinates, so callers check the sizes first.
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    return {count, where};
}

// Handling a change can post further layout and paint work, so the event loop gets several turns
// before the picture is taken.
QImage settled(QWidget& window) {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return window.grab().toImage();
}

// Switching the look while the window is open leaves it exactly as a window opened in that look: every
// widget already shown (sidebar titles, scroll bars, rows, buttons) takes the new colours.
TEST_F(WindowFixture, ALiveSwitchOfTheLookMatchesAFreshWindow) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/settings-window");
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const SettingsPage page : {SettingsPage::home, SettingsPage::keepAwake, SettingsPage::about}) {
        for (const bool toDark : {true, false}) {
            const QString name = SettingsPages::rawValue(page) + (toDark ? "-live-dark" : "-live-light");
            SCOPED_TRACE(name.toStdString());
            // Starts in the opposite look, so the switch further down is a real change in both
            // directions.
            KuvoAppearances::apply(toDark ? KuvoAppearance::light : KuvoAppearance::dark);
            navigation.setPage(page);
            controller.show();
            // The picture is dropped; the call is there so that the widgets have been laid out and
            // painted in the old look before the switch.
            settled(controller.window());
            KuvoAppearances::apply(toDark ? KuvoAppearance::dark : KuvoAppearance::light);
            const QImage live = settled(controller.window());
            live.save(folder + "/" + name + ".png");
            // Closing destroys the view, so this show() builds one that has only known the new
            // look.
            controller.window().close();
            controller.show();
            const QImage fresh = settled(controller.window());
            ASSERT_EQ(live.size(), fresh.size());
            const auto [count, where] = difference(live, fresh);
            // The second picture is written only on a mismatch, next to the live one, so that the
            // two can be compared by eye.
            if (count > 0) fresh.save(folder + "/" + name + "-fresh.png");
            EXPECT_EQ(count, 0) << "pixels differ within " << where.x() << "," << where.y() << " "
                                << where.width() << "×" << where.height();
            controller.window().close();
        }
    }
}

// Over a compositing manager the window has an alpha channel: the sidebar and the page's background are
// the look's tint, see-through, and more so in the light look; without one both are the flat fill.
TEST_F(WindowFixture, TheBackgroundIsATranslucentTintOnlyWhereAsked) {
    navigation.setPage(SettingsPage::about);
    const auto alphaAt = [&](bool translucent, bool dark) {
        KuvoAppearances::apply(dark ? KuvoAppearance::dark : KuvoAppearance::light);
        controller.setTranslucent(translucent);
        controller.show();
        QCoreApplication::processEvents();
        SettingsView& view = *controller.content();
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Starting from fully transparent, the alpha read
        // below comes from the view's own painting alone.
        image.fill(Qt::transparent);
        view.render(&image);
        controller.window().close();
        // The sidebar's foot, below every row, and the page's lowest corner.
        return std::pair{image.pixelColor(SettingsView::sidebarWidth / 2, image.height() - 4).alpha(),
                         image.pixelColor(image.width() - 4, image.height() - 4).alpha()};
    };
    const auto [darkSidebar, darkPage] = alphaAt(true, true);
    const auto [lightSidebar, lightPage] = alphaAt(true, false);
    // The window outlives its content, so the attribute can still be read after the helper has
    // closed it.
    EXPECT_TRUE(controller.window().testAttribute(Qt::WA_TranslucentBackground));
    // Out of 255, 219 is about 86 percent opaque and 199 about 78, so the light look lets more
    // through. The margin of 2 allows for rounding.
    EXPECT_NEAR(darkSidebar, 219, 2);
    EXPECT_NEAR(darkPage, 219, 2);
    EXPECT_NEAR(lightSidebar, 199, 2);
    EXPECT_NEAR(lightPage, 199, 2);
    EXPECT_EQ(alphaAt(false, true).second, 255);
    EXPECT_FALSE(controller.window().testAttribute(Qt::WA_TranslucentBackground));
    KuvoAppearances::apply(KuvoAppearance::light);
}

TEST_F(WindowFixture, SidebarNeitherScrollsSidewaysNorTintsTheSelectedTile) {
    navigation.setPage(SettingsPage::switcher); // the longest title
    controller.show();
    QListWidget* sidebar = controller.content()->sidebar();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sidebar->horizontalScrollBar()->isVisible());
    for (int row = 0; row < sidebar->count(); ++row) {
        EXPECT_LE(sidebar->visualItemRect(sidebar->item(row)).right(), sidebar->viewport()->width())
            << sidebar->item(row)->text().toStdString();
        // Qt can tint an icon when its row is selected. Equal pictures in both modes show that the
        // tile keeps its own colours.
        const QIcon icon = sidebar->item(row)->icon();
        EXPECT_EQ(icon.pixmap(QSize(24, 24), QIcon::Selected).toImage(),
                  icon.pixmap(QSize(24, 24), QIcon::Normal).toImage())
            << sidebar->item(row)->text().toStdString();
    }
    controller.window().close();
}

// The introduction hangs always on top from the screen's top edge: a window opening under it opens below.
TEST(SettingsWindowPlacement, OpensCentredOrBelowWhatCoversItsTop) {
    // With 880 by 620 on a 1920 by 1080 screen, centring gives (1920 - 880) / 2 = 520 and (1080 -
    // 620) / 2 = 230. The introduction reaches down to 245, so the window moves to 245 + 8 + 30 =
    // 283. On the 768 high screen that would end at 903, so it stops at 768 - 620 = 148.
    const QSize size(SettingsWindowController::width, SettingsWindowController::height);
    const QRect screen(0, 0, 1920, 1080);
    const QRect welcome(770, 0, 380, 245);
    struct Case {
        const char* what;
        QRect available;
        std::optional<QRect> covered;
        QPoint topLeft;
    };
    for (const Case& c : {
             Case{"nothing covers it: centred", screen, std::nullopt, {520, 230}},
             Case{"the introduction over its top edge: below it", screen, welcome, {520, 245 + 8 + 30}},
             Case{"a window elsewhere: centred", screen, QRect(0, 900, 300, 100), {520, 230}},
             Case{"no room below: as low as the screen lets it",
                  QRect(0, 0, 1366, 768),
                  welcome,
                  {243, 768 - 620}},
             Case{
                 "a second screen's area", QRect(1920, 0, 1920, 1080), QRect(2690, 0, 380, 245), {2440, 283}},
         }) {
        const QRect frame = SettingsWindowController::placement(size, c.available, c.covered, 30);
        EXPECT_EQ(frame.topLeft(), c.topLeft) << c.what;
        EXPECT_EQ(frame.size(), size) << c.what;
    }
}

TEST(Snapshots, RequestParsingFollowsTheCommandLine) {
    using R = Snapshots::Run;
    const auto request = [](QStringList arguments) { return Snapshots::request(arguments); };
    EXPECT_FALSE(request({"app"}));
    // A flag with no folder after it requests nothing.
    EXPECT_FALSE(request({"app", "--settings-snapshots"}));
    // The settings flag lacks its folder here, so the notch run is chosen; once both have one, the
    // settings run wins.
    auto r = request({"app", "--snapshots", "n", "--settings-snapshots"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->run, R::notch);
    EXPECT_EQ(r->folder, QStringLiteral("n"));
    r = request({"app", "--snapshots", "n", "--settings-snapshots", "s"});
    EXPECT_EQ(r->run, R::settings);
    EXPECT_EQ(r->folder, QStringLiteral("s"));
    // Whatever follows the flag is taken as the folder, even when it looks like another option.
    r = request({"app", "--snapshots", "--debug-notch"});
    EXPECT_EQ(r->folder, QStringLiteral("--debug-notch"));
}

TEST(Snapshots, JobsAreLightPagesThenTheDarkSet) {
    QStringList names;
    for (const auto& job : Snapshots::settingsJobs())
        names << job.fileName();
    // Thirteen light pictures, two for the welcome and one for each of the eleven pages, plus the
    // four dark ones.
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names.mid(0, 3),
              QStringList({"settings-welcome-intro-claro.png", "settings-welcome-permissoes-claro.png",
                           "settings-home-claro.png"}));
    EXPECT_EQ(names.filter("-escuro").size(), 4);
    EXPECT_EQ(names.mid(names.size() - 4),
              QStringList({"settings-welcome-intro-escuro.png", "settings-home-escuro.png",
                           "settings-notch-escuro.png", "settings-about-escuro.png"}));
    // File names use the page's raw value in lower case, so "commandBar" becomes "commandbar".
    EXPECT_TRUE(names.contains("settings-commandbar-claro.png"));
}

TEST(Snapshots, SaveWritesAtomicallyAndReportsEvenWhenTheWriteFails) {
    QTemporaryDir folder;
    QWidget view;
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(30, 20);
    std::FILE* out = std::tmpfile();
    const QString path = folder.filePath("settings-x-claro.png");
    EXPECT_EQ(Snapshots::save(view, path, out), QSize(30, 20));
    EXPECT_TRUE(QFile::exists(path));
    // The picture must be the only file in the folder: a temporary file left over from the write
    // would be listed too.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({"settings-x-claro.png"}));
    // This folder doesn't exist, so nothing can be written, yet the size is still returned and the
    // line still printed.
    EXPECT_TRUE(Snapshots::save(view, folder.filePath("missing/sub/y.png"), out));
    // The same stream was just written to, so it has to be repositioned before it can be read from
    // the start.
    std::rewind(out);
    char buffer[256] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof buffer - 1, out);
    std::fclose(out);
    EXPECT_EQ(QString::fromUtf8(buffer, static_cast<int>(read)),
              QStringLiteral("📸 settings-x-claro.png 30×20\n📸 y.png 30×20\n"));
}

} // namespace
} // namespace kuvo
