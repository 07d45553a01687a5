#include "KuvoKit/KuvoPicker.h"

#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <cmath>
#include <optional>

namespace kuvo {

namespace {
constexpr int pillHeight = 28;
constexpr int padding = 12;
constexpr int chevronWidth = 7;
constexpr int spacing = 6;
} // namespace

KuvoPicker::KuvoPicker(std::vector<KuvoPickerOption> options, QVariant selection, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)), selection_(std::move(selection)) {
    setFont(kuvoFont(13));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &KuvoPicker::showMenu);
}

QString KuvoPicker::label(const QVariant& value, const std::vector<KuvoPickerOption>& options) {
    for (const KuvoPickerOption& option : options)
        if (option.value == value) return option.title;
    return {};
}

void KuvoPicker::setSelection(const QVariant& value) {
    selection_ = value;
    updateGeometry();
    update();
}

void KuvoPicker::choose(const QVariant& value) {
    setSelection(value);
    Q_EMIT chosen(value);
}

QSize KuvoPicker::sizeHint() const {
    // Rounded up with room to spare: an advance of fractional pixels would otherwise elide the title.
    const int text = std::min(
        static_cast<int>(std::ceil(QFontMetricsF(font()).horizontalAdvance(label(selection_, options_)))) + 2,
        260);
    return {2 * padding + text + spacing + chevronWidth, pillHeight};
}

void KuvoPicker::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = pill.height() / 2;
    painter.setPen(QPen(KuvoSettingsMetrics::rowBorder().resolve(this), 1));
    painter.setBrush(KuvoSettingsMetrics::pickerPillFill().resolve(this));
    painter.drawRoundedRect(pill, radius, radius);

    const QRect textRect(padding, 0, width() - 2 * padding - spacing - chevronWidth, height());
    const QFontMetrics metrics(font());
    painter.setFont(font());
    painter.setPen(KuvoSettingsMetrics::textPrimary().resolve(this));
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(label(selection_, options_), Qt::ElideMiddle, textRect.width()));

    // The up and down chevrons.
    const double cx = width() - padding - chevronWidth / 2.0;
    const double cy = height() / 2.0;
    QPainterPath chevrons;
    chevrons.moveTo(cx - 3, cy - 1.5);
    chevrons.lineTo(cx, cy - 4.5);
    chevrons.lineTo(cx + 3, cy - 1.5);
    chevrons.moveTo(cx - 3, cy + 1.5);
    chevrons.lineTo(cx, cy + 4.5);
    chevrons.lineTo(cx + 3, cy + 1.5);
    painter.setPen(QPen(KuvoSettingsMetrics::textSecondary().resolve(this), 1.4, Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(chevrons);
}

void KuvoPicker::showMenu() {
    // On the heap and watched: whatever runs while the menu is open (a quit, a page rebuilt) may take this
    // picker, and the menu with it, away.
    const QPointer<KuvoPicker> self(this);
    const QPointer<QMenu> menu = new QMenu(this);
    for (const KuvoPickerOption& option : options_) {
        QAction* action = menu->addAction(option.title);
        action->setCheckable(true);
        action->setChecked(option.value == selection_);
        action->setData(option.value);
    }
    const QAction* picked = menu->exec(mapToGlobal(QPoint(0, height())));
    if (!self || !menu) return;
    const std::optional<QVariant> value = picked ? std::optional(picked->data()) : std::nullopt;
    menu->deleteLater();
    // Announced from the event loop once the menu is gone: what a choice sets off (a relaunch, a page
    // rebuilt) may tear down this picker, which must not happen under its own menu or click.
    if (value) QTimer::singleShot(0, this, [this, choice = *value] { choose(choice); });
}

} // namespace kuvo
