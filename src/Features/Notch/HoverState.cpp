#include "Features/Notch/HoverState.h"

namespace kuvo {

void HoverState::setPoint(std::optional<QPointF> point) {
    if (point == point_) return;
    point_ = point;
    Q_EMIT pointChanged();
}

} // namespace kuvo
