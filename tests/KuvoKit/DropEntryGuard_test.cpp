// A drop reaches the widget under it however the drag's entries and leaves came before it, also when the
// drag left the window and the drop came with no entry in between.

#include "KuvoKit/DropEntryGuard.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Counts drops instead of noting that one came, so a drop delivered twice shows as well as a lost
// one.
class DropCounter : public QWidget {
public:
    using QWidget::QWidget;
    int drops = 0;

protected:
    // Qt passes a drop on only to a widget that accepted the drag's entry.
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        ++drops;
        event->acceptProposedAction();
    }
};

TEST(DropEntryGuardTest, EveryDropReachesTheWidgetUnderItOnce) {
    enum class Step { enter, leave };
    const struct {
        const char* name;
        std::vector<Step> before;
    } cases[] = {
        {"entered", {Step::enter}},
        {"left and not entered again", {Step::enter, Step::leave}},
        {"never entered", {}},
        {"left and entered again", {Step::enter, Step::leave, Step::enter}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        QWidget window;
        window.resize(200, 100);
        auto* target = new DropCounter(&window);
        // Covers the whole window, so the point (50, 50) used below always lies on the target.
        target->setGeometry(0, 0, 200, 100);
        target->setAcceptDrops(true);
        // Showing creates the native window; before that windowHandle() may be null.
        window.show();
        QWindow* const handle = window.windowHandle();
        ASSERT_NE(handle, nullptr);
        // Made before the first event, so that it is there for the whole sequence.
        new DropEntryGuard(*handle);

        QMimeData data;
        data.setText(QStringLiteral("dragged"));
        const QPoint at(50, 50);
        for (const Step step : each.before) {
            if (step == Step::enter) {
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                // Sent to the window, not to the target: finding the widget under the point is
                // part of what is tested.
                QCoreApplication::sendEvent(handle, &enter);
            } else {
                QDragLeaveEvent leave;
                QCoreApplication::sendEvent(handle, &leave);
            }
        }
        // No button is held any more, since letting go of it is what makes the drop.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(handle, &drop);
        EXPECT_EQ(target->drops, 1);
        EXPECT_TRUE(drop.isAccepted());
    }
}

} // namespace
} // namespace kuvo
