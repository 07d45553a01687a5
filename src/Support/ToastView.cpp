#include "Support/ToastView.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <map>

namespace kuvo {

namespace {

constexpr double kCornerRadius = 14.0;
constexpr int kDotSize = 18;
constexpr int kSymbolPointSize = 15;
constexpr double kTextPointSize = 13.5;

// The few symbol names the modules pass, as freedesktop icon names.
const std::map<QString, QString>& themeNames() {
    static const std::map<QString, QString> names{
        {QStringLiteral("sparkles"), QStringLiteral("starred")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste")},
        {QStringLiteral("mic.slash.fill"), QStringLiteral("microphone-sensitivity-muted")},
        {QStringLiteral("mic.fill"), QStringLiteral("audio-input-microphone")},
        {QStringLiteral("battery.25"), QStringLiteral("battery-caution")},
        {QStringLiteral("cup.and.saucer.fill"), QStringLiteral("preferences-desktop-screensaver")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok")},
    };
    return names;
}

class TintDot : public QWidget {
public:
    TintDot(QColor tint, QWidget* parent) : QWidget(parent), tint_(tint) { setFixedSize(kDotSize, kDotSize); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(tint_);
        QColor border = Qt::white;
        border.setAlphaF(0.6);
        painter.setPen(QPen(border, 1));
        painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }

private:
    QColor tint_;
};

QFont semibold(double pointSize) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QIcon ToastView::symbolIcon(const QString& symbol) {
    const auto found = themeNames().find(symbol);
    return QIcon::fromTheme(found != themeNames().end() ? found->second : symbol);
}

ToastView::ToastView(const QString& text, const QString& symbol, std::optional<QColor> tint, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    if (tint) {
        row->addWidget(new TintDot(*tint, this), 0, Qt::AlignVCenter);
        hasTint_ = true;
    }
    const QIcon icon = symbolIcon(symbol);
    if (!icon.isNull()) {
        auto* image = new QLabel(this);
        const int side = QFontMetrics(semibold(kSymbolPointSize)).height();
        image->setPixmap(icon.pixmap(side, side));
        row->addWidget(image, 0, Qt::AlignVCenter);
        hasSymbol_ = true;
    }
    text_ = new QLabel(text, this);
    text_->setFont(semibold(kTextPointSize));
    text_->setStyleSheet(QStringLiteral("color: white;"));
    row->addWidget(text_, 0, Qt::AlignVCenter);
}

QString ToastView::text() const {
    return text_->text();
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, kCornerRadius, kCornerRadius);
    painter.fillPath(shape, QColor(0, 0, 0, qRound(255 * 0.82)));
    QColor border = Qt::white;
    border.setAlphaF(0.12);
    painter.strokePath(shape, QPen(border, 1));
}

} // namespace kuvo
