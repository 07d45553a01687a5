// A toast on the desktop's real screen: a mapped window at the bottom centre, gone after its duration.

#include "DesktopSupport.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "Platform/Linux/QtDisplays.h"
#include "Support/Defaults.h"
#include "Support/Toast.h"
#include "Support/ToastView.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Asks the X server instead of Qt, whose own visible flag can be set before the window is really
// mapped.
bool mapped(const QWidget& window) {
    const auto result =
        desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window.winId())});
    return result.ok() && result.out.contains("IsViewable");
}

TEST(ToastDesktopTest, AppearsAtTheBottomCentreAndLeavesAfterItsDuration) {
    KUVO_REQUIRE_DESKTOP();
    FakeClock clock;
    FakeScheduler scheduler(&clock);
    QtDisplays displays;
    Defaults defaults;
    Toast toast(scheduler, clock, displays, defaults);

    toast.present(QStringLiteral("First"), QStringLiteral("doc.on.doc"), 2.0, std::nullopt);
    scheduler.advance(500ms);
    // Presented at 500 ms for 2 s, this toast lasts until 2500 ms, while the first would have
    // ended at 2000 ms.
    toast.present(QStringLiteral("Copied"), QStringLiteral("doc.on.doc"), 2.0, std::nullopt);
    QWidget& panel = *toast.panel();
    ASSERT_TRUE(desktop::waitUntil([&] { return mapped(panel); }));
    EXPECT_EQ(toast.view()->text(), QStringLiteral("Copied"));

    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = panel.geometry();
    EXPECT_NEAR(frame.center().x(), available.center().x(), 1);
    // QRect::bottom() is the last row inside the rectangle, so 1 is added on both sides to compare
    // the true edges.
    EXPECT_NEAR(frame.bottom() + 1, available.bottom() + 1 - Toast::bottomMargin, 1);

    // The first toast's time passes; the newer one stays for its own.
    scheduler.advance(1900ms);
    EXPECT_TRUE(mapped(panel));
    // The last 100 ms reach 2500 ms, and the fade has to run out too before the window is
    // unmapped.
    scheduler.advance(100ms + Toast::fadeDuration);
    EXPECT_TRUE(desktop::waitUntil([&] { return !mapped(panel); }));
}

} // namespace
} // namespace kuvo
