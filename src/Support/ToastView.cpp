/*
 * Builds the toast's row of widgets and paints the panel behind them. The constructor lays out the
 * optional dot, the optional symbol and the label once, and the class has no setter for them, so
 * another message needs another view. Painting and window shape share one rounded path, so their
 * corners have the same radius.
 */
#include "Support/ToastView.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace kuvo {

namespace {

constexpr int kDotSize = 18;
constexpr int kSymbolPointSize = 15;
constexpr double kTextPointSize = 13.5;

QPainterPath roundedOutline(const QRectF& box) {
    QPainterPath shape;
    shape.addRoundedRect(box, ToastView::cornerRadius, ToastView::cornerRadius);
    return shape;
}

class SymbolImage : public QWidget {
public:
    // The painter is copied in, because the view's constructor only borrows the one it was given
    // while painting happens later.
    SymbolImage(QString symbol, ToastView::SymbolPainter painter, int side, QWidget* parent)
        : QWidget(parent), symbol_(std::move(symbol)), painter_(std::move(painter)) {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // Called without a check: the view makes this widget only when a painter is set, and
        // calling an empty std::function would throw.
        painter_(painter, QRectF(rect()), symbol_, Qt::white);
    }

private:
    QString symbol_;
    ToastView::SymbolPainter painter_;
};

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
        // The pen is centred on the line, so half a pixel is taken off each side: in the 18 pixel
        // box the ellipse runs from 0.5 to 17.5 and its border ends at the box's edge.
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

ToastView::ToastView(const QString& text, const QString& symbol, std::optional<QColor> tint,
                     const SymbolPainter& symbols, QWidget* parent)
    : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(10);
    if (tint) {
        row->addWidget(new TintDot(*tint, this), 0, Qt::AlignVCenter);
        hasTint_ = true;
    }
    if (symbols && !symbol.isEmpty()) {
        // The drawings fill about three quarters of their box; a symbol stands a little above the capitals.
        const int side = QFontMetrics(semibold(kSymbolPointSize)).capHeight() * 2;
        row->addWidget(new SymbolImage(symbol, symbols, side, this), 0, Qt::AlignVCenter);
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

QRegion ToastView::outline(const QSize& size) {
    // A region built from an integer polygon holds whole pixels, so this edge is stepped where the
    // painted one is smooth.
    return QRegion(roundedOutline(QRectF(QPointF(0, 0), QSizeF(size))).toFillPolygon().toPolygon());
}

void ToastView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = roundedOutline(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    // 255 * 0.82 is 209.1, so the alpha is 209 and a little of the screen shows through.
    painter.fillPath(shape, QColor(0, 0, 0, qRound(255 * 0.82)));
    QColor border = Qt::white;
    border.setAlphaF(0.12);
    painter.strokePath(shape, QPen(border, 1));
}

} // namespace kuvo
