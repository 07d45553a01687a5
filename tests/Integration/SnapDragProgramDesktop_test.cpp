// Drag-to-edge snapping in the real program, dragged as a person does: the button goes down on another
// program's title bar, the pointer reaches the edge in a few large moves and is held there until the
// footprint shows, then the button goes up, and the window lands in the zone. xdotool moves the pointer by
// warping it, which brings no raw motion, while the program's notch follows raw motion. With KUVO_PICTURES
// set to a folder, a picture of each footprint is left there.

#include "Features/Windows/SnapZone.h"
#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Integration/SnappingSupport.h"
#include "Platform/Geometry.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

const QString footprintTitle = QStringLiteral("Kuvo Control snap footprint");

bool snapXdotool(const QStringList& arguments) {
    return desktop::xdotool(arguments).ok();
}

class SnapDragProgramDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(root.isValid());
        environment = desktop::isolatedEnvironment(root.path());
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(waitUntil([&] { return desktop::isEmbeddedIn(app->pid()); }, 30s)) << "not started";
        other = std::make_unique<desktop::OtherClientWindow>(QStringLiteral("kuvo dragged by hand"));
        ASSERT_TRUE(waitUntil([&] { return other->idIn(windows).has_value(); }, 10s));
        id = *other->idIn(windows);
        height = displays.primaryHeight();
    }

    // The window, active, with its frame at `frame` (bottom-left coordinates).
    ::testing::AssertionResult placeAt(const QRectF& frame) {
        windows.setFrame(id, frame);
        windows.activate(id);
        if (waitUntil([&] { return windows.window(id)->frame == frame && windows.activeWindow() == id; },
                      10s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the window did not reach its start";
    }
    // The middle of the title bar, in X pixels.
    QPoint titleBar() {
        const QRectF outer = flipRect(windows.window(id)->frame, height);
        return {int(outer.center().x()), int(outer.y()) + 8};
    }
    std::optional<std::uint32_t> footprint() const {
        return desktop::shownPopupTitled(app->pid(), footprintTitle);
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    std::unique_ptr<desktop::AppProcess> app;
    std::shared_ptr<XConnection> x = std::make_shared<XConnection>();
    QtDisplays displays{x};
    EwmhWindows windows{x};
    std::unique_ptr<desktop::OtherClientWindow> other;
    WindowId id = 0;
    double height = 0;
};

TEST_F(SnapDragProgramDesktop, ATitleBarDraggedByHandToAnEdgeAndHeldLandsInItsZone) {
    const QRectF area = displays.screens().front().visibleFrame;
    struct Case {
        const char* name;
        QPoint edge; // X pixels
        SnapZone zone;
    };
    for (const Case& c : {Case{"the left edge", {0, 540}, SnapZone::leftHalf},
                          Case{"the top edge", {960, 0}, SnapZone::maximize}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(placeAt({700, 400, 500, 300}));
        const QPoint from = titleBar();
        // Three large moves a tenth of a second apart, the last onto the edge.
        QStringList drag{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int step = 1; step <= 3; ++step) {
            const QPoint at = from + (c.edge - from) * step / 3;
            drag << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                 << QString::number(at.x()) << QString::number(at.y());
        }
        ASSERT_TRUE(snapXdotool(drag));
        // Held there until the footprint shows, as a person waits for it.
        EXPECT_TRUE(waitUntil([&] { return footprint().has_value(); }, 5s)) << "no footprint";
        if (const QString folder = qEnvironmentVariable("KUVO_PICTURES"); !folder.isEmpty())
            desktop::run(QStringLiteral("import"),
                         {QStringLiteral("-window"), QStringLiteral("root"),
                          QStringLiteral("%1/snap-by-hand-%2.png").arg(folder).arg(int(c.zone))});
        ASSERT_TRUE(snapXdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
        const QRectF zone = SnapZones::rect(c.zone, area);
        EXPECT_TRUE(waitUntil([&] { return desktop::serverFrame(id, height) == zone; }, 10s))
            << "the window was left at " << desktop::serverFrame(id, height).x() << ","
            << desktop::serverFrame(id, height).y();
        EXPECT_TRUE(waitUntil([&] { return !footprint(); }, 5s));
    }
}

} // namespace
} // namespace kuvo
