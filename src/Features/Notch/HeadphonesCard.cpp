/*
 * Paints the whole card by hand from one record and two tweens, one for the card's entrance and
 * one for the ring row. A new record or the first show retargets a tween and starts a 16 ms timer,
 * and each tick repaints from the tweens' values at the current time. The timer stops itself once
 * both tweens have settled. Drawing depends on the clock passed in, so nothing is stored from
 * frame to frame.
 */
#include "Features/Notch/HeadphonesCard.h"

#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>

namespace kuvo {

namespace {

constexpr KuvoSpring kCardEntrance{0.55, 0.66};
constexpr KuvoSpring kCardChange{0.5, 0.7};
constexpr std::chrono::milliseconds kCardEntranceDelay{50};
constexpr double kCardLabelSize = 10;

QFont cardLabelFont() {
    QFont font = kuvoFont(kCardLabelSize, QFont::DemiBold);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return font;
}

QString cardLevelText(int level) {
    return T("%@ %%", level);
}

} // namespace

HeadphonesCard::HeadphonesCard(HeadphonesInfo info, QWidget* parent, std::function<TimePoint()> now)
    : QWidget(parent), info_(std::move(info)), now_(std::move(now)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through the card to whatever lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    shownGauges_ = gauges(info_);
    // Levels known from the start put the row at its end value at once, so it enters with the card
    // instead of growing separately.
    gaugeRow_ = KuvoTween(shownGauges_.empty() ? 0 : 1);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, [this] {
        // The later of the two settling times decides. The update below still runs on the last
        // tick, so the final resting state gets painted.
        if (now_() >= std::max(entrance_.settles(), gaugeRow_.settles())) frames_.stop();
        update();
    });
}

// A missing level adds no ring, while a missing symbol only means a letter is drawn in its place.
// Left 80 and case 50 without symbols give two rings, "L" and "C" in the source strings.
std::vector<HeadphonesCard::Gauge> HeadphonesCard::gauges(const HeadphonesInfo& info) {
    std::vector<Gauge> result;
    const auto add = [&result](const std::optional<int>& level, const std::optional<QString>& symbol,
                               const QString& fallback) {
        if (level) result.push_back({*level, symbol, fallback});
    };
    add(info.left, info.leftSymbol, T("L"));
    add(info.right, info.rightSymbol, T("R"));
    add(info.caseLevel, info.caseSymbol, T("C"));
    // The headset's symbol is a plain string and so always fills the optional, which is why its
    // fallback can be empty.
    add(info.main, info.symbol, QString());
    return result;
}

double HeadphonesCard::fraction(int level) {
    // The lower bound keeps a sliver of the ring visible: 0 gives 0.02, 55 gives 0.55 and 120
    // gives 1.
    return std::clamp(level, 2, 100) / 100.0;
}

QColor HeadphonesCard::levelColor(int level) {
    // Each limit belongs to the lower band: 20 is red, 21 to 40 orange, 41 and up green.
    if (level <= 20) return NotchColors::red();
    if (level <= 40) return NotchColors::orange();
    return NotchColors::green();
}

void HeadphonesCard::setInfo(HeadphonesInfo info) {
    if (info == info_) return;
    info_ = std::move(info);
    const auto next = gauges(info_);
    const auto now = now_();
    const auto curve = KuvoMotion::respectingReduceMotion(kCardChange);
    const double target = next.empty() ? 0 : 1;
    // When the levels go away the old rings stay, since the row still needs something to draw
    // while it fades out.
    if (!next.empty()) shownGauges_ = next;
    // Only the row's appearing or vanishing moves the tween. A level going from 80 to 79 keeps the
    // target at 1 and just repaints with the new ring.
    if (target != gaugeRow_.target())
        gaugeRow_.retarget(target, now, curve ? std::optional<KuvoCurve>(*curve) : std::nullopt);
    animate();
}

void HeadphonesCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing the card again does not replay the entrance.
    if (appeared_) return;
    appeared_ = true;
    const auto now = now_();
    const auto curve = KuvoMotion::respectingReduceMotion(kCardEntrance);
    // Without a curve the start delay is dropped as well, so the change takes effect from now.
    entrance_.retarget(1, now, curve ? std::optional<KuvoCurve>(*curve) : std::nullopt,
                       curve ? now + kCardEntranceDelay : now);
    animate();
}

void HeadphonesCard::settle() {
    // Also keeps a later show event from starting the entrance again.
    appeared_ = true;
    entrance_ = KuvoTween(1);
    gaugeRow_ = KuvoTween(gaugeRow_.target());
    // The row has finished fading out here, so the rings kept for it are no longer needed.
    if (gaugeRow_.target() == 0) shownGauges_.clear();
    frames_.stop();
    update();
}

void HeadphonesCard::animate() {
    if (!frames_.isActive()) frames_.start();
    update();
}

void HeadphonesCard::paintGauge(QPainter& p, const QPointF& topCentre, const Gauge& gauge) const {
    const QRectF ring(topCentre.x() - ringDiameter / 2, topCentre.y(), ringDiameter, ringDiameter);
    // The pen straddles its path, so the path moves in by half the pen's width. A ring 30 across
    // is drawn on an ellipse of 26.8, and its outer edge lands on 30.
    const QRectF inner = ring.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    QPen track(NotchColors::white(0.16), ringWidth, Qt::SolidLine, Qt::FlatCap);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(inner);
    QPen fill(levelColor(gauge.level), ringWidth, Qt::SolidLine, Qt::RoundCap);
    p.setPen(fill);
    // From the top, clockwise: Qt's angles run counter-clockwise from three o'clock.
    p.drawArc(inner, 90 * 16, -static_cast<int>(std::lround(fraction(gauge.level) * 360 * 16)));
    if (gauge.symbol) {
        constexpr double side = 14;
        Symbols::paint(p, QRectF(ring.center().x() - side / 2, ring.center().y() - side / 2, side, side),
                       *gauge.symbol, Qt::white);
    } else {
        p.setPen(Qt::white);
        p.setFont(kuvoFont(11, QFont::Bold));
        p.drawText(ring, Qt::AlignCenter, gauge.fallback);
    }
    const QFont label = cardLabelFont();
    const QFontMetricsF metrics(label);
    p.setFont(label);
    p.setPen(NotchColors::white(0.85));
    p.drawText(QRectF(ring.center().x() - 40, ring.bottom() + spacing, 80, metrics.height()), Qt::AlignCenter,
               cardLevelText(gauge.level));
}

void HeadphonesCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto now = now_();
    // The entrance may spring past its end, up to 1.2. The picture shows this, at 1.2 growing to
    // 0.35 + 0.65 * 1.2 = 1.13 and turning 2.8 degrees the other way, while opacity and the
    // vertical shift are capped at 1.
    const double shown = std::clamp(entrance_.value(now), 0.0, 1.2);
    const double row = std::clamp(gaugeRow_.value(now), 0.0, 1.0);
    const QFont nameFont = kuvoFont(14.5, QFont::Bold);
    const QFont statusFont = kuvoFont(11, QFont::Medium);
    const QFontMetricsF nameMetrics(nameFont), statusMetrics(statusFont), labelMetrics(cardLabelFont());
    const double gaugeHeight = ringDiameter + spacing + labelMetrics.height();
    // The row's room grows and shrinks with it, as the stack around it moves.
    const double rowHeight = row * (5 + gaugeHeight);
    const double total = pictureHeight + spacing + nameMetrics.height() + spacing + statusMetrics.height() +
                         (row > 0 ? spacing + rowHeight : 0);
    const double centreX = width() / 2.0;
    // Centres the stack, and starts it 8 lower so that it rises into place. The total includes the
    // row's current height, so the picture and text move up gradually as the row grows.
    double y = (height() - total) / 2 + 8 * (1 - std::min(shown, 1.0));
    p.setOpacity(std::clamp(shown, 0.0, 1.0));

    // The picture: a glow that stays put and the symbol that turns and grows into place.
    const QPointF pictureCentre(centreX, y + pictureHeight / 2);
    QRadialGradient glow(pictureCentre, 36);
    glow.setColorAt(2.0 / 36, NotchColors::white(0.2));
    glow.setColorAt(1, NotchColors::white(0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(pictureCentre, 32, 32);
    p.save();
    // Moving the origin to the picture's centre makes the scaling and turning below act around
    // that point.
    p.translate(pictureCentre);
    p.scale(0.35 + 0.65 * shown, 0.35 + 0.65 * shown);
    p.rotate(-14 * (1 - shown));
    constexpr double symbolSide = 42;
    Symbols::paint(p, QRectF(-symbolSide / 2, -symbolSide / 2, symbolSide, symbolSide), info_.symbol,
                   Qt::white);
    p.restore();
    y += pictureHeight + spacing;

    const double textWidth = std::max(0.0, width() - 2 * sidePadding);
    p.setFont(nameFont);
    p.setPen(Qt::white);
    p.drawText(QRectF(sidePadding, y, textWidth, nameMetrics.height()), Qt::AlignCenter,
               nameMetrics.elidedText(info_.name, Qt::ElideRight, textWidth));
    y += nameMetrics.height() + spacing;
    p.setFont(statusFont);
    p.setPen(NotchColors::white(0.6));
    p.drawText(QRectF(sidePadding, y, textWidth, statusMetrics.height()), Qt::AlignCenter, T("Connected"));
    y += statusMetrics.height() + spacing;

    // Also protects the size() - 1 below, which would wrap around for an empty list.
    if (row <= 0 || shownGauges_.empty()) return;
    y += 5 * row;
    std::vector<double> widths;
    double rowWidth = 0;
    for (const Gauge& gauge : shownGauges_) {
        // A column is as wide as the larger of ring and label, so a wide label cannot run into its
        // neighbour.
        widths.push_back(std::max(ringDiameter, labelMetrics.horizontalAdvance(cardLevelText(gauge.level))));
        rowWidth += widths.back();
    }
    // One gap fewer than rings: two columns of 30 take 30 + 30 + 14 = 74.
    rowWidth += gaugeSpacing * static_cast<double>(shownGauges_.size() - 1);
    p.save();
    p.setOpacity(std::clamp(shown, 0.0, 1.0) * row);
    const QPointF rowCentre(centreX, y + gaugeHeight / 2);
    // Moving there, scaling and moving back grows the row around its own centre; at row 0.5 it is
    // drawn at 0.8 of its size.
    p.translate(rowCentre);
    p.scale(0.6 + 0.4 * row, 0.6 + 0.4 * row);
    p.translate(-rowCentre);
    double x = centreX - rowWidth / 2;
    for (std::size_t i = 0; i < shownGauges_.size(); ++i) {
        paintGauge(p, QPointF(x + widths[i] / 2, y), shownGauges_[i]);
        x += widths[i] + gaugeSpacing;
    }
    p.restore();
}

} // namespace kuvo
