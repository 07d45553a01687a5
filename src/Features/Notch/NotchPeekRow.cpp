/*
 * Shows the notice under the closed notch and animates its arrival, replacement and departure. A
 * change in the model or the mascot's presence setting leads to a refresh, which compares the
 * model's notice with the one on show and sets tweens going; a timer then applies their current
 * values and repaints until they have settled. The notice on show is kept apart from the model's,
 * so it can still be drawn while it fades out. Placing the child widgets and painting the rest use
 * the same slots, which keeps both aligned.
 */
#include "Features/Notch/NotchPeekRow.h"

#include "Features/Notch/LevelBar.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPeekLayout.h"
#include "Features/Notch/NotchView.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/PilwickView.h"
#include "KuvoKit/Symbols.h"

#include "Platform/Clock.h"

#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace {

QColor peekRowWhite(double opacity) {
    return QColor(255, 255, 255, qRound(opacity * 255));
}

QFont peekRowPercentFont() {
    return kuvoFont(11, QFont::DemiBold);
}

} // namespace

NotchPeekRow::NotchPeekRow(NotchModel& model, NotchView& view) : QWidget(&view), model_(model), view_(view) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    bar_ = new LevelBar(this);
    bar_->resize(barSize.toSize());
    // Drawing through the effect costs a buffer per frame: only while fading.
    auto* fade = new QGraphicsOpacityEffect(this);
    // The effect has to be installed before the first refresh, which reaches it through
    // graphicsEffect() without a null check.
    fade->setEnabled(false);
    setGraphicsEffect(fade);
    frames_.setInterval(16);
    connect(&frames_, &QTimer::timeout, this, &NotchPeekRow::frame);
    for (auto signal : {&NotchModel::peekChanged, &NotchModel::expandedChanged})
        connect(&model_, signal, this, &NotchPeekRow::refresh);
    connect(&view_, &NotchView::outlineChanged, this, &NotchPeekRow::place);
    if (PilwickSettings* pilwick = PilwickSettings::shared())
        connect(pilwick, &PilwickSettings::presenceChanged, this, &NotchPeekRow::refresh);
    // Picks up a notice the model already holds, for which no signal will come.
    refresh();
}

bool NotchPeekRow::mascotAllowed() const {
    return PilwickSettings::sharedPresence() != PilwickPresence::off;
}

// Positions start at 0 and spacing goes only between parts: a dot followed by the symbol puts the
// symbol at dotDiameter + spacing. Callers shift the whole run to centre it.
std::vector<NotchPeekRow::Slot> NotchPeekRow::slots(const PeekInfo& info, bool mascotAllowed) {
    std::vector<Slot> result;
    double x = 0;
    const auto add = [&](Part part, double width) {
        if (!result.empty()) x += spacing;
        result.push_back({part, x, width});
        x += width;
    };
    if (NotchPeekLayout::showsMascot(info, mascotAllowed))
        add(Part::mascot, PilwickView::frame(mascotSize).width());
    if (NotchPeekLayout::showsTintDot(info, mascotAllowed)) add(Part::dot, dotDiameter);
    // Wider beside a level bar, where the symbol is drawn at 12 instead of 10.
    add(Part::symbol, info.level ? 18 : 10);
    if (!info.title.isEmpty())
        add(Part::title, QFontMetricsF(NotchPeekLayout::titleFont()).horizontalAdvance(info.title));
    if (!info.subtitle.isEmpty())
        add(Part::subtitle, QFontMetricsF(NotchPeekLayout::subtitleFont())
                                .horizontalAdvance(NotchPeekLayout::subtitleText(info)));
    if (info.level) {
        add(Part::bar, barSize.width());
        add(Part::percent, percentWidth);
    }
    return result;
}

// Rounded to a whole number without a percent sign: 0.426 gives "43". Comparing these texts also
// tells whether a level change is visible, so 0.421 to 0.424 does not animate.
QString NotchPeekRow::percentText(double level) {
    return QString::number(std::llround(level * 100));
}

std::chrono::steady_clock::time_point NotchPeekRow::now() const {
    return view_.clock().monotonicNow();
}

double NotchPeekRow::opacity() const {
    // Holds the value within the range an opacity may have, even where a curve runs past its
    // target.
    return std::clamp(fade_.value(now()), 0.0, 1.0);
}

double NotchPeekRow::mascotPresence() const {
    return std::clamp(mascotIn_.value(now()), 0.0, 1.0);
}

double NotchPeekRow::symbolProgress() const {
    return std::clamp(symbolIn_.value(now()), 0.0, 1.0);
}

double NotchPeekRow::percentProgress() const {
    return std::clamp(percentIn_.value(now()), 0.0, 1.0);
}

// Sorts the change into three cases: a notice arriving, one replacing another, or the last one
// leaving. Calling it again with the same notice restarts neither the symbol's nor the number's
// transition.
void NotchPeekRow::refresh() {
    const auto at = now();
    const std::optional<KuvoCurve>& curve = view_.currentCurve();
    const bool show = !model_.expanded() && model_.peek().has_value();
    if (show) {
        const bool arriving = !shown_ || leaving_;
        if (arriving) {
            // A notice that comes back during the fade-out goes on from the current opacity: at
            // 0.4 it rises from 0.4 instead of dropping to 0 first.
            fade_ = KuvoTween(leaving_ ? fade_.value(at) : 0);
            fade_.retarget(1, at, curve);
            previous_.reset();
            // The whole row is fading in, so its symbol and number start out complete, with
            // nothing to cross over from.
            symbolIn_ = KuvoTween(1);
            percentIn_ = KuvoTween(1);
        } else {
            // A replacing notice: what changed comes in over what it replaces.
            const PeekInfo& next = *model_.peek();
            previous_ = shown_;
            // Gaining or losing a level counts as a new symbol even when the symbol is the same,
            // because its size and brightness depend on the level.
            if (next.symbol != shown_->symbol || next.level.has_value() != shown_->level.has_value()) {
                symbolIn_ = KuvoTween(0);
                symbolIn_.retarget(1, at, curve);
            }
            if (next.level && shown_->level && percentText(*next.level) != percentText(*shown_->level)) {
                percentIn_ = KuvoTween(0);
                percentIn_.retarget(1, at, curve);
            }
        }
        leaving_ = false;
        shown_ = model_.peek();
    } else if (shown_ && !leaving_) {
        // The notice stays in shown_ until the fade has run out; clearing it here would blank the
        // row at once.
        leaving_ = true;
        fade_.retarget(0, at, curve);
    }
    const bool wantsMascot = shown_ && !leaving_ && NotchPeekLayout::showsMascot(*shown_, mascotAllowed());
    if (wantsMascot && !mascot_) {
        mascot_ = new PilwickView(*shown_->mood, PilwickView::Options{.size = mascotSize}, nullptr, this);
        mascotIn_ = KuvoTween(0);
        mascotIn_.retarget(1, at, curve);
    } else if (wantsMascot && mascot_->mood() != *shown_->mood) {
        mascot_->setMood(*shown_->mood);
    } else if (!wantsMascot && mascot_ && !leaving_) {
        mascotIn_.retarget(0, at, curve);
    }
    bar_->setVisible(shown_ && shown_->level);
    if (shown_ && shown_->level) bar_->setValue(*shown_->level);
    setVisible(shown_.has_value());
    startFrames();
    place();
}

// Applies the state for the present moment at once, then starts the timer only if a tween still
// has time to run. A fade that is already settled is therefore finished by the direct call to
// frame().
void NotchPeekRow::startFrames() {
    const auto at = now();
    auto* fade = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    const bool fading = at < fade_.settles();
    fade->setEnabled(fading);
    if (fading) fade->setOpacity(opacity());
    frame();
    if (at < std::max({fade_.settles(), mascotIn_.settles(), symbolIn_.settles(), percentIn_.settles()}))
        frames_.start();
}

// One animation step, run by the timer and directly by startFrames().
void NotchPeekRow::frame() {
    const auto at = now();
    auto* fade = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    if (fade->isEnabled()) fade->setOpacity(opacity());
    if (mascot_) {
        mascot_->setPresence(mascotPresence(), QPointF(0.5, 0.5));
        // Being settled is not enough, since a mascot that has fully arrived is settled too; it is
        // removed only when its target is 0.
        if (at >= mascotIn_.settles() && mascotIn_.target() == 0) {
            delete mascot_;
            mascot_ = nullptr;
            place();
        }
    }
    // With the fade over, painting goes straight to the widget again. If the row was leaving, the
    // notice is forgotten here, so the next one counts as arriving and starts from opacity 0.
    if (at >= fade_.settles()) {
        fade->setEnabled(false);
        if (leaving_) {
            leaving_ = false;
            shown_.reset();
            previous_.reset();
            // The mascot's own tween may still aim at 1 when the row leaves, in which case the
            // check above has not removed it.
            if (mascot_) {
                delete mascot_;
                mascot_ = nullptr;
            }
            setVisible(false);
        }
    }
    // The tweens can start at different times, so the timer runs until the last of them has
    // settled.
    if (at >= std::max({fade_.settles(), mascotIn_.settles(), symbolIn_.settles(), percentIn_.settles()}))
        frames_.stop();
    update();
}

// The strip below the notch, in the row's own coordinates. With a notch 32 high and a shape 62
// high it starts at 36 and is 26 high; a shape shorter than the notch gives height 0, not a
// negative one.
QRectF NotchPeekRow::rowRect() const {
    const double top = model_.notchSize().height() + 4;
    return QRectF(0, top, width(), std::max(0.0, height() - top));
}

void NotchPeekRow::place() {
    // This comes first because rowRect() works from the widget's own size; the outline may change
    // on every step of the shape's animation.
    setGeometry(view_.shapeRect().toAlignedRect());
    if (!shown_) return;
    const auto parts = slots(*shown_, mascotAllowed());
    const QRectF row = rowRect();
    // The last part's end is the length of the whole run: 100 in a row 200 wide starts at 50.
    // Painting has to use the same sum, or text and child widgets drift apart.
    const double left = row.center().x() - (parts.empty() ? 0 : (parts.back().x + parts.back().width)) / 2;
    for (const Slot& slot : parts) {
        const QPointF centre(left + slot.x + slot.width / 2, row.center().y());
        if (slot.part == Part::mascot && mascot_) {
            // The slot reserves the width of the mascot's frame, while the widget takes the size
            // of its canvas, so the two are matched by their centres.
            const QSize canvas = PilwickView::canvas(mascotSize);
            mascot_->setGeometry(QRectF(centre - QPointF(canvas.width() / 2.0, canvas.height() / 2.0), canvas)
                                     .toAlignedRect());
            mascot_->show();
        } else if (slot.part == Part::bar) {
            bar_->move(QPointF(left + slot.x, centre.y() - barSize.height() / 2).toPoint());
        }
    }
    update();
}

void NotchPeekRow::paintEvent(QPaintEvent*) {
    if (!shown_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PeekInfo& info = *shown_;
    const QRectF row = rowRect();
    const auto parts = slots(info, mascotAllowed());
    const double left = row.center().x() - (parts.empty() ? 0 : (parts.back().x + parts.back().width)) / 2;
    for (const Slot& slot : parts) {
        const QRectF cell(left + slot.x, row.top(), slot.width, row.height());
        switch (slot.part) {
        case Part::dot: {
            const QRectF dot(cell.center() - QPointF(dotDiameter / 2, dotDiameter / 2),
                             QSizeF(dotDiameter, dotDiameter));
            // The tint can be read unchecked, because the dot has a slot only when the notice has
            // one.
            painter.setBrush(*info.tint);
            painter.setPen(QPen(peekRowWhite(0.6), 1));
            // Pulled in by half the pen's width, so the outline stays within the dot's diameter.
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        }
        case Part::symbol: {
            // The old symbol shrinks away as the new one grows in its place.
            const double in = symbolProgress();
            const auto draw = [&](const PeekInfo& which, double amount) {
                if (amount <= 0.001) return;
                // Scales from half size to full size with the opacity: halfway through, a symbol
                // of 10 is drawn at 7.5. Size and brightness follow the notice the symbol belongs
                // to, so the old one keeps its own look.
                const double size = (which.level ? 12 : 10) * (0.5 + 0.5 * amount);
                const QRectF square(cell.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
                painter.setOpacity(amount);
                Symbols::paint(painter, square, which.symbol, peekRowWhite(which.level ? 0.9 : 0.7));
                painter.setOpacity(1);
            };
            if (previous_ && in < 1) draw(*previous_, 1 - in);
            draw(info, in);
            break;
        }
        case Part::title:
            painter.setFont(NotchPeekLayout::titleFont());
            painter.setPen(Qt::white);
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, info.title);
            break;
        case Part::subtitle:
            painter.setFont(NotchPeekLayout::subtitleFont());
            painter.setPen(peekRowWhite(0.6));
            painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                             NotchPeekLayout::subtitleText(info));
            break;
        case Part::percent: {
            // Counting up: the old number rises out as the new one rises in from below.
            painter.setFont(peekRowPercentFont());
            painter.setPen(peekRowWhite(0.75));
            const double in = percentProgress();
            const double rise = 8;
            painter.save();
            // Keeps the moving numbers inside their cell. At progress 0.25 the old one is 2 up at
            // opacity 0.75 and the new one 6 below its place at opacity 0.25.
            painter.setClipRect(cell);
            if (previous_ && previous_->level && in < 1) {
                painter.setOpacity(1 - in);
                painter.drawText(cell.translated(0, -rise * in),
                                 Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                                 percentText(*previous_->level));
            }
            painter.setOpacity(in);
            painter.drawText(cell.translated(0, rise * (1 - in)),
                             Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             percentText(*info.level));
            // Drops the clip and the opacity, which would otherwise carry over to whatever is
            // painted next.
            painter.restore();
            break;
        }
        // These are child widgets that draw themselves; their slots only keep the room free.
        case Part::mascot:
        case Part::bar:
            break;
        }
    }
}

} // namespace kuvo
