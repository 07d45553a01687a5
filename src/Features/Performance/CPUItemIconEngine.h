#pragma once

#include <QColor>
#include <QIconEngine>
#include <memory>
#include <vector>

namespace kuvo {

// The tray item's picture, drawn only when the tray paints it and at the size it paints. Asking the tray
// for that size beforehand costs a round trip to the X server on every sample; a picture made ahead may be
// made at a size that is never shown. A host that reads pixmaps instead (StatusNotifierItem) gets them
// drawn at each size it asks for. Each engine records the largest side in pixels it has painted, so that
// its owner can tell which changes would show.
class CPUItemIconEngine : public QIconEngine {
public:
    CPUItemIconEngine(const std::vector<double>& cpu, QColor ink, std::shared_ptr<int> paintedSide = {});

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;

private:
    // The picture `pixels` wide for a screen of `scale` pixels to the point.
    QImage picture(int pixels, qreal scale) const;

    std::vector<double> cpu_; // the shown values only
    QColor ink_;
    std::shared_ptr<int> paintedSide_;
};

} // namespace kuvo
