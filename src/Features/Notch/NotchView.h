#pragma once

#include "Features/Notch/NotchJelly.h"
#include "Features/Notch/NotchViewSources.h"
#include "KuvoKit/KuvoTween.h"

#include <QImage>
#include <QPainterPath>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace kuvo {

class Clock;
class NotchModel;
class NotchOpenPanel;

// The root view of a notch panel: the black shape in its three sizes (closed, notice, open) centred at
// the panel's top edge, with its rim and shadows, reporting hover and clicks to the model. It holds no
// logic of opening or closing: the controller changes the model inside `animate`, and the shape's frame
// and shadows follow along that curve. The open panel's contents join it once hosted.
class NotchView : public QWidget {
    Q_OBJECT
public:
    static constexpr double bottomCorner = 26;
    static constexpr double flare = 14;

    NotchView(NotchModel& model, Clock& clock, QWidget* parent = nullptr);

    // The black shape's size for the model's present state.
    static QSizeF shapeSize(const NotchModel& model);

    // Applies `changes` to the model with `curve` for the shape; none jumps.
    void animate(const std::optional<KuvoCurve>& curve, const std::function<void()>& changes);

    // Gives the open panel its control bar and tab views; until then the open shape is empty.
    void host(NotchViewSources sources);
    // The open panel's contents, once hosted.
    NotchOpenPanel* openPanel() const { return openPanel_; }
    // Where the open panel's contents sit: the open shape's final rectangle.
    QRectF openRect() const;

    // The shape as drawn now, in the view's coordinates.
    QRectF shapeRect() const;
    QPainterPath outline() const;
    bool isAnimating() const { return frames_.isActive(); }
    // The curve of the change being applied through `animate`, for the parts that come and go with it.
    const std::optional<KuvoCurve>& currentCurve() const { return curve_; }
    Clock& clock() const { return clock_; }
    // The jelly's squash now, applied to the drawn shape about its top centre; at rest while none plays.
    NotchSquash squash() const;

Q_SIGNALS:
    // The drawn outline moved (every animation frame and every resize).
    void outlineChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void retarget();
    void updateContent();
    void frame();
    void setHovering(bool inside);
    void playJelly();
    const QImage& shadow(double radius, double dy);

    NotchModel& model_;
    Clock& clock_;
    std::optional<KuvoCurve> curve_;
    KuvoTween width_;
    KuvoTween height_;
    KuvoTween nearShadow_;
    KuvoTween farShadow_;
    KuvoTween rim_;
    QTimer frames_;
    bool hovering_ = false;
    std::optional<std::chrono::steady_clock::time_point> jellyStart_;
    NotchOpenPanel* openPanel_ = nullptr;
    bool contentShown_ = false;
    KuvoTween contentOpacity_;
    struct CachedShadow {
        QRectF rect;
        double radius = 0;
        double dy = 0;
        QImage image;
    };
    CachedShadow near_;
    CachedShadow far_;
};

} // namespace kuvo
