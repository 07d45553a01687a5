/*
 * Paints the release tour by hand: the cover, the highlights, the dots and the line above the
 * button bar, with only the bar's buttons as real widgets. Buttons, arrow keys and dot clicks set
 * forward_ and then call goTo(), which records the old and new page and runs progress_ from 0 to
 * 1. While it runs, paintEvent() draws both pages sliding and fading; at 1 it draws just the
 * current one. goTo() does not set the direction itself, so a caller that wants the right slide
 * sets forward_ first.
 */
#include "UI/WhatsNewView.h"

#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoButtonStyle.h"
#include "KuvoKit/KuvoMotion.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/CountText.h"
#include "Support/LongDate.h"
#include "Support/Text.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShortcut>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

constexpr int whatsNewSidePadding = 36;
// contentRect() and dotRect() both build on these dot measures, so a change here moves the text
// area and the click targets together.
constexpr int whatsNewDot = 7;
constexpr int whatsNewDotSpacing = 7;
constexpr int whatsNewDotsBelow = 18;
constexpr int whatsNewBadge = 92;

// Lays `text` out centred in lines no wider than `width` from `top`; paints only with a painter.
// Returns the height taken.
double whatsNewText(QPainter* painter, const QString& text, const QFont& font, const QColor& color,
                    double left, double top, double width, double extraLineSpacing = 0) {
    // Measuring and painting share this one path, so a height measured with a null painter matches
    // what is drawn later, as long as font, width and spacing are the same.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides where the line breaks, so it must be set before the line's height is
        // read.
        line.setLineWidth(width);
        // The extra spacing goes between lines, not before the first: three lines with a spacing
        // of 2 gain 4 in all.
        if (lines++ > 0) y += extraLineSpacing;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    if (painter) {
        painter->setPen(color);
        layout.draw(painter, QPointF(left, top));
    }
    return y;
}

// A rounded shape's soft shadow: the shape filled in `color`, blurred by `radius`, moved down by `dy`.
void whatsNewShadow(QPainter& painter, const QRectF& shape, double corner, const QColor& color, int radius,
                    double dy) {
    // Room for the blur to spread. Three passes reach three times `box`, which for a radius of 10
    // is 15 pixels, inside the margin of 20.
    const int margin = radius * 2;
    QImage image(
        QSize(static_cast<int>(shape.width()) + 2 * margin, static_cast<int>(shape.height()) + 2 * margin),
        QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the blur below works on the pixels directly.
        QPainter shapePainter(&image);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.setPen(Qt::NoPen);
        shapePainter.setBrush(color);
        shapePainter.drawRoundedRect(QRectF(margin, margin, shape.width(), shape.height()), corner, corner);
    }
    // Three box passes each way come close to a Gaussian.
    const int box = std::max(1, radius / 2);
    const int w = image.width();
    const int h = image.height();
    std::vector<QRgb> line;
    for (int pass = 0; pass < 3; ++pass) {
        // A box blur splits into a pass along the rows and one along the columns, which costs far
        // less than averaging a square around each pixel.
        for (const bool rows : {true, false}) {
            const int outer = rows ? h : w;
            const int inner = rows ? w : h;
            line.resize(inner);
            for (int o = 0; o < outer; ++o) {
                // Reaches pixel `i` of the current line: `i` is the x position in a row pass and
                // the y position in a column pass.
                const auto at = [&](int i) -> QRgb& {
                    return reinterpret_cast<QRgb*>(image.scanLine(rows ? o : i))[rows ? i : o];
                };
                // The averages are read from this copy, because the loop below overwrites the
                // image as it goes.
                for (int i = 0; i < inner; ++i)
                    line[i] = at(i);
                int sum[4] = {0, 0, 0, 0};
                const auto add = [&](int i, int sign) {
                    // Pixels beyond the edge count as transparent. The divisor stays the full
                    // span, so the shadow thins out towards the border.
                    if (i < 0 || i >= inner) return;
                    sum[0] += sign * qAlpha(line[i]);
                    sum[1] += sign * qRed(line[i]);
                    sum[2] += sign * qGreen(line[i]);
                    sum[3] += sign * qBlue(line[i]);
                };
                // Fills the window for pixel 0 except its last entry, which the loop adds. With a
                // box of 5 this takes -5 to 4, then the loop adds 5, writes the average of 11
                // pixels and removes -5. Each step adds one pixel and drops one, so the cost does
                // not grow with the radius.
                for (int i = -box; i < box; ++i)
                    add(i, 1);
                const int span = 2 * box + 1;
                for (int i = 0; i < inner; ++i) {
                    add(i + box, 1);
                    // The channels are premultiplied, so they can be averaged separately without
                    // dark fringes and stored back as they are.
                    at(i) = qRgba(sum[1] / span, sum[2] / span, sum[3] / span, sum[0] / span);
                    add(i - box, -1);
                }
            }
        }
    }
    // Moving back by the margin lines the blurred shape up with the original before `dy` lowers
    // it.
    painter.drawImage(QPointF(shape.x() - margin, shape.y() - margin + dy), image);
}

} // namespace

// `onClose` must hold a callable, since Skip, Done and Escape call it without checking for an
// empty one.
WhatsNewView::WhatsNewView(ReleaseNotes notes, std::vector<ReleaseNotes::Highlight> highlights,
                           bool onlyFixes, AppLanguage language, std::function<void()> onClose,
                           QWidget* parent)
    : QWidget(parent), notes_(std::move(notes)), highlights_(std::move(highlights)), onlyFixes_(onlyFixes),
      language_(language), onClose_(std::move(onClose)), animation_(new QVariantAnimation(this)) {
    setFixedSize(viewSize);
    // The view itself takes the focus, and both buttons refuse it, so a click on a button does not
    // draw the arrow keys away from keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    animation_->setDuration(pageMillis);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The layout only pushes the bar to the bottom; the space above it is left to paintEvent().
    column->addStretch(1);
    auto* bar = new QWidget(this);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(20, 14, 20, 14);
    auto* skip = new QPushButton(T("Skip"), bar);
    skip->setFlat(true);
    skip->setCursor(Qt::PointingHandCursor);
    skip->setFocusPolicy(Qt::NoFocus);
    QPalette skipPalette = skip->palette();
    skipPalette.setColor(QPalette::ButtonText, KuvoSettingsMetrics::textSecondary().resolve(palette()));
    skip->setPalette(skipPalette);
    skip_ = skip;
    right_ = new KuvoButtonStyle(T("Next"), KuvoControlSize::regular, bar);
    right_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(skip_);
    row->addStretch(1);
    row->addWidget(right_);
    column->addWidget(bar);

    connect(skip_, &QAbstractButton::clicked, this, [this] { onClose_(); });
    connect(right_, &QAbstractButton::clicked, this, [this] {
        // The same button is Next and Done, so the page decides what a click means.
        if (page_ >= lastPage()) {
            onClose_();
            return;
        }
        forward_ = true;
        goTo(page_ + 1);
    });
    // The main Return key and the keypad's Enter are separate keys in Qt. Both go through the
    // button's click and so also close the tour on the last page.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, right_, &QAbstractButton::click);
    }
    // With no highlights the cover is already the last page, so the tour opens with Done and no
    // Skip.
    updateButtons();
}

QAbstractButton* WhatsNewView::rightButton() const {
    return right_;
}

QString WhatsNewView::title() const {
    return T("What's new in Kuvo Control");
}

QString WhatsNewView::subtitle() const {
    if (notes_.date)
        if (const auto date = LongDate::fromIso(*notes_.date, language_))
            return T("Version %@ · %@", notes_.version, *date);
    return T("Version %@", notes_.version);
}

QString WhatsNewView::countText() const {
    // Page 0 is the cover, so the last page's index equals the number of highlights.
    const int count = lastPage();
    if (onlyFixes_) return Tn(count, "%@ fixes in this version.", count);
    return Tn(count, "%@ new things in this version.", count);
}

void WhatsNewView::goTo(int page, bool animated) {
    // With four highlights, a request for page 9 lands on 4 and one for -1 on 0.
    page = std::clamp(page, 0, lastPage());
    if (page == page_) return;
    previousPage_ = page_;
    page_ = page;
    updateButtons();
    // Stopping first lets start() run the slide again from 0. A change made during a slide drops
    // that slide and begins from the page it was heading for.
    animation_->stop();
    if (!animated || KuvoMotion::reduceMotion()) {
        // A progress of 1 means no change is under way, so paintEvent() draws the new page alone.
        progress_ = 1;
        update();
        return;
    }
    progress_ = 0;
    animation_->start();
}

void WhatsNewView::updateButtons() {
    const bool last = page_ >= lastPage();
    skip_->setVisible(!last);
    right_->setText(last ? T("Done") : T("Next"));
    right_->updateGeometry();
    right_->adjustSize();
    update();
}

QRect WhatsNewView::contentRect() const {
    // The button bar is the skip button's parent, and its laid-out height decides where the
    // painted area ends.
    const int barTop = height() - skip_->parentWidget()->height();
    // From the bar upwards come the 1-pixel line, the gap of 18 and the dots of 7. With a bar 60
    // high in the 560 view, the bar starts at 500 and the dots at 474.
    const int dotsTop = barTop - 1 - whatsNewDotsBelow - whatsNewDot;
    return QRect(whatsNewSidePadding, 0, width() - 2 * whatsNewSidePadding, dotsTop);
}

QRect WhatsNewView::dotRect(int index) const {
    const int count = lastPage() + 1;
    // Four dots take 4 * 7 + 3 * 7 = 49 pixels. In a width of 480 the first starts at 215 and the
    // others follow every 14.
    const int total = count * whatsNewDot + (count - 1) * whatsNewDotSpacing;
    const int barTop = height() - skip_->parentWidget()->height();
    const int top = barTop - 1 - whatsNewDotsBelow - whatsNewDot;
    return QRect((width() - total) / 2 + index * (whatsNewDot + whatsNewDotSpacing), top, whatsNewDot,
                 whatsNewDot);
}

void WhatsNewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = contentRect();
    // Clips at full width so sliding pages can cross the side padding, yet stay off the dots.
    // QRect::bottom() is the last row inside, hence the + 1.
    const QRect band(0, 0, width(), area.bottom() + 1);
    painter.save();
    painter.setClipRect(band);
    if (progress_ >= 1) {
        paintPage(painter, page_, area);
    } else {
        // Forward: the new page comes in from the trailing edge and the old one leaves by the leading one.
        const double direction = forward_ ? 1 : -1;
        // At a progress of 0.25 going forward, the shift is 120: the old page sits at -120 with
        // opacity 0.75 and the new one at 360 with 0.25. Going back mirrors the signs.
        const double shift = width() * progress_;
        painter.save();
        painter.setOpacity(1 - progress_);
        painter.translate(-direction * shift, 0);
        paintPage(painter, previousPage_, area);
        painter.restore();
        painter.save();
        painter.setOpacity(progress_);
        painter.translate(direction * (width() - shift), 0);
        paintPage(painter, page_, area);
        painter.restore();
    }
    painter.restore();
    // Drawn after the clip and the slide are undone, so the dots stay in place while the pages
    // move.
    paintDots(painter);
    const int barTop = height() - skip_->parentWidget()->height();
    painter.fillRect(QRect(0, barTop - 1, width(), 1), KuvoSettingsMetrics::rowBorder().resolve(this));
}

void WhatsNewView::paintPage(QPainter& painter, int page, const QRect& area) const {
    // Highlight n is on page n + 1. goTo() keeps the page in range, so the index needs no check
    // here.
    if (page <= 0)
        paintCover(painter, area);
    else
        paintHighlight(painter, highlights_[page - 1], area);
}

void WhatsNewView::paintCover(QPainter& painter, const QRect& area) const {
    const QFont titleFont = kuvoFont(26, QFont::DemiBold);
    const QFont callout = kuvoFont(12);
    const QColor primary = KuvoSettingsMetrics::textPrimary().resolve(this);
    const QColor secondary = KuvoSettingsMetrics::textSecondary().resolve(this);
    const double width = area.width();
    const double iconBlock = 92 + 6;
    // The texts are measured first, because the block can only be centred once its whole height is
    // known. The gaps summed here must match those used when drawing below.
    const double titleHeight = whatsNewText(nullptr, title(), titleFont, primary, 0, 0, width);
    const double subtitleHeight = whatsNewText(nullptr, subtitle(), callout, secondary, 0, 0, width);
    // The 8 is extra space above the count, added again as y + 8 when it is drawn.
    const double countHeight = 8 + whatsNewText(nullptr, countText(), callout, secondary, 0, 0, width);
    const double total = iconBlock + 14 + titleHeight + 14 + subtitleHeight + 14 + countHeight;
    double y = area.center().y() - total / 2;

    const QRectF icon(area.center().x() - 46, y, 92, 92);
    whatsNewShadow(painter, icon, 92 * 0.22, QColor(0, 0, 0, 46), 10, 4);
    const double scale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The icon is requested in device pixels, 184 at a ratio of 2, and scaled into the 92-pixel
    // rectangle.
    painter.drawImage(icon, Brand::appIcon(static_cast<int>(std::ceil(92 * scale))));
    y += iconBlock + 14;
    y += whatsNewText(&painter, title(), titleFont, primary, area.left(), y, width) + 14;
    y += whatsNewText(&painter, subtitle(), callout, secondary, area.left(), y, width) + 14;
    whatsNewText(&painter, countText(), callout, secondary, area.left(), y + 8, width);
}

void WhatsNewView::paintHighlight(QPainter& painter, const ReleaseNotes::Highlight& highlight,
                                  const QRect& area) const {
    const QFont titleFont = kuvoFont(22, QFont::DemiBold);
    const QFont body = kuvoFont(13);
    const QColor primary = KuvoSettingsMetrics::textPrimary().resolve(this);
    const QColor secondary = KuvoSettingsMetrics::textSecondary().resolve(this);
    const double width = area.width();
    const double titleHeight = whatsNewText(nullptr, highlight.title, titleFont, primary, 0, 0, width);
    // The line spacing of 2 must match the drawing call at the end, or the block would sit off
    // centre.
    const double detailHeight = whatsNewText(nullptr, highlight.detail, body, secondary, 0, 0, width, 2);
    const double total = whatsNewBadge + 20 + titleHeight + 20 + detailHeight;
    double y = area.center().y() - total / 2;

    const QRectF badge(area.center().x() - whatsNewBadge / 2.0, y, whatsNewBadge, whatsNewBadge);
    QColor glow = Brand::accent();
    glow.setAlphaF(0.35);
    // Painted before the badge, which then covers all but the spreading edge.
    whatsNewShadow(painter, badge, 22, glow, 12, 5);
    QPainterPath shape;
    shape.addRoundedRect(badge, 22, 22);
    painter.fillPath(shape, Brand::gradient(badge));
    // A 40-point symbol sits in a box about a fifth larger than its font size.
    const double symbol = 48;
    Symbols::paint(painter,
                   QRectF(badge.center().x() - symbol / 2, badge.center().y() - symbol / 2, symbol, symbol),
                   highlight.symbol, Qt::white);
    y += whatsNewBadge + 20;
    y += whatsNewText(&painter, highlight.title, titleFont, primary, area.left(), y, width) + 20;
    whatsNewText(&painter, highlight.detail, body, secondary, area.left(), y, width, 2);
}

void WhatsNewView::paintDots(QPainter& painter) const {
    painter.setPen(Qt::NoPen);
    QColor other = KuvoSettingsMetrics::textSecondary().resolve(this);
    other.setAlphaF(0.28);
    for (int i = 0; i <= lastPage(); ++i) {
        // page_ changes at the start of a slide, so the accent jumps to the new dot at once.
        painter.setBrush(i == page_ ? Brand::accent() : other);
        painter.drawEllipse(dotRect(i));
    }
}

void WhatsNewView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        if (page_ > 0) {
            // Set only when there is a page to go to. At either end the key is still accepted but
            // changes nothing.
            forward_ = false;
            goTo(page_ - 1);
        }
        break;
    case Qt::Key_Right:
        if (page_ < lastPage()) {
            forward_ = true;
            goTo(page_ + 1);
        }
        break;
    case Qt::Key_Escape:
        onClose_();
        break;
    default:
        // Other keys keep the base class's handling, and the return leaves the event's accepted
        // state to it.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void WhatsNewView::mousePressEvent(QMouseEvent* event) {
    for (int i = 0; i <= lastPage(); ++i) {
        // A little slack around each small dot.
        if (!dotRect(i).adjusted(-3, -3, 3, 3).contains(event->position().toPoint())) continue;
        forward_ = i > page_;
        goTo(i);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace kuvo
