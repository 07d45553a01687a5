#pragma once

#include "Features/WindowSwitcher/SwitcherWindow.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace kuvo {

// One cell of the switcher's grid: the window's preview (or its icon), its title and its application's
// name; a click anywhere in it calls `onClick`.
class SwitcherItem : public QWidget {
    Q_OBJECT
public:
    static constexpr double radius = 16;

    SwitcherItem(SwitcherWindow window, QSize size, std::function<void()> onClick, QWidget* parent = nullptr);

    void setState(const QImage& thumbnail, bool showThumbnails, bool isSelected);
    // The application's icon, when it comes after the cell was made.
    void setIcon(const QImage& icon);
    const SwitcherWindow& window() const { return window_; }
    bool isSelected() const { return isSelected_; }
    bool hasThumbnail() const { return !thumbnail_.isNull(); }

    // The symbols the cell draws that the shared set lacks: a generic window, and the minimised badge.
    static void paintWindowSymbol(QPainter& painter, const QRectF& rect, const QColor& color);
    static void paintMinimizedBadge(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void paintIcon(QPainter& painter, const QRectF& rect, double opacity) const;
    void paintPreview(QPainter& painter, const QRectF& area) const;

    SwitcherWindow window_;
    std::function<void()> onClick_;
    QImage thumbnail_;
    bool showThumbnails_ = true;
    bool isSelected_ = false;
};

} // namespace kuvo
