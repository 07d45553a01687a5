#include "Features/Notch/Agents/PermissionCard.h"

#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Clock.h"
#include "Support/Text.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <optional>

namespace kuvo {

namespace {
constexpr double kCardHeaderHeight = 16;
constexpr double kCardWarningHeight = 13;
constexpr double kCardBoxInset = 4;
constexpr double kCardButtonPadding = 10;

double cardLineHeight() {
    return QFontMetricsF(PermissionLayout::detailFont()).lineSpacing();
}

QFont cardButtonFont() {
    return kuvoFont(11, QFont::DemiBold);
}

// The first `count` lines of `text` at `width`, the last cut with an ellipsis when more follows.
void cardDrawLines(QPainter& painter, const QString& text, QPointF origin, double width, int count,
                   const QFont& font) {
    const QFontMetricsF metrics(font);
    QString laid = text.left(20000);
    laid.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::optional<QString> elided;
    for (int i = 0; i < count; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, i * metrics.lineSpacing()));
        if (i == count - 1 && line.textStart() + line.textLength() < laid.size()) {
            QString rest = laid.mid(line.textStart(), 2000);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            elided = metrics.elidedText(rest, Qt::ElideRight, width);
        }
    }
    layout.endLayout();
    const int whole = elided ? layout.lineCount() - 1 : layout.lineCount();
    for (int i = 0; i < whole; ++i)
        layout.lineAt(i).draw(&painter, origin);
    if (elided)
        painter.drawText(QPointF(origin.x(), origin.y() + whole * metrics.lineSpacing() + metrics.ascent()),
                         *elided);
}
} // namespace

PermissionCard::PermissionCard(Clock& clock, PermissionLayoutCache& cache, QWidget* parent)
    : QWidget(parent), clock_(clock), cache_(cache) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &PermissionCard::frame);
}

void PermissionCard::setRequest(const AgentPermission& request, int extra) {
    const bool changed = request.id != request_.id;
    request_ = request;
    extra_ = extra;
    if (changed) {
        wasAllowed_ = false;
        if (shown_) arm();
    }
    relayout();
}

void PermissionCard::setExpanded(bool expanded) {
    if (expanded == expanded_) return;
    expanded_ = expanded;
    relayout();
}

double PermissionCard::textWidth() const {
    return textWidthFor(width());
}

double PermissionCard::textWidthFor(double cardWidth) {
    return std::max(0.0, cardWidth - 2 * inset - 2 * kCardBoxInset);
}

const PermissionLayout& PermissionCard::layout() const {
    return layoutFor(width());
}

const PermissionLayout& PermissionCard::layoutFor(double cardWidth) const {
    return cache_.layout(request_, textWidthFor(cardWidth));
}

bool PermissionCard::allowed() const {
    return PermissionLayout::allows(request_, layout());
}

double PermissionCard::presence() const {
    return std::clamp(presence_.value(clock_.monotonicNow()), 0.0, 1.0);
}

double PermissionCard::pressedScale(Button button) const {
    return pressed_ == button ? press_.value(clock_.monotonicNow()) : 1.0;
}

void PermissionCard::appear() {
    const auto now = clock_.monotonicNow();
    // Only the card's own state decides where it starts: whether its window counts as shown yet differs
    // between platforms and runs. A card on its way out turns round where it is.
    presence_ = KuvoTween(appeared_ ? presence_.value(now) : 0);
    presence_.retarget(1, now, KuvoMotion::morph);
    appeared_ = true;
    leaving_ = false;
    startFrames();
}

void PermissionCard::leave() {
    if (leaving_ || isHidden()) return;
    leaving_ = true;
    press(std::nullopt);
    if (!window()->isVisible()) {
        hide();
        leaving_ = false;
        appeared_ = false;
        return;
    }
    presence_.retarget(0, clock_.monotonicNow(), KuvoMotion::morph);
    startFrames();
}

void PermissionCard::press(std::optional<Button> button) {
    if (pressed_ == button) return;
    // A second release (the card leaving, then the mouse) leaves the spring back to full size alone.
    if (!button && press_.target() == 1) return;
    const auto now = clock_.monotonicNow();
    if (button) {
        pressed_ = button;
        press_ = KuvoTween(1);
        press_.retarget(0.95, now, KuvoMotion::morph);
    } else {
        press_.retarget(1, now, KuvoMotion::morph);
    }
    startFrames();
}

void PermissionCard::startFrames() {
    if (!frames_.isActive()) frames_.start();
    frame();
}

void PermissionCard::frame() {
    const auto now = clock_.monotonicNow();
    if (pressed_ && press_.target() == 1 && now >= press_.settles()) pressed_.reset();
    if (now >= std::max(presence_.settles(), press_.settles())) {
        frames_.stop();
        if (leaving_) {
            leaving_ = false;
            appeared_ = false;
            hide();
        }
    }
    update();
}

void PermissionCard::arm() {
    armedAt_ = clock_.monotonicNow() + armDelay;
}

void PermissionCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    arm();
}

void PermissionCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void PermissionCard::relayout() {
    const bool now = allowed();
    // "Allow" that has just become available waits its turn like a new card.
    if (now && !wasAllowed_ && shown_) arm();
    wasAllowed_ = now;
    const PermissionLayout& current = layout();
    const bool scroll = expanded_ && !current.fits;
    if (scroll && !scroller_) {
        scroller_ = new QPlainTextEdit(this);
        scroller_->setReadOnly(true);
        scroller_->setFrameShape(QFrame::NoFrame);
        scroller_->setFont(PermissionLayout::detailFont());
        scroller_->setStyleSheet(
            QStringLiteral("QPlainTextEdit { background: transparent; color: rgba(255,255,255,204); }"));
        scroller_->document()->setDocumentMargin(0);
        scroller_->setPlainText(current.text);
        scroller_->show();
    } else if (!scroll && scroller_) {
        delete scroller_.data();
    }
    if (scroller_) {
        double top = inset + kCardHeaderHeight + spacing;
        if (!warning().isEmpty()) top += kCardWarningHeight + spacing;
        scroller_->setGeometry(QRectF(inset + kCardBoxInset, top + kCardBoxInset, textWidth(),
                                      boxHeight(width()) - 2 * kCardBoxInset)
                                   .toRect());
    }
    update();
}

QString PermissionCard::warning() const {
    return warningFor(width());
}

QString PermissionCard::warningFor(double cardWidth) const {
    const PermissionLayout& current = layoutFor(cardWidth);
    if (current.unusual) return T("Unusual characters: check it in the terminal");
    if (!current.fits || request_.truncated)
        return T("Check it in the terminal: the request doesn't fit here");
    return {};
}

int PermissionCard::shownLines() const {
    return linesFor(width());
}

int PermissionCard::linesFor(double cardWidth) const {
    const PermissionLayout& current = layoutFor(cardWidth);
    if (current.fits)
        return PermissionLayout::lineCount(current.text, textWidthFor(cardWidth),
                                           PermissionLayout::totalBudget + 2);
    return current.hidden ? 1 : 2;
}

double PermissionCard::boxHeight(double cardWidth) const {
    const PermissionLayout& current = layoutFor(cardWidth);
    if (expanded_ && !current.fits) return (current.hidden ? 16 : 34) + 2 * kCardBoxInset;
    return linesFor(cardWidth) * cardLineHeight() + 2 * kCardBoxInset;
}

int PermissionCard::heightFor(double cardWidth) const {
    double height = inset + kCardHeaderHeight + spacing;
    if (!warningFor(cardWidth).isEmpty()) height += kCardWarningHeight + spacing;
    height += boxHeight(cardWidth) + spacing + buttonHeight + inset;
    return static_cast<int>(std::ceil(height));
}

std::vector<PermissionCard::Target> PermissionCard::targets() const {
    const QFontMetricsF metrics(cardButtonFont());
    const double y = height() - inset - buttonHeight;
    const auto sized = [&](Button button, const QString& title, const QString& help, double x) {
        return Target{button,
                      QRectF(x, y, metrics.horizontalAdvance(title) + 2 * kCardButtonPadding, buttonHeight),
                      title, help};
    };
    std::vector<Target> result;
    result.push_back(sized(Button::terminal, T("In the terminal"),
                           T("Hands the question back to the terminal, as if Kuvo Control weren't there."),
                           inset));
    if (!layout().fits)
        result.push_back(sized(Button::showAll, expanded_ ? T("Collapse") : T("Show all"),
                               T("Read only: to allow, use the terminal."),
                               result.back().rect.right() + spacing));
    Target allow = sized(Button::allow, T("Allow"), {}, 0);
    allow.rect.moveRight(width() - inset);
    Target deny = sized(Button::deny, T("Deny"), {}, 0);
    deny.rect.moveRight(allow.rect.left() - spacing);
    result.push_back(deny);
    result.push_back(allow);
    return result;
}

QRectF PermissionCard::buttonRect(Button button) const {
    for (const Target& target : targets())
        if (target.button == button) return target.rect;
    return {};
}

void PermissionCard::click(AgentDecision decision) {
    if (!armedAt_ || clock_.monotonicNow() < *armedAt_) return;
    if (decision == AgentDecision::allow && !allowed()) return;
    if (answer) answer(decision);
}

void PermissionCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || leaving_) return;
    for (const Target& target : targets())
        if (target.rect.contains(event->position())) press(target.button);
}

void PermissionCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press(std::nullopt);
    // A card on its way out answers nothing: its request has gone.
    if (leaving_) return;
    for (const Target& target : targets()) {
        if (!target.rect.contains(event->position())) continue;
        switch (target.button) {
        case Button::terminal:
            click(AgentDecision::ask);
            break;
        case Button::showAll:
            if (onExpand) onExpand(!expanded_);
            break;
        case Button::deny:
            click(AgentDecision::deny);
            break;
        case Button::allow:
            click(AgentDecision::allow);
            break;
        }
        return;
    }
}

bool PermissionCard::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Target& target : targets())
            if (target.rect.contains(help->pos()) && !target.help.isEmpty()) {
                QToolTip::showText(help->globalPos(), target.help, this, target.rect.toRect());
                return true;
            }
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void PermissionCard::paintBadges(QPainter& painter, double top) {
    const QFont badgeFont = kuvoFont(10, QFont::Bold);
    const QFontMetricsF metrics(badgeFont);
    painter.setFont(badgeFont);
    const double midY = top + kCardHeaderHeight / 2;
    if (extra_ >= 1) {
        const QString text = QLatin1Char('+') + QString::number(extra_);
        const double w = metrics.horizontalAdvance(text) + 10;
        const QRectF badge(width() - inset - w, midY - metrics.height() / 2 - 1, w, metrics.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 0.62f, 0.04f, 0.18f));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        painter.setPen(NotchColors::orange());
        painter.drawText(badge, Qt::AlignCenter, text);
    }
}

void PermissionCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const double p = presence(); p < 1) {
        const double scale = 0.94 + 0.06 * p;
        painter.setOpacity(p);
        painter.translate(width() / 2.0, 0);
        painter.scale(scale, scale);
        painter.translate(-width() / 2.0, 0);
    }
    const double cardOpacity = painter.opacity();
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(QColor::fromRgbF(1, 0.62f, 0.04f, 0.35f), 1));
    painter.setBrush(NotchColors::white(0.06));
    painter.drawRoundedRect(card, 10, 10);

    // Header: the raised hand, the question, the sandbox badge and the count of those waiting.
    double y = inset;
    const double midY = y + kCardHeaderHeight / 2;
    Symbols::paint(painter, QRectF(inset, midY - 7, 14, 14), QStringLiteral("hand.raised.fill"),
                   NotchColors::orange());
    const QFont titleFont = kuvoFont(12, QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QString title = T("Claude asks for permission");
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    double x = inset + 14 + spacing;
    painter.drawText(QPointF(x, midY + (titleMetrics.ascent() - titleMetrics.descent()) / 2), title);
    x += titleMetrics.horizontalAdvance(title) + spacing;
    if (request_.sandboxOff()) {
        const QFont font = kuvoFont(10, QFont::Bold);
        const QFontMetricsF metrics(font);
        const QString text = T("outside the sandbox");
        const QRectF badge(x, midY - metrics.height() / 2 - 1, 12 + 11 + 3 + metrics.horizontalAdvance(text),
                           metrics.height() + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 0.27f, 0.23f, 0.55f));
        painter.drawRoundedRect(badge, badge.height() / 2, badge.height() / 2);
        Symbols::paint(painter, QRectF(badge.left() + 6, midY - 5.5, 11, 11),
                       QStringLiteral("shield.slash.fill"), Qt::white);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge.adjusted(6 + 11 + 3, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
    }
    paintBadges(painter, y);
    y += kCardHeaderHeight + spacing;

    const QString warn = warning();
    if (!warn.isEmpty()) {
        const QFont font = kuvoFont(10, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const QString symbol = layout().unusual ? QStringLiteral("exclamationmark.triangle.fill")
                                                : QStringLiteral("terminal.fill");
        Symbols::paint(painter, QRectF(inset, y + 0.5, 12, 12), symbol, NotchColors::orange());
        painter.setFont(font);
        painter.setPen(NotchColors::orange());
        painter.drawText(QRectF(inset + 16, y, width() - 2 * inset - 16, kCardWarningHeight),
                         Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(warn, Qt::ElideRight, width() - 2 * inset - 16));
        y += kCardWarningHeight + spacing;
    }

    const double box = boxHeight(width());
    painter.setPen(Qt::NoPen);
    painter.setBrush(NotchColors::white(0.07));
    painter.drawRoundedRect(QRectF(inset, y, width() - 2 * inset, box), 6, 6);
    if (!scroller_) {
        painter.setPen(NotchColors::white(0.8));
        cardDrawLines(painter, layout().text, QPointF(inset + kCardBoxInset, y + kCardBoxInset),
                      textWidth() - 6, shownLines(), PermissionLayout::detailFont());
    }

    painter.setFont(cardButtonFont());
    const bool allow = allowed();
    for (const Target& target : targets()) {
        QColor fill = NotchColors::white(0.08);
        QColor text = NotchColors::white(0.7);
        double opacity = 1;
        switch (target.button) {
        case Button::terminal:
            break;
        case Button::showAll:
            text = KuvoTheme::accent();
            break;
        case Button::deny:
            fill = QColor::fromRgbF(1, 0.27f, 0.23f, 0.25f);
            text = Qt::white;
            break;
        case Button::allow:
            fill = KuvoTheme::accent();
            text = Qt::white;
            opacity = allow ? 1 : 0.25;
            break;
        }
        painter.save();
        painter.setOpacity(cardOpacity * opacity);
        if (const double pressed = pressedScale(target.button); pressed != 1) {
            const QPointF centre = target.rect.center();
            painter.translate(centre);
            painter.scale(pressed, pressed);
            painter.translate(-centre);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(target.rect, buttonHeight / 2, buttonHeight / 2);
        painter.setPen(text);
        painter.drawText(target.rect, Qt::AlignCenter, target.title);
        painter.restore();
    }
}

} // namespace kuvo
