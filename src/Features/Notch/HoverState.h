#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

namespace kuvo {

// The pointer inside the open panel, in its content's coordinates; none while it is outside or closed.
class HoverState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QPointF>& point() const { return point_; }
    // Notifies only when the point changes.
    void setPoint(std::optional<QPointF> point);

Q_SIGNALS:
    void pointChanged();

private:
    std::optional<QPointF> point_;
};

} // namespace kuvo
