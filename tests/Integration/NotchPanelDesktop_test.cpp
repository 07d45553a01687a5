// The notch's window on the real X server: where it sits, that it stays above other windows, and that
// clicks in its shadow margin reach the window below.

#include "DesktopSupport.h"
#include "Fakes/FakeClock.h"
#include "Features/Notch/NotchGeometry.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPanel.h"
#include "Features/Notch/NotchView.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XFloatingPanels.h"
#include "Platform/Linux/XReply.h"

#include <QDir>
#include <QRegularExpression>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Puts a real notch panel on the X server and judges it from outside, through xwininfo, the order
// of the root's children and what an xev window prints. SetUp leaves a collapsed, viewable island;
// open() grows it to the expanded frame for the tests that need it. EventTester supplies an
// ordinary window beneath the panel. The server and the window manager act in their own time, so
// changes are polled for with waitUntil instead of being read once.
struct NotchPanelDesktop : ::testing::Test {
    std::shared_ptr<XConnection> x;
    std::unique_ptr<QtDisplays> displays;
    std::unique_ptr<XFloatingPanels> floating;
    FakeClock clock;
    NotchGeometry geometry;
    std::unique_ptr<NotchModel> model;
    // Members are destroyed in reverse order, so the panel goes before the model, clock and
    // floating panels its constructor was given. Keep it declared below them.
    std::unique_ptr<NotchPanel> panel;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        x = std::make_shared<XConnection>();
        displays = std::make_unique<QtDisplays>(x);
        floating = std::make_unique<XFloatingPanels>(x);
        geometry = NotchGeometry::measure(displays->screens().at(0));
        model = std::make_unique<NotchModel>(false, geometry.notchSize, geometry.expandedSize);
        panel = std::make_unique<NotchPanel>(*model, clock, *floating, displays->primaryHeight(),
                                             displays->compositing());
        panel->setFrame(geometry.collapsedFrame);
        panel->orderFront();
        // A fatal failure here makes gtest skip the test body, so the tests can count on a mapped
        // window.
        ASSERT_TRUE(desktop::waitUntil([&] { return info().contains("IsViewable"); }));
    }

    QString info() const {
        return QString::fromUtf8(
            desktop::run(QStringLiteral("xwininfo"),
                         {QStringLiteral("-name"), QString::fromLatin1(NotchPanel::title)})
                .out);
    }
    // Reads the first whole number after "name:", so "Height: 232" gives 232. The match is
    // case-sensitive, which keeps "Width" from matching xwininfo's "Border width". A missing field
    // gives -1, which lets a poll simply try again.
    static int field(const QString& text, const char* name) {
        const auto match =
            QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    void open() {
        model->setBlackVisible(true);
        // The window takes its larger frame before the model expands, because X clips drawing to
        // the window's bounds.
        panel->setFrame(geometry.expandedFrame);
        panel->view().animate(std::nullopt, [&] { model->setExpanded(true); });
        ASSERT_TRUE(desktop::waitUntil([&] { return field(info(), "Height") == 232; }));
    }
    // The root's children, bottom first.
    std::vector<std::uint32_t> stacking() const {
        xcb_connection_t* c = x->get();
        const XReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, x->root()), nullptr));
        // With no reply the list is empty, so the searches in it fail and the polling callers ask
        // again.
        if (!tree) return {};
        const auto* children = xcb_query_tree_children(tree.get());
        // The ids are copied into the vector before the reply that holds them is released.
        return {children, children + xcb_query_tree_children_length(tree.get())};
    }
    // Whether our panel lies above every ancestor of `client` among the root's children.
    bool panelAbove(std::uint32_t client) const {
        xcb_connection_t* c = x->get();
        std::uint32_t top = client;
        // A window manager may put a client inside a frame of its own, and then the client is not
        // a child of the root. With root > frame > client, the first query moves top to the frame,
        // and the second finds the root as parent and stops there.
        for (;;) {
            const XReply<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(c, xcb_query_tree(c, top), nullptr));
            if (!tree || tree->parent == x->root()) break;
            top = tree->parent;
        }
        const auto order = stacking();
        // The panel's own id is looked up without climbing, which works because an
        // override-redirect window is not reparented by the window manager.
        const auto ours = std::ranges::find(order, static_cast<std::uint32_t>(panel->nativeWindow()));
        const auto theirs = std::ranges::find(order, top);
        // A later place in the list means higher on screen. The checks against end() matter: a
        // missing panel would otherwise compare as above everything.
        return ours != order.end() && theirs != order.end() && ours > theirs;
    }
    static void screenshot(const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/notch-pictures");
        QDir().mkpath(folder);
        desktop::run(QStringLiteral("import"),
                     {QStringLiteral("-window"), QStringLiteral("root"), folder + QLatin1Char('/') + name});
    }
};

TEST_F(NotchPanelDesktop, IslandSitsCentredOnTheTopEdgeOutsideTheWindowManager) {
    const QString text = info();
    // The centre is 835.2 + 249.6 / 2 = 960, the middle of a 1920-wide screen; opened, 587.2 +
    // 745.6 / 2 gives 960 again. X windows sit on whole pixels, hence the tolerance of 1.
    EXPECT_NEAR(field(text, "Absolute upper-left X"), 835.2, 1);
    EXPECT_EQ(field(text, "Absolute upper-left Y"), 0);
    EXPECT_NEAR(field(text, "Width"), 249.6, 1);
    EXPECT_EQ(field(text, "Height"), 30);
    EXPECT_TRUE(text.contains(QStringLiteral("Override Redirect State: yes")));
    open();
    const QString opened = info();
    EXPECT_NEAR(field(opened, "Absolute upper-left X"), 587.2, 1);
    EXPECT_NEAR(field(opened, "Width"), 745.6, 1);
    EXPECT_EQ(field(opened, "Height"), 232);
}

TEST_F(NotchPanelDesktop, OurPanelsStackByTheirLevels) {
    // Bypassing the window manager makes the card a direct child of the root, so its id can be
    // found in stacking() as it is. It spans 760 to 1160 across the top edge and so overlaps the
    // island.
    QWidget card(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    card.setGeometry(760, 0, 400, 100);
    card.show();
    const auto cardId = static_cast<std::uint32_t>(card.winId());
    const auto island = static_cast<std::uint32_t>(panel->nativeWindow());
    const auto above = [&](std::uint32_t upper, std::uint32_t lower) {
        const auto order = stacking();
        const auto u = std::ranges::find(order, upper), l = std::ranges::find(order, lower);
        return u != order.end() && l != order.end() && u > l;
    };
    ASSERT_TRUE(desktop::waitUntil([&] { return above(cardId, island); }));
    const std::uint32_t top[] = {XCB_STACK_MODE_ABOVE};
    // This plain X request does not go through the floating panels. It puts the island on top
    // first, so that the card's level has an order to reverse.
    xcb_configure_window(x->get(), island, XCB_CONFIG_WINDOW_STACK_MODE, top);
    x->flush();
    ASSERT_TRUE(desktop::waitUntil([&] { return above(island, cardId); }));

    // A card hanging from the top edge goes over the island; a panel resting lower goes under it.
    floating->setLevel(cardId, FloatingPanels::cardLevel);
    EXPECT_TRUE(desktop::waitUntil([&] { return above(cardId, island); }));
    floating->setLevel(cardId, FloatingPanels::restingLevel - 1);
    EXPECT_TRUE(desktop::waitUntil([&] { return above(island, cardId); }));
    // Released while the card's window still exists; the widget is destroyed at the end of the
    // test.
    floating->release(cardId);
}

// An xev window that lies under the panel and prints the button events it receives.
struct EventTester {
    desktop::ChildProcess process;
    std::uint32_t window = 0;

    bool start() {
        process.setProgram(QStringLiteral("stdbuf"));
        // Writing to a pipe, xev would hold its output back in a block buffer; stdbuf -oL hands it
        // over line by line. The window covers 560 to 1360 across and 0 to 500 down, wider and
        // taller than the open panel.
        process.setArguments({QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"),
                              QStringLiteral("800x500+560+0"), QStringLiteral("-event"),
                              QStringLiteral("button")});
        process.start();
        if (!process.waitForStarted()) return false;
        const auto found = desktop::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--sync"),
                                         QStringLiteral("--name"), QStringLiteral("^Event Tester$")});
        // Takes the first id found. Empty or non-numeric output converts to 0, which start()
        // reports as failure.
        window = found.out.trimmed().split('\n').value(0).toUInt();
        return window != 0;
    }
    // Returns only what has arrived since the last call, so the caller has to collect the pieces.
    QByteArray seen() { return process.readAllStandardOutput(); }
};

TEST_F(NotchPanelDesktop, ARaisedWindowDoesNotCoverIt) {
    EventTester xev;
    ASSERT_TRUE(xev.start());
    EXPECT_TRUE(desktop::waitUntil([&] { return panelAbove(xev.window); }));
    // Two ways up are tried: xdotool raises the window itself, while wmctrl asks the window
    // manager to activate it.
    desktop::run(QStringLiteral("xdotool"), {QStringLiteral("windowraise"), QString::number(xev.window)});
    desktop::run(QStringLiteral("wmctrl"),
                 {QStringLiteral("-i"), QStringLiteral("-a"), QString::number(xev.window)});
    EXPECT_TRUE(desktop::waitUntil([&] { return panelAbove(xev.window); }));
    screenshot(QStringLiteral("island-over-window.png"));
}

TEST_F(NotchPanelDesktop, AClickInTheShadowMarginReachesTheWindowBelow) {
    EventTester xev;
    ASSERT_TRUE(xev.start());
    open();
    ASSERT_TRUE(desktop::waitUntil([&] { return panelAbove(xev.window); }));
    screenshot(QStringLiteral("open-over-window.png"));
    QByteArray events;
    const auto clickAt = [&](int x, int y) {
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                      QStringLiteral("click"), QStringLiteral("1")});
    };
    // Inside the body the panel takes the click; below the body, in the shadow, it goes through. The
    // second click's release reaches the window after anything the first could have sent it.
    clickAt(960, 100);
    // At 220 the point is still inside the panel's 232-high window, so the click can only arrive
    // below if the panel lets input through there.
    clickAt(960, 220);
    ASSERT_TRUE(desktop::waitUntil([&] { return (events += xev.seen()).contains("ButtonRelease"); }))
        << "the click in the shadow never reached the window";
    // Two clicks were made, so exactly one press means that the other stayed with the panel.
    EXPECT_EQ(events.count("ButtonPress"), 1) << events.toStdString();
    EXPECT_TRUE(events.contains("root:(960,220)")) << events.toStdString();
    EXPECT_FALSE(events.contains("root:(960,100)")) << "the body let a click through";
}

} // namespace
} // namespace kuvo
