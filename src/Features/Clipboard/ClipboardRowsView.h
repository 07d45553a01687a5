#pragma once

#include <QSet>
#include <QUuid>
#include <QWidget>

namespace kuvo {

class ClipImage;
class ClipboardPanelController;

// The rows of the history panel, drawn for the part in view only; as tall as all of them.
class ClipboardRowsView : public QWidget {
    Q_OBJECT
public:
    static constexpr double margin = 10;

    explicit ClipboardRowsView(ClipboardPanelController& controller, QWidget* parent = nullptr);

    // The row under a point of this widget, or -1.
    int rowAt(QPointF point) const;
    QRectF rowRect(int index) const;
    void relayout();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Has a worker make the preview of an image entry not decoded yet, then draws again.
    void requestPreview(const QUuid& id, const ClipImage& image, int side);

    ClipboardPanelController& controller_;
    QSet<QUuid> previewsAsked_;
    int hovered_ = -1;
};

} // namespace kuvo
