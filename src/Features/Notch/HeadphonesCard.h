#pragma once

#include "Features/Notch/HeadphonesInfo.h"
#include "KuvoKit/KuvoTween.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

namespace kuvo {

// The card the open notch shows while headphones connect: the product's picture in a glow, its name,
// "Connected" and, once known, a ring for each battery. It enters once; later records for the same card
// only move what changed (the ring row fading and growing in when the levels arrive).
class HeadphonesCard : public QWidget {
    Q_OBJECT
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr double spacing = 3;
    static constexpr double pictureHeight = 44;
    static constexpr double ringDiameter = 30;
    static constexpr double ringWidth = 3.2;
    static constexpr double gaugeSpacing = 14;
    static constexpr double sidePadding = 24;

    // One ring of the row.
    struct Gauge {
        int level = 0;
        std::optional<QString> symbol;
        QString fallback;
        bool operator==(const Gauge&) const = default;
    };

    explicit HeadphonesCard(HeadphonesInfo info, QWidget* parent = nullptr,
                            std::function<TimePoint()> now = &std::chrono::steady_clock::now);

    const HeadphonesInfo& info() const { return info_; }
    void setInfo(HeadphonesInfo info);
    // Ends every animation where it is heading (pictures of the card).
    void settle();

    // The rings of `info`, left, right, case, then the headset's own.
    static std::vector<Gauge> gauges(const HeadphonesInfo& info);
    // How much of the ring a level fills: 2 % at least, all of it at 100 and above.
    static double fraction(int level);
    static QColor levelColor(int level);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void animate();
    void paintGauge(QPainter& painter, const QPointF& topCentre, const Gauge& gauge) const;

    HeadphonesInfo info_;
    std::function<TimePoint()> now_;
    bool appeared_ = false;
    KuvoTween entrance_{0};
    KuvoTween gaugeRow_{0};
    // The rings drawn while the row fades out after the levels went away.
    std::vector<Gauge> shownGauges_;
    QTimer frames_;
};

} // namespace kuvo
