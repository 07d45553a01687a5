/*
 * Fills the open notch with a control bar and, below it, the selected tab's view, or with a
 * headphones card in place of both. Signals from the model, the agent monitor and the sound module
 * lead to refresh, which decides what shows and creates or drops the child widgets to match.
 * Positions are computed separately from the model's sizes and the widget's own. The empty state
 * and the placeholder have no widget and are painted here.
 */
#include "Features/Notch/NotchOpenPanel.h"

#include "Core/BaseFeature.h"
#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/HeadphonesCard.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/NotchControlBar.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/NotchView.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace kuvo {

NotchOpenPanel::NotchOpenPanel(NotchModel& model, NotchViewSources sources, QWidget* frameSpace,
                               QWidget* parent)
    : QWidget(parent), model_(model), sources_(std::move(sources)),
      bar_(new NotchControlBar(model_, sources_, frameSpace, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    for (auto signal :
         {&NotchModel::tabChanged, &NotchModel::enabledTabsChanged, &NotchModel::deviceCardChanged})
        connect(&model_, signal, this, &NotchOpenPanel::refresh);
    // Agents and sound may be absent. The bar is asked about a tab's visibility with these
    // sources, so a change in either runs the decision again.
    if (sources_.agents)
        connect(sources_.agents, &AgentMonitor::connectionChanged, this, &NotchOpenPanel::refresh);
    if (sources_.sound) connect(sources_.sound, &BaseFeature::enabledChanged, this, &NotchOpenPanel::refresh);
}

NotchOpenPanel::~NotchOpenPanel() = default;

void NotchOpenPanel::dropView() {
    if (!view_) return;
    // The view may be in the middle of its own event (a row that closes the panel): it goes once that
    // event is over.
    view_->hide();
    view_->deleteLater();
    // Cleared at once, so refresh can build the next view while the old one still waits for its
    // deletion.
    view_ = nullptr;
}

QRectF NotchOpenPanel::contentRect() const {
    // The bar starts below this strip: a notch 38 high gives 10, one of 30 or less gives 2. place
    // uses the same formula for the bar, and the two must agree or the content would overlap the
    // bar or leave a gap.
    const double strip = std::max(model_.notchSize().height() - 28, 2.0);
    const double top = strip + NotchControlBar::height;
    const double left = sideInset + contentInset;
    return {left, top, std::max(0.0, width() - 2 * left), std::max(0.0, height() - top - bottomInset)};
}

QRectF NotchOpenPanel::cardRect() const {
    constexpr double top = 28;
    // The width follows the shape the model currently asks for, not this widget's width, and the
    // card is centred in the widget.
    const QSizeF shape = NotchView::shapeSize(model_);
    const double cardWidth = std::max(0.0, shape.width() - 2 * NotchView::flare);
    return {(width() - cardWidth) / 2, top, cardWidth, std::max(0.0, shape.height() - top)};
}

void NotchOpenPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void NotchOpenPanel::place() {
    const double strip = std::max(model_.notchSize().height() - 28, 2.0);
    bar_->setGeometry(
        QRectF(sideInset, strip, std::max(0.0, width() - 2 * sideInset), NotchControlBar::height).toRect());
    if (view_) view_->setGeometry(contentRect().toRect());
    if (card_) card_->setGeometry(cardRect().toRect());
}

// Null both for a tab without an entry and for an entry that cannot make a view; refresh shows the
// placeholder for either. The pointer leads into sources_.tabs and holds only while that list is
// unchanged.
const NotchTabContent* NotchOpenPanel::contentFor(NotchTab tab) const {
    const QString raw = NotchTabs::rawValue(tab);
    const auto found =
        std::ranges::find_if(sources_.tabs, [&](const NotchTabContent& c) { return c.tab == raw; });
    return found == sources_.tabs.end() || !found->makeView ? nullptr : &*found;
}

void NotchOpenPanel::setActive(bool active) {
    if (active == active_) return;
    // Stored before refresh, which reads it: turning inactive drops the card and the view, turning
    // active builds what the model asks for.
    active_ = active;
    place();
    refresh();
}

// A device card wins over the tabs, and an inactive panel shows neither. Safe to run repeatedly:
// with nothing changed, the existing card or view is kept.
void NotchOpenPanel::refresh() {
    Showing next = Showing::none;
    const NotchTabContent* content = nullptr;
    const bool card = model_.deviceCard().has_value();
    bar_->setVisible(!card);
    if (card && active_) {
        if (card_) {
            card_->setInfo(*model_.deviceCard());
        } else {
            card_ = new HeadphonesCard(*model_.deviceCard(), this);
            card_->setGeometry(cardRect().toRect());
            card_->show();
        }
    } else if (card_) {
        // Reached when the model's card is gone or the panel turned inactive.
        card_->hide();
        card_->deleteLater();
        card_ = nullptr;
    }
    if (active_ && !card) {
        const NotchTab tab = model_.tab();
        if (!NotchControlBar::isTabVisible(tab, model_, sources_)) {
            next = Showing::emptyState;
        } else {
            content = contentFor(tab);
            next = content ? Showing::view : Showing::placeholder;
        }
    }
    // A view survives a refresh only while its own tab stays selected and showable, so a change to
    // another tab's availability does not rebuild it. A card drops it, and it is made anew
    // afterwards.
    if (next != Showing::view || viewTab_ != model_.tab()) {
        dropView();
        viewTab_.reset();
    }
    if (next == Showing::view && !view_) {
        // Content is set here, since next is view only when contentFor found an entry.
        view_ = content->makeView(this);
        viewTab_ = model_.tab();
        if (view_) {
            view_->setGeometry(contentRect().toRect());
            view_->show();
        } else {
            // The maker returned nothing. As view_ stays null, the next refresh tries again.
            next = Showing::placeholder;
        }
    }
    showing_ = next;
    update();
}

void NotchOpenPanel::paintCentred(QPainter& painter, const QString& symbol, const QString& title,
                                  const QString& subtitle) const {
    const QRectF area = contentRect();
    const QFont titleFont = kuvoFont(13, QFont::DemiBold);
    const QFont subtitleFont = kuvoFont(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    constexpr double symbolSize = 27; // a 22-point symbol's drawn box
    constexpr double spacing = 6;
    // The block is measured before drawing so that it can be centred as a whole: title and
    // subtitle heights of 16 and 13 give 27 + 6 + 16 + 6 + 13 = 68, starting 34 above the middle.
    double total = symbolSize + spacing + titleMetrics.height();
    if (!subtitle.isEmpty()) total += spacing + subtitleMetrics.height();
    double y = area.center().y() - total / 2;
    Symbols::paint(painter, QRectF(area.center().x() - symbolSize / 2, y, symbolSize, symbolSize), symbol,
                   NotchColors::white(0.4));
    y += symbolSize + spacing;
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(area.left(), y, area.width(), titleMetrics.height()), Qt::AlignCenter, title);
    y += titleMetrics.height() + spacing;
    if (subtitle.isEmpty()) return;
    painter.setFont(subtitleFont);
    painter.setPen(NotchColors::white(0.5));
    painter.drawText(QRectF(area.left(), y, area.width(), subtitleMetrics.height()), Qt::AlignCenter,
                     subtitle);
}

void NotchOpenPanel::paintEvent(QPaintEvent*) {
    // The view and the card are child widgets that draw themselves, so nothing is painted beneath
    // them.
    if (showing_ != Showing::emptyState && showing_ != Showing::placeholder) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showing_ == Showing::emptyState)
        paintCentred(painter, QStringLiteral("square.grid.2x2"), T("No tabs enabled"),
                     T("Enable them in Settings › Dynamic notch"));
    else
        paintCentred(painter, NotchTabs::symbol(model_.tab()), NotchTabs::title(model_.tab()), {});
}

} // namespace kuvo
