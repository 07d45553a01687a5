#pragma once

#include "Features/Notch/NotchTab.h"

#include <QPointF>
#include <QWidget>
#include <optional>

namespace kuvo {

class NotchSettings;
class SettingToggle;

// One tab in the notch page's "Tabs" section: a drag handle, the tab's symbol and a switch that puts it in
// the notch or takes it out. Dragging the row up or down by 56 points per place moves the tab in the
// stored order; its context menu moves it one place.
class TabOrderRow : public QWidget {
    Q_OBJECT
public:
    static constexpr double dragMinimum = 6;

    TabOrderRow(NotchTab tab, NotchSettings& settings, QWidget* parent = nullptr);

    NotchTab tab() const { return tab_; }
    bool isDragging() const { return dragging_; }
    double dragOffset() const { return dragOffset_; }
    SettingToggle* toggle() const { return toggle_; }

    // "Move up" (-1) and "Move down" (+1).
    void shift(int step);
    // Whether that move can happen: not past either end.
    bool canShift(int step) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void endDrag(double translation);

    NotchTab tab_;
    NotchSettings& settings_;
    SettingToggle* toggle_;
    std::optional<QPointF> pressAt_;
    QPoint restingPos_;
    bool dragging_ = false;
    double dragOffset_ = 0;
};

} // namespace kuvo
