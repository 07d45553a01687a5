#include "Features/Notch/NotchControlBar.h"

#include "Core/BaseFeature.h"
#include "Features/KeepAwake/BatteryMonitor.h"
#include "Features/KeepAwake/KeepAwakeEnding.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/BatteryBadge.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/NotchModel.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace kuvo {

namespace {
constexpr double kControlBarCorner = 8;
constexpr double kControlBarSymbol = 16; // a 13-point symbol's drawn box
constexpr double kControlBarDot = 7;
constexpr double kControlBarDragScale = 1.12;

QString controlBarKeepAwakeSymbol(bool active) {
    return active ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer");
}
} // namespace

NotchControlBar::NotchControlBar(NotchModel& model, const NotchViewSources& sources, QWidget* frameSpace,
                                 QWidget* parent)
    : QWidget(parent), model_(model), sources_(sources), frameSpace_(frameSpace),
      press_([this] { update(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    for (auto signal :
         {&NotchModel::tabOrderChanged, &NotchModel::enabledTabsChanged, &NotchModel::showCoffeeChanged,
          &NotchModel::showSettingsChanged, &NotchModel::showBatteryChanged})
        connect(&model_, signal, this, &NotchControlBar::relayout);
    for (auto signal :
         {&NotchModel::tabChanged, &NotchModel::draggingTabChanged, &NotchModel::tabDragOffsetChanged})
        connect(&model_, signal, this, qOverload<>(&QWidget::update));
    // A drag takes the release, so a press that became a drag never clicks.
    connect(&model_, &NotchModel::draggingTabChanged, this, [this] {
        pressed_.reset();
        press_.setPressed(false);
    });
    if (sources_.keepAwake) {
        connect(sources_.keepAwake, &KeepAwakeFeature::activeChanged, this, &NotchControlBar::relayout);
        connect(sources_.keepAwake, &KeepAwakeFeature::lastEndingChanged, this, &NotchControlBar::relayout);
        connect(sources_.keepAwake, &BaseFeature::enabledChanged, this, &NotchControlBar::relayout);
    }
    if (sources_.sound)
        connect(sources_.sound, &BaseFeature::enabledChanged, this, &NotchControlBar::relayout);
    if (sources_.agents) {
        connect(sources_.agents, &AgentMonitor::connectionChanged, this, &NotchControlBar::relayout);
        connect(sources_.agents, &AgentMonitor::pendingChanged, this, qOverload<>(&QWidget::update));
    }
    if (sources_.battery)
        connect(sources_.battery, &BatteryMonitor::stateChanged, this, &NotchControlBar::relayout);
    relayout();
}

bool NotchControlBar::isTabVisible(NotchTab tab, const NotchModel& model, const NotchViewSources& sources) {
    if (!model.enabledTabs().contains(tab)) return false;
    if (tab == NotchTab::agents) return sources.agents && sources.agents->isConnected();
    if (tab == NotchTab::sound) return sources.sound && sources.sound->isEnabled();
    return true;
}

bool NotchControlBar::keepAwakeShown() const {
    return model_.showCoffee() && sources_.keepAwake && sources_.keepAwake->isEnabled();
}

bool NotchControlBar::keepAwakeWarning() const {
    const auto* keepAwake = sources_.keepAwake;
    return keepAwake && !keepAwake->isActive() && keepAwake->lastEnding() &&
           keepAwake->lastEnding()->reason != KeepAwakeEndReason::manual;
}

void NotchControlBar::relayout() {
    items_.clear();
    const double midY = height / 2;
    const auto centred = [&](double x, QSizeF size) {
        return QRectF(x, midY - size.height() / 2, size.width(), size.height());
    };
    double x = inset;
    for (const NotchTab tab : model_.tabOrder()) {
        if (!isTabVisible(tab, model_, sources_)) continue;
        items_.push_back({Kind::tab, tab, centred(x, tabSize), NotchTabs::symbol(tab),
                          T("%@ · drag to move it", NotchTabs::title(tab))});
        x += tabSize.width() + spacing;
    }
    // The right-hand group, laid out from the right edge inwards.
    std::vector<Item> right;
    if (isTabVisible(NotchTab::agents, model_, sources_))
        right.push_back(
            {Kind::tab, NotchTab::agents, {}, NotchTabs::symbol(NotchTab::agents), T("AI agents")});
    if (isTabVisible(NotchTab::performance, model_, sources_))
        right.push_back({Kind::tab,
                         NotchTab::performance,
                         {},
                         NotchTabs::symbol(NotchTab::performance),
                         T("Performance")});
    if (keepAwakeShown()) {
        const bool active = sources_.keepAwake->isActive();
        const QString help = active               ? T("Keep awake: on")
                             : keepAwakeWarning() ? sources_.keepAwake->lastEnding()->explanation()
                                                  : T("Keep awake");
        right.push_back({Kind::keepAwake, std::nullopt, {}, controlBarKeepAwakeSymbol(active), help});
    }
    if (model_.showSettings())
        right.push_back(
            {Kind::settings, std::nullopt, {}, QStringLiteral("gearshape.fill"), T("Kuvo Control settings")});
    if (model_.showBattery() && sources_.battery && sources_.battery->state().hasBattery)
        right.push_back(
            {Kind::battery, std::nullopt, {}, {}, BatteryBadge::batteryHelp(sources_.battery->state())});
    double end = width() - inset;
    for (auto it = right.rbegin(); it != right.rend(); ++it) {
        const QSizeF size = it->kind == Kind::tab       ? tabSize
                            : it->kind == Kind::battery ? BatteryBadge::size(sources_.battery->state())
                                                        : quickSize;
        it->rect = centred(end - size.width(), size);
        end -= size.width() + spacing;
    }
    items_.insert(items_.end(), right.begin(), right.end());
    publishFrames();
    update();
}

void NotchControlBar::publishFrames() {
    const QPointF offset = frameSpace_ ? QPointF(mapTo(frameSpace_, QPoint(0, 0))) : QPointF();
    std::map<NotchTab, QRectF> frames;
    for (const Item& item : items_)
        if (item.tab) frames[*item.tab] = item.rect.translated(offset);
    model_.tabFrames = std::move(frames);
}

std::optional<NotchControlBar::Item> NotchControlBar::item(Kind kind, std::optional<NotchTab> tab) const {
    const auto found =
        std::ranges::find_if(items_, [&](const Item& it) { return it.kind == kind && it.tab == tab; });
    if (found == items_.end()) return std::nullopt;
    return *found;
}

bool NotchControlBar::showsPendingDot() const {
    return item(Kind::tab, NotchTab::agents) && !sources_.agents->pending().empty();
}

void NotchControlBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

std::optional<size_t> NotchControlBar::hit(QPointF point) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].rect.contains(point)) return i;
    return std::nullopt;
}

void NotchControlBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    pressed_ = hit(event->position());
    press_.setPressed(pressed_.has_value());
    // The frames may have moved with the window since the last layout.
    publishFrames();
}

void NotchControlBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const auto pressed = pressed_;
    pressed_.reset();
    press_.setPressed(false);
    if (pressed && hit(event->position()) == pressed) run(items_[*pressed]);
}

void NotchControlBar::run(const Item& item) {
    switch (item.kind) {
    case Kind::tab:
        model_.setTab(*item.tab);
        break;
    case Kind::keepAwake:
        if (sources_.keepAwake->isActive())
            sources_.keepAwake->deactivate(KeepAwakeEndReason::manual);
        else
            sources_.keepAwake->activate();
        break;
    case Kind::settings:
        if (model_.onCollapseRequest) model_.onCollapseRequest();
        if (sources_.showSettings) sources_.showSettings();
        break;
    case Kind::battery:
        // Desktops keep their battery settings in their own tools: the panel only closes.
        if (model_.onCollapseRequest) model_.onCollapseRequest();
        break;
    }
}

bool NotchControlBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const auto index = hit(help->pos()))
            QToolTip::showText(help->globalPos(), items_[*index].help, this, items_[*index].rect.toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void NotchControlBar::paintTab(QPainter& painter, const Item& item) const {
    const bool selected = model_.tab() == item.tab;
    const bool dragged = model_.draggingTab() == item.tab;
    QRectF rect = item.rect;
    painter.save();
    if (dragged) {
        rect.translate(model_.tabDragOffset(), 0);
        painter.translate(rect.center());
        painter.scale(kControlBarDragScale, kControlBarDragScale);
        painter.translate(-rect.center());
    }
    const double fill = dragged ? 0.28 : selected ? 0.16 : 0;
    if (fill > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(NotchColors::white(fill));
        painter.drawRoundedRect(rect, kControlBarCorner, kControlBarCorner);
    }
    const QRectF symbol(rect.center().x() - kControlBarSymbol / 2, rect.center().y() - kControlBarSymbol / 2,
                        kControlBarSymbol, kControlBarSymbol);
    Symbols::paint(painter, symbol, item.symbol, selected ? Qt::white : NotchColors::white(0.4));
    if (item.tab == NotchTab::agents && showsPendingDot()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(NotchColors::orange());
        painter.drawEllipse(
            QRectF(rect.right() - kControlBarDot - 3, rect.top() + 3, kControlBarDot, kControlBarDot));
    }
    painter.restore();
}

void NotchControlBar::paintQuick(QPainter& painter, const Item& item) const {
    const bool active = item.kind == Kind::keepAwake && sources_.keepAwake->isActive();
    const bool warning = item.kind == Kind::keepAwake && keepAwakeWarning();
    painter.setPen(Qt::NoPen);
    painter.setBrush(NotchColors::white(active ? 0.18 : 0.07));
    painter.drawRoundedRect(item.rect, kControlBarCorner, kControlBarCorner);
    const QColor ink = active    ? NotchColors::yellow()
                       : warning ? NotchColors::orange()
                                 : NotchColors::white(0.8);
    const QPointF centre = item.rect.center();
    Symbols::paint(painter,
                   QRectF(centre.x() - kControlBarSymbol / 2, centre.y() - kControlBarSymbol / 2,
                          kControlBarSymbol, kControlBarSymbol),
                   item.symbol, ink);
}

void NotchControlBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Item* dragged = nullptr;
    for (size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        painter.save();
        if (pressed_ == i) {
            const double scale = press_.scale();
            painter.translate(item.rect.center());
            painter.scale(scale, scale);
            painter.translate(-item.rect.center());
        }
        switch (item.kind) {
        case Kind::tab:
            // The dragged tab goes over its neighbours.
            if (model_.draggingTab() == item.tab)
                dragged = &item;
            else
                paintTab(painter, item);
            break;
        case Kind::keepAwake:
        case Kind::settings:
            paintQuick(painter, item);
            break;
        case Kind::battery:
            BatteryBadge::paint(painter, item.rect.topLeft(), sources_.battery->state());
            break;
        }
        painter.restore();
    }
    if (dragged) paintTab(painter, *dragged);
}

} // namespace kuvo
