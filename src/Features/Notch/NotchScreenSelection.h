#pragma once

#include <QPointF>
#include <QRectF>
#include <optional>
#include <vector>

namespace kuvo {

// Which screens get a notch panel, and which panel a notice goes to.
namespace NotchScreenSelection {

// Indices into the screen list, one flag per screen (it has a camera housing). With every screen: the
// notched ones first, then, when islands are wanted, the rest. Otherwise the first notched screen alone,
// else the first screen when islands are wanted, else none. The first index is the primary panel's.
std::vector<size_t> pick(const std::vector<bool>& hasNotch, bool allDisplays, bool showWithoutNotch);

// The panel of the first screen holding `pointer` (left, bottom and top edges in, right edge out), else
// the first panel; none without panels.
std::optional<size_t> activeIndex(const std::vector<QRectF>& screenFrames, QPointF pointer);

} // namespace NotchScreenSelection

} // namespace kuvo
