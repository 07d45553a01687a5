#include "Integration/FixtureDrag.h"

#include <QPoint>

namespace kuvo::desktop {

namespace {

// Starts the source and presses on it, lingering until the drag has begun.
::testing::AssertionResult beginFixtureDrag(ChildProcess& source, XTestPointer& pointer,
                                            const QString& item) {
    source.start(QStringLiteral(KUVO_BINARY_DIR "/tests/drag_source_fixture"),
                 {item, QStringLiteral("--geometry"), QStringLiteral("300x200+200+400")});
    if (!source.waitForStarted()) return ::testing::AssertionFailure() << "the drag source did not start";
    const auto found =
        run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
             QStringLiteral("--name"), QStringLiteral("^kuvo drag source$")});
    if (!found.ok())
        return ::testing::AssertionFailure() << "no drag source window: " << found.err.toStdString();

    const xcb_window_t before = pointer.dragOwner();
    if (!pointer.moveTo(350, 500) || !pointer.press())
        return ::testing::AssertionFailure() << "XTest refused the press on the source";
    // A hand lingers while the drag begins; the program learns where the press went only as it reads it.
    int wiggle = 0;
    if (!waitUntil([&] {
            pointer.moveTo(350 + (++wiggle % 2), 500);
            return pointer.dragOwner() != before;
        }))
        return ::testing::AssertionFailure() << "the source did not start a drag";
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult dragFixtureToIsland(ChildProcess& source, XTestPointer& pointer,
                                               const QString& item) {
    if (auto begun = beginFixtureDrag(source, pointer, item); !begun) return begun;
    for (const QPoint step : {QPoint(400, 450), QPoint(600, 300), QPoint(900, 100), QPoint(960, 40)})
        if (!pointer.moveTo(step.x(), step.y()))
            return ::testing::AssertionFailure() << "XTest refused a move of the drag";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult carryFixtureTo(ChildProcess& source, XTestPointer& pointer, const QString& item,
                                          QPoint to, const std::function<bool(QPoint)>& moveTo) {
    if (auto begun = beginFixtureDrag(source, pointer, item); !begun) return begun;
    const QPoint from(351, 500);
    constexpr int steps = 60;
    for (int i = 1; i <= steps; ++i)
        if (!moveTo(from + (to - from) * i / steps))
            return ::testing::AssertionFailure() << "a move of the drag was refused";
    return ::testing::AssertionSuccess();
}

bool dropOnceTaken(ChildProcess& source, XTestPointer& pointer, QPoint at) {
    using namespace std::chrono_literals;
    QByteArray said;
    const auto taken = [&] {
        source.waitForReadyRead(0);
        said += source.readAllStandardOutput();
        return said.endsWith("status 1\n");
    };
    // The source sends no new position while it awaits the answer to its last, so the first answer after
    // a move may be to a position before it; the second one is to a position at `at`.
    int answers = 0;
    for (int nudge = 0; nudge < 20; ++nudge) {
        taken();
        said.clear();
        if (!pointer.moveTo(at.x() + nudge % 2, at.y())) return false;
        answers = waitUntil(taken, 1s) ? answers + 1 : 0;
        if (answers < 2) continue;
        // The target reads the dragged data from the source as it takes the drop.
        return pointer.release() && waitUntil([&] {
                   taken();
                   return said.contains("finished");
               });
    }
    return false;
}

} // namespace kuvo::desktop
