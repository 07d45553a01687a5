// The helpers the end-to-end tests rely on, checked against the real tray of the virtual desktop: a tray
// icon of this very process must be found inside tint2, and an ordinary window of it must not.

#include "Integration/DesktopSupport.h"

#include <QIcon>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <unistd.h>

namespace kuvo {
namespace {

TEST(DesktopHarness, FindsThisProcessTrayIconInsideTheTray) {
    KUVO_REQUIRE_DESKTOP();
    ASSERT_TRUE(desktop::trayOwner().has_value());
    ASSERT_TRUE(desktop::findWindowByClass(QStringLiteral("tint2")).has_value());

    QWidget window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(desktop::waitUntil([&] { return window.isVisible() && window.windowHandle()->isExposed(); }));
    EXPECT_FALSE(desktop::isEmbeddedIn(getpid()));

    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::darkCyan);
    QSystemTrayIcon icon{QIcon(pixmap)};
    ASSERT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    icon.show();
    EXPECT_TRUE(desktop::waitUntil([] { return desktop::isEmbeddedIn(getpid()); }, std::chrono::seconds(10)));

    icon.hide();
    EXPECT_TRUE(
        desktop::waitUntil([] { return !desktop::isEmbeddedIn(getpid()); }, std::chrono::seconds(10)));
}

} // namespace
} // namespace kuvo
