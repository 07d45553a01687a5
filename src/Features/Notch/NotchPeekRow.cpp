#include "Features/Notch/NotchPeekRow.h"

#include "Features/Notch/LevelBar.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchPeekLayout.h"
#include "Features/Notch/NotchView.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/PilwickSettings.h"
#include "KuvoKit/PilwickView.h"
#include "KuvoKit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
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
    for (auto signal : {&NotchModel::peekChanged, &NotchModel::expandedChanged})
        connect(&model_, signal, this, &NotchPeekRow::refresh);
    connect(&view_, &NotchView::outlineChanged, this, &NotchPeekRow::place);
    if (PilwickSettings* pilwick = PilwickSettings::shared())
        connect(pilwick, &PilwickSettings::presenceChanged, this, &NotchPeekRow::refresh);
    refresh();
}

bool NotchPeekRow::mascotAllowed() const {
    return PilwickSettings::sharedPresence() != PilwickPresence::off;
}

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

QString NotchPeekRow::percentText(double level) {
    return QString::number(std::llround(level * 100));
}

void NotchPeekRow::refresh() {
    const bool show = !model_.expanded() && model_.peek().has_value();
    shown_ = show ? model_.peek() : std::nullopt;
    const bool wantsMascot = shown_ && NotchPeekLayout::showsMascot(*shown_, mascotAllowed());
    if (wantsMascot && !mascot_) {
        mascot_ = new PilwickView(*shown_->mood, PilwickView::Options{.size = mascotSize}, nullptr, this);
    } else if (wantsMascot && mascot_->mood() != *shown_->mood) {
        mascot_->setMood(*shown_->mood);
    } else if (!wantsMascot && mascot_) {
        delete mascot_;
        mascot_ = nullptr;
    }
    bar_->setVisible(shown_ && shown_->level);
    if (shown_ && shown_->level) bar_->setValue(*shown_->level);
    setVisible(show);
    place();
}

QRectF NotchPeekRow::rowRect() const {
    const double top = model_.notchSize().height() + 4;
    return QRectF(0, top, width(), std::max(0.0, height() - top));
}

void NotchPeekRow::place() {
    setGeometry(view_.shapeRect().toAlignedRect());
    if (!shown_) return;
    const auto parts = slots(*shown_, mascotAllowed());
    const QRectF row = rowRect();
    const double left = row.center().x() - (parts.empty() ? 0 : (parts.back().x + parts.back().width)) / 2;
    for (const Slot& slot : parts) {
        const QPointF centre(left + slot.x + slot.width / 2, row.center().y());
        if (slot.part == Part::mascot && mascot_) {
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
            painter.setBrush(*info.tint);
            painter.setPen(QPen(peekRowWhite(0.6), 1));
            painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        }
        case Part::symbol: {
            const double size = info.level ? 12 : 10;
            const QRectF square(cell.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
            Symbols::paint(painter, square, info.symbol, peekRowWhite(info.level ? 0.9 : 0.7));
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
        case Part::percent:
            painter.setFont(peekRowPercentFont());
            painter.setPen(peekRowWhite(0.75));
            painter.drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                             percentText(*info.level));
            break;
        case Part::mascot:
        case Part::bar:
            break;
        }
    }
}

} // namespace kuvo
