#pragma once

#include <QImage>
#include <QRect>
#include <optional>

namespace kuvo {

// The root window's pixels in a rectangle of X pixels (top-left origin), clamped to the root, read on a
// connection of its own. An empty image when nothing of the rectangle is on the root; none when the server
// gave nothing. Safe on any thread.
namespace XRootGrab {
std::optional<QImage> grab(const QRect& pixels);
}

} // namespace kuvo
