/*
 * Draws the equalizer as a row of band sliders below a preset picker and a reset button. User
 * input changes nothing here directly: a slider reports the gain under the pointer through
 * `onChange`, and the view hands it to the callbacks it was built with. The display moves only
 * when `setGains` is called, which updates the sliders, the reset button and the picker together.
 */
#include "Features/Sound/EqualizerView.h"

#include "Features/Sound/AppVolumeMixer.h"
#include "Features/Sound/EqualizerBands.h"
#include "Features/Sound/EqualizerPreset.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoPicker.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

namespace M = KuvoSettingsMetrics;

constexpr int kBandLabelHeight = 14;
constexpr int kBandValueHeight = 14;
constexpr int kBandSpacing = 6;

} // namespace

BandSlider::BandSlider(int band, double gain, int trackHeight, QWidget* parent)
    : QWidget(parent), band_(band), gain_(gain), trackHeight_(trackHeight) {
    setObjectName(QStringLiteral("kuvo.sound.band"));
    setToolTip(T("%@ Hz · double-click to reset", EqualizerBands::label(band)));
    setFixedSize(sizeHint());
}

QSize BandSlider::sizeHint() const {
    // With the 120 pixel track this is 14 + 6 + 120 + 6 + 14 = 160 high, with the compact 84 pixel
    // track 124; both fit the fixed row heights set in `EqualizerView`.
    return {32, kBandValueHeight + kBandSpacing + trackHeight_ + kBandSpacing + kBandLabelHeight};
}

double BandSlider::thumbCentre(double gain, double trackHeight) {
    const double span = trackHeight - thumb;
    // The thumb's centre travels the track less one thumb, so the knob never sticks out: +12 dB
    // sits half a thumb below the top, 0 dB halfway along, -12 dB half a thumb above the bottom.
    return (AppVolumeMixer::maxGain - gain) / (2 * AppVolumeMixer::maxGain) * span + thumb / 2;
}

double BandSlider::gainAt(double pointerY, double trackHeight) {
    const double span = trackHeight - thumb;
    // A track no taller than the thumb has no travel, and the division below would be by zero.
    if (span <= 0) return 0;
    // A drag may leave the track; the clamp holds the result within ±12 dB.
    const double y = std::clamp(pointerY - thumb / 2, 0.0, span);
    const double raw = AppVolumeMixer::maxGain - 2 * AppVolumeMixer::maxGain * y / span;
    const double halves = std::round(raw * 2) / 2; // std::round rounds halves away from zero
    // Snaps to flat around the middle: 0.74 rounds to 0.5 and becomes 0, while 0.75 rounds to 1.0
    // and stays. The smallest gain a drag can give is therefore 1 dB either way.
    return std::abs(halves) < 0.8 ? 0.0 : halves;
}

QString BandSlider::valueText(double gain) {
    if (gain == 0) return QStringLiteral("0");
    // Shows whole decibels with their sign, so the half steps `gainAt` can return are rounded in
    // the text only.
    return QString::asprintf("%+.0f", gain);
}

// Does not call `onChange`, so showing a gain set from outside is not reported back as user input.
void BandSlider::setGain(double gain) {
    if (gain == gain_) return;
    gain_ = gain;
    update();
}

QRectF BandSlider::track() const {
    return {(width() - trackWidth) / 2.0, double(kBandValueHeight + kBandSpacing), double(trackWidth),
            double(trackHeight_)};
}

void BandSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor secondary = M::textSecondary().resolve(this);
    const auto withAlpha = [](QColor color, double alpha) {
        // Scales the colour's own alpha instead of replacing it, so a translucent theme colour
        // stays proportionally fainter.
        color.setAlphaF(float(color.alphaF() * alpha));
        return color;
    };

    QFont valueFont = kuvoFont(10);
    valueFont.setStyleHint(QFont::Monospace);
    painter.setFont(valueFont);
    painter.setPen(gain_ == 0 ? M::textTertiary().resolve(this) : secondary);
    painter.drawText(QRectF(0, 0, width(), kBandValueHeight), Qt::AlignCenter, valueText(gain_));

    const QRectF box = track();
    const double middle = box.top() + box.height() / 2;
    const double centre = box.top() + thumbCentre(gain_, box.height());
    const double x = box.center().x();
    QPainterPath groove;
    groove.addRoundedRect(QRectF(x - 2, box.top(), 4, box.height()), 2, 2);
    painter.fillPath(groove, withAlpha(secondary, 0.22));
    painter.fillRect(QRectF(x - 6, middle - 0.5, 12, 1), withAlpha(secondary, 0.35));
    // The bar grows from the 0 dB line towards the thumb, up for boost and down for cut; at 0 dB
    // there is nothing to fill.
    if (std::abs(centre - middle) > 0) {
        QPainterPath level;
        level.addRoundedRect(QRectF(x - 2, std::min(middle, centre), 4, std::abs(centre - middle)), 2, 2);
        painter.fillPath(level, Brand::accent());
    }
    const QRectF knob(x - thumb / 2, centre - thumb / 2, thumb, thumb);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 46));
    painter.drawEllipse(knob.translated(0, 0.5).adjusted(-0.5, -0.5, 0.5, 0.5));
    painter.setBrush(palette().color(QPalette::Base));
    painter.setPen(QPen(withAlpha(secondary, 0.35), 0.5));
    painter.drawEllipse(knob.adjusted(0.25, 0.25, -0.25, -0.25));

    painter.setFont(kuvoFont(10));
    painter.setPen(secondary);
    painter.drawText(QRectF(0, box.bottom() + kBandSpacing, width(), kBandLabelHeight), Qt::AlignCenter,
                     EqualizerBands::label(band_));
}

void BandSlider::sendAt(double y) {
    // The pointer is in widget coordinates, while `gainAt` counts from the top of the track, which
    // lies 20 pixels down, below the value text.
    if (onChange) onChange(gainAt(y - track().top(), track().height()));
}

void BandSlider::mousePressEvent(QMouseEvent* event) {
    sendAt(event->position().y());
}

void BandSlider::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) sendAt(event->position().y());
}

// Qt delivers a normal press before the double-click, so the gain under the pointer is sent first
// and this 0 then replaces it.
void BandSlider::mouseDoubleClickEvent(QMouseEvent*) {
    if (onChange) onChange(0);
}

EqualizerView::EqualizerView(std::vector<double> gains, std::function<void(int, double)> setBand,
                             std::function<void(const std::vector<double>&)> setAll, bool compact,
                             QWidget* parent)
    : QWidget(parent), gains_(std::move(gains)), setBand_(std::move(setBand)), setAll_(std::move(setAll)) {
    setObjectName(compact ? QStringLiteral("kuvo.sound.equalizer.compact")
                          : QStringLiteral("kuvo.sound.equalizer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(14);

    auto* header = new QHBoxLayout;
    // An empty placeholder: it marks the place in the header where `rebuildPicker` puts the real
    // picker.
    picker_ = new KuvoPicker({}, QString());
    picker_->setObjectName(QStringLiteral("kuvo.sound.equalizer.presets"));
    header->addWidget(picker_);
    header->addStretch(1);
    reset_ = new QPushButton(T("Reset"));
    reset_->setObjectName(QStringLiteral("kuvo.sound.equalizer.reset"));
    // Unlike a slider's `onChange`, `setAll_` and `setBand_` are called without a check, so the
    // caller must supply both.
    connect(reset_, &QPushButton::clicked, this, [this] { setAll_(EqualizerPreset::flat().gains); });
    header->addWidget(reset_);
    layout->addLayout(header);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    const int trackHeight = compact ? 84 : 120;
    for (int band = 0; band < AppVolumeMixer::bandCount; ++band) {
        auto* slider = new BandSlider(band, 0, trackHeight);
        slider->onChange = [this, band](double gain) { setBand_(band, gain); };
        row->addWidget(slider, 0, Qt::AlignBottom);
        bands_.push_back(slider);
    }
    auto* bandRow = new QWidget;
    bandRow->setLayout(row);
    bandRow->setFixedHeight(compact ? 136 : 172);
    row->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bandRow);
    // Must come last: it uses the sliders, the reset button, the placeholder picker and the header
    // as the first item of the layout.
    setGains(gains_);
}

void EqualizerView::setGains(std::vector<double> gains) {
    gains_ = std::move(gains);
    for (std::size_t i = 0; i < bands_.size(); ++i)
        bands_[i]->setGain(i < gains_.size() ? gains_[i] : 0.0);
    reset_->setEnabled(AppVolumeMixer::isActive(gains_));
    rebuildPicker();
}

void EqualizerView::rebuildPicker() {
    const auto matching = EqualizerPreset::matching(gains_);
    std::vector<KuvoPickerOption> options;
    // "Custom" is offered only while the gains match no preset, and is then the selected entry.
    if (!matching) options.push_back({QString::fromUtf8(customPreset), T("Custom")});
    for (const EqualizerPreset& preset : EqualizerPreset::all())
        options.push_back({preset.id, preset.name});
    const QString selection = matching ? matching->id : QString::fromUtf8(customPreset);
    // The picker has no setter for its options: a new one takes the old one's place.
    auto* fresh = new KuvoPicker(std::move(options), selection);
    fresh->setObjectName(picker_->objectName());
    connect(fresh, &KuvoPicker::chosen, this, [this](const QVariant& value) {
        for (const EqualizerPreset& preset : EqualizerPreset::all())
            if (preset.id == value.toString()) return setAll_(preset.gains);
    });
    if (auto* header = qobject_cast<QHBoxLayout*>(layout()->itemAt(0)->layout())) {
        // `replaceWidget` hands back the old layout item, which the caller owns, and leaves the
        // old widget alive; each needs its own delete.
        delete header->replaceWidget(picker_, fresh);
        delete picker_;
        picker_ = fresh;
    }
}

} // namespace kuvo
