#include "Integration/FixtureDrag.h"

#include <QPoint>

namespace kuvo::desktop {

::testing::AssertionResult dragFixtureToIsland(ChildProcess& source, XTestPointer& pointer,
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
    for (const QPoint step : {QPoint(400, 450), QPoint(600, 300), QPoint(900, 100), QPoint(960, 40)})
        if (!pointer.moveTo(step.x(), step.y()))
            return ::testing::AssertionFailure() << "XTest refused a move of the drag";
    return ::testing::AssertionSuccess();
}

} // namespace kuvo::desktop
