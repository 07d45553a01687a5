#pragma once

#include "Features/Windows/SnappingAction.h"
#include "Platform/Displays.h"

#include <QRectF>
#include <cstddef>
#include <optional>
#include <vector>

namespace kuvo {

// The frames the snapping actions compute, in global bottom-left coordinates. Screens are named by their
// index in the system's list.
namespace SnapGeometry {

// Rounded outward to whole points: origin down, far edges up.
QRectF integral(const QRectF& rect);

// The target of an action that stays on its screen (not restore, next or previous display) for a window
// at `frame` on a screen whose visible frame is `visible`; `fraction` sizes the four halves.
QRectF target(SnappingAction action, const QRectF& visible, const QRectF& frame, double fraction);

// `frame` grown by `step` points in each dimension about its centre (shrunk for a negative step), at least
// 200 by 150, at most `bounds`, pushed back inside `bounds`; rounded outward.
QRectF resized(const QRectF& frame, double step, const QRectF& bounds);

// The screen with the largest overlap with `frame`, the earlier on a tie; none without screens.
std::optional<std::size_t> screenContaining(const std::vector<DisplayInfo>& screens, const QRectF& frame);

// The next screen to the right (`step` +1) or left (-1) of `screen` by left edge, wrapping around.
std::size_t adjacentScreen(const std::vector<DisplayInfo>& screens, std::size_t screen, int step);

// `frame` at the same relative place and size on `to`'s visible frame as on `from`'s, its size capped at
// the target's; rounded outward. The same screen leaves it as it is.
QRectF moved(const QRectF& frame, const std::vector<DisplayInfo>& screens, std::size_t from, std::size_t to);

} // namespace SnapGeometry

} // namespace kuvo
