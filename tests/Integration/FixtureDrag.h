#pragma once

#include "Integration/DesktopSupport.h"
#include "Integration/XTestPointer.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <gtest/gtest.h>

namespace kuvo::desktop {

// Starts the drag source fixture on `item` (its window at 200,400, 300×200, drags the item on every press)
// in `source`, presses on it with `pointer`, lingering as a hand does until the drag has begun, and carries
// the drag up to the island's edge in steps. The button stays down; `source` must outlive the drag.
::testing::AssertionResult dragFixtureToIsland(ChildProcess& source, XTestPointer& pointer,
                                               const QString& item);

// As `dragFixtureToIsland`, but carried in one continuous movement, as a hand carries it, to `to`, where
// the pointer then stays; each step of the way moved by `moveTo`.
::testing::AssertionResult carryFixtureTo(ChildProcess& source, XTestPointer& pointer, const QString& item,
                                          QPoint to, const std::function<bool(QPoint)>& moveTo);

// Moves the drag to `at` and releases the button once the target under it has said it takes the drop, as
// a hand lets go once the target shows it: a release before that answer cancels the drag. Whether it was
// released so and the drag has ended: the source, which the target reads the data from, may go then.
bool dropOnceTaken(ChildProcess& source, XTestPointer& pointer, QPoint at);

} // namespace kuvo::desktop
