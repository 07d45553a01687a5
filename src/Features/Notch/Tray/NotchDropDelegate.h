#pragma once

#include "Features/Notch/NotchDropZone.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QUrl>
#include <functional>

class QMimeData;

namespace kuvo {

class NotchModel;

// Files dragged over the notch: the drop-zone state while they move (the AirDrop zone only while the
// panel is open on the tray tab and the pointer is inside the zone's frame, the tray everywhere else),
// and where they go when dropped. Installed as an event filter on the notch view, whose coordinates are
// those of the AirDrop frame.
class NotchDropDelegate : public QObject {
    Q_OBJECT
public:
    // Receives the dropped files, local ones only, also when none is left.
    using Deliver = std::function<void(NotchDropZone zone, const QList<QUrl>& files)>;

    NotchDropDelegate(NotchModel& model, std::function<QRectF()> airDropFrame, Deliver deliver,
                      QObject* parent = nullptr);

    NotchDropZone zone(const QPointF& location) const;
    static bool validate(const QMimeData& data);
    void entered(const QPointF& location);
    void updated(const QPointF& location);
    void exited();
    void performed(const QPointF& location, const QMimeData& data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotchModel& model_;
    std::function<QRectF()> airDropFrame_;
    Deliver deliver_;
};

} // namespace kuvo
