/*
 * Builds one settings row for a tab and lets the user switch the tab on or off, drag the row or
 * move it by menu. The mouse handlers only shift the widget while the button is down; the stored
 * order changes once, on release, through TabReorder. The menu takes the same route with single
 * steps. Enabled tabs and their order are read afresh from the settings for each action, so the
 * row keeps no copy that could go stale.
 */
#include "Features/Notch/TabOrderRow.h"

#include "Features/Notch/NotchSettings.h"
#include "Features/Notch/TabReorder.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/KuvoSettingsMetrics.h"
#include "KuvoKit/KuvoToggle.h"
#include "KuvoKit/SettingRow.h"
#include "KuvoKit/SymbolView.h"
#include "Support/Text.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kuvo {

namespace M = KuvoSettingsMetrics;

// The settings are held by reference and must outlive the row.
TabOrderRow::TabOrderRow(NotchTab tab, NotchSettings& settings, QWidget* parent)
    : QWidget(parent), tab_(tab), settings_(settings) {
    setObjectName(QStringLiteral("kuvo.notch.tabRow.") + NotchTabs::rawValue(tab));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 2, 0, 2);
    row->setSpacing(10);
    auto* handle = new SymbolView(QStringLiteral("line.3.horizontal"), M::textTertiary(), 14);
    handle->setToolTip(T("Drag to reorder"));
    row->addWidget(handle, 0, Qt::AlignVCenter);
    auto* symbol = new SymbolView(NotchTabs::symbol(tab), M::textSecondary(), 15);
    symbol->setFixedWidth(20);
    row->addWidget(symbol, 0, Qt::AlignVCenter);
    toggle_ = new SettingToggle(NotchTabs::title(tab), NotchTabs::settingsHint(tab),
                                settings_.enabledTabs().contains(tab));
    toggle_->toggle()->setObjectName(QStringLiteral("kuvo.notch.tab.") + NotchTabs::rawValue(tab));
    // The set is copied, changed and stored whole, which leaves the other tabs' switches as they
    // are.
    connect(toggle_->toggle(), &KuvoToggle::clicked, this, [this](bool on) {
        std::set<NotchTab> tabs = settings_.enabledTabs();
        if (on)
            tabs.insert(tab_);
        else
            tabs.erase(tab_);
        settings_.setEnabledTabs(std::move(tabs));
    });
    row->addWidget(toggle_, 1);
}

bool TabOrderRow::canShift(int step) const {
    return TabReorder::shift(tab_, step, settings_.tabOrder()).has_value();
}

void TabOrderRow::shift(int step) {
    if (auto order = TabReorder::shift(tab_, step, settings_.tabOrder())) settings_.setTabOrder(*order);
}

void TabOrderRow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Global coordinates, because the row itself moves under the pointer and local ones would move
    // with it.
    pressAt_ = event->globalPosition();
    restingPos_ = pos();
}

void TabOrderRow::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_) return QWidget::mouseMoveEvent(event);
    const QPointF translation = event->globalPosition() - *pressAt_;
    // The distance counts in any direction, and only until the drag begins; a shorter movement
    // leaves the row in place and the release then does nothing.
    if (!dragging_ && std::hypot(translation.x(), translation.y()) < dragMinimum) return;
    if (!dragging_) {
        dragging_ = true;
        // Brings the row above its siblings, which it passes over while it is dragged.
        raise();
        update();
    }
    // Measured from the press, not from the last move, so rounding does not add up: a resting y of
    // 112 and a translation of 29.6 put the row at 142.
    dragOffset_ = translation.y();
    move(restingPos_.x(), restingPos_.y() + static_cast<int>(std::lround(dragOffset_)));
}

void TabOrderRow::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressAt_) return QWidget::mouseReleaseEvent(event);
    const double translation = event->globalPosition().y() - pressAt_->y();
    pressAt_.reset();
    if (dragging_) endDrag(translation);
}

void TabOrderRow::endDrag(double translation) {
    dragging_ = false;
    dragOffset_ = 0;
    // The row goes back to rest before the order is stored, so a drag too short to change places,
    // such as 20 points, leaves no gap, and whatever reacts to the new order finds no drag in
    // progress.
    move(restingPos_);
    update();
    // The page lays the rows out anew once the order is stored.
    if (auto order =
            TabReorder::moveInList(tab_, TabReorder::rowDragSteps(translation), settings_.tabOrder()))
        settings_.setTabOrder(*order);
}

void TabOrderRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* up = menu.addAction(T("Move up"));
    up->setEnabled(canShift(-1));
    connect(up, &QAction::triggered, this, [this] { shift(-1); });
    QAction* down = menu.addAction(T("Move down"));
    down->setEnabled(canShift(1));
    connect(down, &QAction::triggered, this, [this] { shift(1); });
    // Blocks until the menu closes, so the menu on the stack outlives its actions.
    menu.exec(event->globalPos());
}

void TabOrderRow::paintEvent(QPaintEvent*) {
    if (!dragging_) return;
    QPainter painter(this);
    QColor fill = Brand::accent();
    fill.setAlphaF(0.12f);
    painter.fillRect(rect(), fill);
}

} // namespace kuvo
