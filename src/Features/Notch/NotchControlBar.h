#pragma once

#include "Features/Notch/NotchTab.h"
#include "Features/Notch/NotchViewSources.h"
#include "Features/Notch/PressScaleStyle.h"

#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

namespace kuvo {

class NotchModel;

// The open panel's top row: the tab buttons in the user's order on the left, then over the camera
// housing a gap, then the agents and performance tabs, the keep-awake cup, the gear and the battery.
// A click selects a tab or runs a button; dragging a tab is the controller's, which reads the frames
// this bar writes into the model.
class NotchControlBar : public QWidget {
    Q_OBJECT
public:
    static constexpr double height = 34;
    static constexpr double inset = 16;
    static constexpr double spacing = 6;
    static constexpr QSizeF tabSize{32, 26};
    static constexpr QSizeF quickSize{30, 26};

    enum class Kind { tab, keepAwake, settings, battery };
    struct Item {
        Kind kind;
        std::optional<NotchTab> tab;
        QRectF rect; // in the bar's coordinates
        QString symbol;
        QString help;
    };

    // `frameSpace` is the widget whose coordinates the tab frames are written in (the notch view).
    NotchControlBar(NotchModel& model, const NotchViewSources& sources, QWidget* frameSpace,
                    QWidget* parent = nullptr);

    // Whether a tab has a button and may show its content.
    static bool isTabVisible(NotchTab tab, const NotchModel& model, const NotchViewSources& sources);
    const std::vector<Item>& items() const { return items_; }
    // The item of a tab or a button, if shown.
    std::optional<Item> item(Kind kind, std::optional<NotchTab> tab = std::nullopt) const;
    // Lays the items out for the bar's present size and writes the tab frames; also after a move.
    void relayout();
    // Whether the agents tab wears its pending dot.
    bool showsPendingDot() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void publishFrames();
    std::optional<size_t> hit(QPointF point) const;
    void run(const Item& item);
    void paintTab(QPainter& painter, const Item& item) const;
    void paintQuick(QPainter& painter, const Item& item) const;
    bool keepAwakeShown() const;
    bool keepAwakeWarning() const;

    NotchModel& model_;
    const NotchViewSources& sources_;
    QWidget* frameSpace_;
    std::vector<Item> items_;
    std::optional<size_t> pressed_;
    PressScaleStyle press_;
};

} // namespace kuvo
