// The keyboard-driven pop-up window on the real X server: shown while another program's window is active,
// it takes the keyboard (typed keys reach it) and reports losing it when the user clicks elsewhere; it
// stays above a pop-up mapped later, and without a compositor its clear corners show what lies below.

#include "DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "KuvoKit/KeyablePanel.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XFloatingPanels.h"
#include "Platform/Linux/XReply.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>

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

// What the pop-ups host: an opaque rounded body over the whole panel.
class RoundedBody : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath body;
        body.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 20, 20);
        painter.fillPath(body, QColor(246, 246, 248));
    }
};

// The root's children, bottom first.
std::vector<xcb_window_t> rootStacking(XConnection& x) {
    xcb_connection_t* c = x.get();
    const XReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
    if (!tree) return {};
    const auto* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

TEST(KeyablePanelDesktopTest, StaysAboveAPopUpMappedLaterAndShowsNoCornersWithoutACompositor) {
    KUVO_REQUIRE_DESKTOP();
    const auto x = std::make_shared<XConnection>();
    QtDisplays displays(x);
    ASSERT_FALSE(displays.compositing()) << "the scripted desktop runs no compositor";
    XFloatingPanels floating(x);
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0, 500, 300, 480, 200).toImage();

    KeyablePanel panel(floating, displays);
    panel.setCornerRadius(20);
    auto* body = new RoundedBody(&panel);
    (new QVBoxLayout(&panel))->setContentsMargins(0, 0, 0, 0);
    panel.layout()->addWidget(body);
    panel.setGeometry(500, 300, 480, 200);
    panel.present();
    ASSERT_TRUE(desktop::waitUntil([&] { return panel.isKey(); }));
    const auto ours = static_cast<xcb_window_t>(panel.windowHandle()->winId());

    // A pop-up mapped later over the same place, as another program's menu would be.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    cover.setGeometry(520, 320, 200, 100);
    cover.show();
    const auto coverWindow = static_cast<xcb_window_t>(cover.windowHandle()->winId());
    const auto above = [&] {
        const auto order = rootStacking(*x);
        const auto panelAt = std::ranges::find(order, ours);
        const auto coverAt = std::ranges::find(order, coverWindow);
        return panelAt != order.end() && coverAt != order.end() && panelAt > coverAt;
    };
    EXPECT_TRUE(desktop::waitUntil(above)) << "covered by a pop-up mapped later";

    // Its corners show the desktop below, not black; its middle is the body.
    cover.hide();
    QImage shown;
    EXPECT_TRUE(desktop::waitUntil([&] {
        shown = QGuiApplication::primaryScreen()->grabWindow(0, 500, 300, 480, 200).toImage();
        return shown.pixelColor(240, 100) == QColor(246, 246, 248) && shown.pixel(0, 0) == before.pixel(0, 0);
    })) << "corner "
        << qPrintable(shown.pixelColor(0, 0).name()) << " over "
        << qPrintable(before.pixelColor(0, 0).name());
    for (const QPoint corner : {QPoint(479, 0), QPoint(0, 199), QPoint(479, 199), QPoint(2, 2)})
        EXPECT_EQ(shown.pixel(corner), before.pixel(corner)) << corner.x() << "," << corner.y();
}

} // namespace
} // namespace kuvo
