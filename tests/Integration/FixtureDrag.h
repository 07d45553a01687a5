#pragma once

#include "Integration/DesktopSupport.h"
#include "Integration/XTestPointer.h"

#include <QString>
#include <gtest/gtest.h>

namespace kuvo::desktop {

// Starts the drag source fixture on `item` (its window at 200,400, 300×200, drags the item on every press)
// in `source`, presses on it with `pointer`, lingering as a hand does until the drag has begun, and carries
// the drag up to the island's edge in steps. The button stays down; `source` must outlive the drag.
::testing::AssertionResult dragFixtureToIsland(ChildProcess& source, XTestPointer& pointer,
                                               const QString& item);

} // namespace kuvo::desktop
