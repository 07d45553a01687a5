// Which windows the switcher and the layout capture see, and in what order.

#include "Fakes/FakeApplications.h"
#include "Fakes/FakeWindows.h"
#include "Features/WindowSwitcher/WindowEnumerator.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The enumerator is told which process is its own, so the tests can use a made-up number and need
// not depend on the pid of the running test.
constexpr std::int64_t ownPid = 500;

// The application id is the name in lower case, which is how Viewer finds the installed entry
// viewer further down. Fields not set here keep their defaults, and these describe a window that
// gets listed; each test changes just the field it is about.
WindowInfo windowOf(WindowId id, std::int64_t pid, const QString& app,
                    const QString& title = QStringLiteral("w")) {
    WindowInfo info;
    info.id = id;
    info.pid = pid;
    info.applicationId = app.toLower();
    info.applicationName = app;
    info.title = title;
    return info;
}

// Reduces a result to its ids, so one comparison covers which windows were kept and in what order.
std::vector<WindowId> ids(const std::vector<SwitcherWindow>& list) {
    std::vector<WindowId> result;
    for (const SwitcherWindow& each : list)
        result.push_back(each.id);
    return result;
}

// The stack runs from bottom to top and the result from top to bottom, so window 5, pushed last,
// comes before 1. The four pushes between them or after them are each dropped for a different
// reason: a dialog, a window kept off task lists, our own process and a repeated id.
TEST(WindowEnumeratorTest, KeepsTheStandardWindowsOfRegularApplicationsOtherThanOurs) {
    FakeWindows windows;
    windows.stack.push_back(windowOf(1, 10, "Editor"));
    WindowInfo dialog = windowOf(2, 10, "Editor");
    dialog.standard = false;
    windows.stack.push_back(dialog);
    WindowInfo panel = windowOf(3, 11, "Panel"); // its only window stays out of task lists
    panel.skipTaskbar = true;
    windows.stack.push_back(panel);
    windows.stack.push_back(windowOf(4, ownPid, "Kuvo Control"));
    WindowInfo same = windowOf(5, 12, "Viewer");
    windows.stack.push_back(same);
    windows.stack.push_back(same); // reported twice

    EXPECT_EQ(ids(WindowEnumerator::windows(windows, true, ownPid)), (std::vector<WindowId>{5, 1}));
}

TEST(WindowEnumeratorTest, OrdersOnScreenFrontToBackThenOthersByNameThenMinimised) {
    FakeWindows windows;
    WindowInfo hiddenApp = windowOf(1, 10, "zebra");
    hiddenApp.onCurrentDesktop = false;
    WindowInfo minimized = windowOf(2, 11, "Alpha");
    minimized.minimized = true;
    WindowInfo elsewhere = windowOf(3, 12, "Beta");
    elsewhere.onCurrentDesktop = false;
    windows.stack = {hiddenApp,
                     minimized,
                     elsewhere,
                     windowOf(4, 13, "Mail"),
                     windowOf(5, 13, "Mail"),
                     windowOf(6, 14, "atlas")};
    // The last in the stack is window 6, atlas. It is topmost and would come first if its desktop
    // did not count.
    windows.stack.back().onCurrentDesktop = false;

    // Windows 5 and 4 are on screen, the upper one first. Comparing names by character code would
    // put Beta before atlas, as capitals sort first. Alpha would lead by name but is minimised and
    // so goes last.
    const auto all = WindowEnumerator::windows(windows, true, ownPid);
    // On screen top first; then off screen by name ignoring case (atlas, Beta, zebra); then minimised.
    EXPECT_EQ(ids(all), (std::vector<WindowId>{5, 4, 6, 3, 1, 2}));
    EXPECT_TRUE(all.back().isMinimized);
    EXPECT_EQ(ids(WindowEnumerator::windows(windows, false, ownPid)), (std::vector<WindowId>{5, 4, 6, 3, 1}));
}

TEST(WindowEnumeratorTest, FillsMissingTitlesNamesAndIconsFromTheApplication) {
    FakeWindows windows;
    // The result turns the stack round, so all[0] is window 3, all[1] is window 2 and all[2] is
    // window 1.
    windows.stack = {windowOf(1, 10, "Editor", ""), windowOf(2, 10, "Editor", "Notes"),
                     windowOf(3, 11, "", "")};
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    windows.iconOf[1] = icon; // one window answers for its application

    // A missing title falls back to the application's name, and a missing name to App; window 3
    // has neither, so it shows App for both. Windows 1 and 2 share pid 10, so the icon known for 1
    // serves 2 as well, while window 3 belongs to another process and gets none.
    const auto all = WindowEnumerator::windows(windows, true, ownPid);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].title, "App"); // no name, no title
    EXPECT_EQ(all[0].appName, "App");
    EXPECT_EQ(all[1].title, "Notes");
    EXPECT_EQ(all[2].title, "Editor");
    EXPECT_TRUE(all[0].icon.isNull());
    EXPECT_EQ(all[1].icon, icon);
    EXPECT_EQ(all[2].icon, icon);
}

// Icons come from two sources in order: the window's own image, then the installed entry, of which
// the enumerator hands over just the icon's path. themeIcon() turns that path into an image later,
// which keeps listing the windows free of file reading.
TEST(WindowEnumeratorTest, AWindowWithoutAnIconTakesItsInstalledApplicationsIcon) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("viewer.png"));
    QImage picture(128, 128, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(path));
    FakeApplications applications;
    applications.entries = {
        {QStringLiteral("viewer"), QStringLiteral("Viewer"), path, QStringLiteral("/v.desktop")}};
    FakeWindows windows;
    WindowInfo installed = windowOf(1, 10, "Viewer");
    installed.knownApplication = true;
    WindowInfo unknown = windowOf(2, 11, "Stranger");
    WindowInfo own = windowOf(3, 12, "Viewer");
    own.knownApplication = true;
    // Bottom to top, so the results come as own, unknown, installed. The first and the last share
    // an application id but not a pid, and the icon of window 3 is not lent to window 1: sharing
    // does not cross processes.
    windows.stack = {installed, unknown, own};
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    windows.iconOf[3] = icon;

    const auto all = WindowEnumerator::windows(windows, true, ownPid, &applications);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[2].icon.isNull()) << "the entry's icon is loaded once the list is on screen";
    EXPECT_EQ(all[2].iconName, path);
    EXPECT_EQ(WindowEnumerator::themeIcon(all[2].iconName).size(), QSize(64, 64))
        << "the entry's icon file, made small";
    EXPECT_TRUE(all[1].icon.isNull()) << "no entry, no icon: the cell draws the window symbol";
    EXPECT_TRUE(all[1].iconName.isEmpty());
    EXPECT_EQ(all[0].icon, icon) << "the window's own icon comes first";
    EXPECT_TRUE(all[0].iconName.isEmpty());
    // A path that leads nowhere gives a null image, so the caller can keep its placeholder without
    // a separate error to handle.
    EXPECT_TRUE(WindowEnumerator::themeIcon(QStringLiteral("/no/such/icon.png")).isNull());
}

} // namespace
} // namespace kuvo
