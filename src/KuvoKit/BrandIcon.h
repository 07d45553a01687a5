#pragma once

// The application icon as a painting, for every place that shows or installs it: the windows' icon and
// the theme icons the build draws. Beside Brand.h rather than in it, so the many views that take the
// brand's colours do not depend on it.

#include <QIcon>

class QPainter;

namespace kuvo::Brand {

// Brand::appIcon's picture painted into the square (0, 0, side, side) of any paint device: an image, or
// the scalable icon the build writes.
void paintAppIcon(QPainter& painter, double side);
// The application icon at the sizes window managers and task bars ask for.
QIcon appIconSet();

} // namespace kuvo::Brand
