// The keyboard-driven pop-up window on the real X server: shown while another program's window is active,
// it takes the keyboard (typed keys reach it) and reports losing it when the user clicks elsewhere.

#include "DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "KuvoKit/KeyablePanel.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

desktop::CommandResult xdotool(const QStringList& arguments) {
    return desktop::run(QStringLiteral("xdotool"), arguments);
}

// The window the window manager calls active, by _NET_ACTIVE_WINDOW.
QString activeWindowTitle() {
    const auto active = xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    return active.ok() ? QString::fromUtf8(active.out).trimmed() : QString();
}

TEST(KeyablePanelDesktopTest, TakesTypedKeysFromTheActiveWindowAndReportsTheClickElsewhere) {
    KUVO_REQUIRE_DESKTOP();
    desktop::OtherClientWindow other(QStringLiteral("keyable-other"), QStringLiteral("+40+40"));
    ASSERT_TRUE(xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                         other.title(), QStringLiteral("windowactivate"), QStringLiteral("--sync")})
                    .ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return activeWindowTitle() == other.title(); }));

    KeyablePanel panel;
    auto* field = new QLineEdit(&panel);
    (new QVBoxLayout(&panel))->addWidget(field);
    panel.setGeometry(500, 300, 480, 200);
    QSignalSpy became(&panel, &KeyablePanel::becameKey);
    QSignalSpy resigned(&panel, &KeyablePanel::resignedKey);
    panel.present();
    ASSERT_TRUE(desktop::waitUntil([&] { return panel.isKey(); })) << "the panel never took the keyboard";
    EXPECT_EQ(became.count(), 1);
    EXPECT_TRUE(panel.isActiveWindow());

    field->setFocus();
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("hello")})
                    .ok());
    EXPECT_TRUE(desktop::waitUntil([&] { return field->text() == QStringLiteral("hello"); }))
        << "typed: " << field->text().toStdString();

    // A click in the other program's window takes the keyboard back.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("60"), QStringLiteral("60"),
                         QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    EXPECT_TRUE(desktop::waitUntil([&] { return resigned.count() == 1; })) << "no loss of the keyboard";
    EXPECT_FALSE(panel.isKey());

    // Hidden and shown again, it is the same window and takes the keyboard again.
    panel.hide();
    const WId window = panel.winId();
    panel.present();
    EXPECT_TRUE(desktop::waitUntil([&] { return panel.isKey(); }));
    EXPECT_EQ(panel.winId(), window);
    EXPECT_EQ(became.count(), 2);
}

} // namespace
} // namespace kuvo
