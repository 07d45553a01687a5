/*
 * Draws the agents page of the notch and turns clicks on it into answers and session jumps.
 * Changes reported by the monitor lead to one relayout, which stacks banner, permission card and
 * session rows from the top and stores the row rectangles. Painting, clicks and tooltips then read
 * those stored rows, so they agree on where a session is. The card is a child widget that paints
 * itself, while banner, rows and empty state are painted here. A timer repaints the page only
 * while a visible dot pulses.
 */
#include "Features/Notch/Agents/AgentsTab.h"

#include "Features/Notch/Agents/AgentMonitor.h"
#include "Features/Notch/Agents/Core/AgentPaths.h"
#include "Features/Notch/Agents/Core/AgentSummary.h"
#include "Features/Notch/Agents/PermissionCard.h"
#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/KuvoTween.h"
#include "KuvoKit/PilwickFigure.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Clock.h"
#include "Support/Text.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QToolTip>
#include <chrono>
#include <cmath>

namespace kuvo {

namespace {
// Project names, details and paths that reach the page from outside go through this before they
// are drawn.
QString agentsTabMarked(const QString& text) {
    return QString::fromStdString(AgentSummary::mark(text.toStdString(), false).text);
}

// The switch has no default, so the compiler can warn when a new state lacks a mood; the last
// return covers values outside the enumeration.
PilwickMood agentsTabMood(AgentSession::State state) {
    switch (state) {
    case AgentSession::State::idle:
        return PilwickMood::idle;
    case AgentSession::State::thinking:
        return PilwickMood::thinking;
    case AgentSession::State::working:
        return PilwickMood::working;
    case AgentSession::State::waiting:
        return PilwickMood::waiting;
    case AgentSession::State::done:
        return PilwickMood::done;
    }
    return PilwickMood::idle;
}
} // namespace

// Members are initialised in the order the class declares them, so cache_ has to be declared
// before card_, which receives it here.
AgentsTab::AgentsTab(AgentMonitor& agents, Clock& clock, std::function<void()> onCollapse,
                     std::function<bool()> mascot, QWidget* parent)
    : QWidget(parent), agents_(agents), clock_(clock), onCollapse_(std::move(onCollapse)),
      mascot_(std::move(mascot)), cache_(QDir::homePath()), card_(new PermissionCard(clock, cache_, this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    card_->hide();
    // The monitor takes the request by value, so a relayout during the call, which may hand the
    // card its next request, can't change the one being answered.
    card_->answer = [this](AgentDecision decision) { agents_.answer(card_->request(), decision); };
    // Keeps the request's id instead of a flag, so an expansion isn't carried over to the request
    // that follows.
    card_->onExpand = [this](bool expand) {
        if (expand)
            expanded_ = card_->request().id;
        else
            expanded_.reset();
        relayout();
    };
    // Each of these signals can change what is stacked or how high it is, so a plain repaint would
    // leave old rectangles behind.
    connect(&agents_, &AgentMonitor::sessionsChanged, this, &AgentsTab::relayout);
    connect(&agents_, &AgentMonitor::pendingChanged, this, &AgentsTab::relayout);
    connect(&agents_, &AgentMonitor::returnedToTerminalChanged, this, &AgentsTab::relayout);
    connect(&agents_, &AgentMonitor::otherCopyChanged, this, &AgentsTab::relayout);
    connect(&agents_, &AgentMonitor::heartbeatChanged, this, &AgentsTab::relayout);
    // About 30 repaints a second; relayout() decides when the timer runs.
    breathing_.setInterval(33);
    connect(&breathing_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    // Picks up sessions and requests the monitor already held before the signals were connected.
    relayout();
}

AgentsTab::~AgentsTab() = default;

// Stands in for the detail in rows whose session has none.
QString AgentsTab::stateText(AgentSession::State state) {
    switch (state) {
    case AgentSession::State::idle:
        return T("waiting for a message");
    case AgentSession::State::thinking:
        return T("thinking…");
    case AgentSession::State::working:
        return T("working…");
    case AgentSession::State::waiting:
        return T("waiting for you");
    case AgentSession::State::done:
        return T("done");
    }
    return {};
}

QColor AgentsTab::stateColor(AgentSession::State state) {
    switch (state) {
    case AgentSession::State::idle:
        return NotchColors::white(0.4);
    case AgentSession::State::thinking:
    case AgentSession::State::working:
        return KuvoTheme::accent();
    case AgentSession::State::waiting:
        return NotchColors::orange();
    case AgentSession::State::done:
        return KuvoTheme::statusGranted();
    }
    return NotchColors::white(0.4);
}

bool AgentsTab::pulses(AgentSession::State state) {
    return state == AgentSession::State::thinking || state == AgentSession::State::working;
}

// A hook time slightly ahead of the clock gives a negative age, which is shown as 0 s. Units are
// cut, not rounded: 59.9 gives 59 s, 3599 gives 59 min and 7300 gives 2 h. Hours are the largest
// unit, so two days read 48 h.
QString AgentsTab::age(double seconds) {
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    if (whole < 60) return T("%@ s", whole);
    if (whole < 3600) return T("%@ min", whole / 60);
    return T("%@ h", whole / 3600);
}

// Layout and painting both ask this, so the space reserved at the top and the banner drawn there
// go together.
bool AgentsTab::showsBanner() const {
    return agents_.heartbeatFails() || agents_.returnedToTerminal().has_value() ||
           agents_.otherCopy().has_value();
}

// Follows the precedence of bannerText(): a failing heartbeat wins over a returned question, and
// that wins over another copy. If the two orders differed, the height and icon would belong to a
// different message than the text.
bool AgentsTab::bannerIsOneLine() const {
    return !agents_.heartbeatFails() && agents_.returnedToTerminal();
}

double AgentsTab::bannerHeight() const {
    // A path needs room: two lines.
    return bannerIsOneLine() ? 14 : 28;
}

QString AgentsTab::bannerText() const {
    // First, as nothing else reaches the program while it lasts.
    if (agents_.heartbeatFails())
        return T("Claude Code's requests can't reach Kuvo Control: %@ can't be written.",
                 PermissionLayout::abbreviatingHome(QString::fromStdString(AgentPaths::heartbeat()),
                                                    QDir::homePath()));
    if (const auto& project = agents_.returnedToTerminal())
        return T("Didn't reach Claude: the question went back to the terminal · %@",
                 agentsTabMarked(*project));
    // Reached only when neither of the other two messages applies, so this one appears once they
    // have cleared.
    if (const auto& path = agents_.otherCopy())
        return T("A request came from another copy of Kuvo Control (%@); connect from this copy to answer it "
                 "here.",
                 agentsTabMarked(*path));
    return {};
}

// The card's height depends on the width, and the number of rows that fit depends on the height.
void AgentsTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// Rebuilds the whole stack from the monitor's current state, with y as the top edge of the next
// item. It can be called at any time and as often as needed.
void AgentsTab::relayout() {
    const auto& pending = agents_.pending();
    const auto& sessions = agents_.sessions();
    double y = topMargin;
    if (showsBanner()) y += bannerHeight() + spacing;
    const bool card = !pending.empty();
    // The id stays stored, but it matches only while that request stays first.
    const bool expanded = card && expanded_ == pending.front().id;
    if (card) {
        // The card shows the first request; the number is how many wait behind it, so three
        // pending give 2. The list isn't empty here, so the subtraction can't go below zero.
        card_->setRequest(pending.front(), static_cast<int>(pending.size()) - 1);
        card_->setExpanded(expanded);
        // Asked after the request and the expansion are set, so that the height is the one for the
        // content about to show.
        const int h = card_->heightFor(width());
        card_->setGeometry(0, static_cast<int>(y), width(), h);
        // Only a hidden or departing card makes an entrance; one already up stays as it is through
        // further relayouts.
        if (card_->isHidden() || card_->isLeaving()) card_->appear();
        card_->show();
        y += h + spacing;
    } else {
        // Also runs on relayouts where no card was up, so leave() must cope with being called
        // repeatedly.
        card_->leave();
    }
    rows_.clear();
    // An expanded card takes the place of the rows, which also leaves nothing to click or hover
    // beneath it.
    if (!expanded) {
        const size_t count = std::min<size_t>(sessions.size(), card ? 1 : 4);
        // A row is added only if it fits whole; half a pixel of overrun is tolerated. With a card
        // up one session is listed at most, otherwise four.
        for (size_t i = 0; i < count && y + rowHeight <= height() + 0.5; ++i) {
            rows_.push_back({sessions[i], QRectF(0, y, width(), rowHeight)});
            y += rowHeight + rowSpacing;
        }
    }
    // Looks at the sessions, not at the rows: a tab too low for a single row must not claim that
    // there is no session.
    emptyState_ = sessions.empty() && !card;
    // Only the dots pulse, so with the mascot on, or with no pulsing session among the visible
    // rows, the timer rests.
    const bool breathe =
        !mascot_() && std::ranges::any_of(rows_, [](const Row& r) { return pulses(r.session.state); });
    // Acts only on a change, since starting a running QTimer restarts its interval and frequent
    // relayouts would hold back the next repaint.
    if (breathe != breathing_.isActive()) breathe ? breathing_.start() : breathing_.stop();
    update();
}

// The phase comes from the clock alone, so dots pulse in step and nothing needs storing between
// frames. At 2.0 s t is 2.5, an even leg, giving the eased value of 0.5 on the way up; at 3.0 s t
// is 3.75, an odd leg, giving that of 0.25 on the way down. The monotonic clock keeps a change of
// system time from making the dots jump.
double AgentsTab::pulsePhase() const {
    // 0.8 s each way, eased, for as long as the dot shows.
    const double t = std::chrono::duration<double>(clock_.monotonicNow().time_since_epoch()).count() / 0.8;
    const double leg = t - std::floor(t);
    const bool back = static_cast<long long>(std::floor(t)) % 2 != 0;
    return KuvoTween::eased(KuvoEasing::easeInOut, back ? 1 - leg : leg);
}

// Space is shared out from both ends: figure or dot on the left, age on the right, then at most 60
// % of the rest for the project and what remains for the detail.
void AgentsTab::paintRow(QPainter& painter, const Row& row) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(NotchColors::white(0.05));
    painter.drawRoundedRect(row.rect, 7, 7);
    const double midY = row.rect.center().y();
    double x = row.rect.left() + 8;
    if (mascot_()) {
        PilwickFigure figure;
        figure.mood = agentsTabMood(row.session.state);
        figure.size = 10;
        const QSizeF frame = PilwickFigure::frame(10);
        figure.paint(painter, QPointF(x + frame.width() / 2, midY), PilwickPose{});
        x += frame.width() + 8;
    } else {
        double scale = 1;
        double opacity = 1;
        if (pulses(row.session.state)) {
            const double p = pulsePhase();
            // The radius runs from 2.975 to 4.375, but x advances by a fixed 7 + 8, so the text
            // beside the dot stays still.
            scale = 0.85 + 0.4 * p;
            opacity = 0.6 + 0.4 * p;
        }
        painter.setOpacity(opacity);
        painter.setBrush(stateColor(row.session.state));
        painter.drawEllipse(QPointF(x + 3.5, midY), 3.5 * scale, 3.5 * scale);
        // The painter is shared with the texts and the following rows, which would otherwise be
        // faded too.
        painter.setOpacity(1);
        x += 7 + 8;
    }
    const QFont projectFont = kuvoFont(12, QFont::DemiBold);
    const QFont detailFont = kuvoFont(11);
    QFont ageFont = kuvoFont(10);
    ageFont.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    // Uses now() and not the monotonic clock, because `updated` counts seconds since 1970.
    const QString ageText =
        age(std::chrono::duration<double>(clock_.now().time_since_epoch()).count() - row.session.updated);
    const QFontMetricsF ageMetrics(ageFont);
    const double ageWidth = ageMetrics.horizontalAdvance(ageText);
    // In a row 300 wide with an age 20 wide this is 268. With the dot the text starts at 23, so
    // the project may take 147 of the 245 between.
    const double right = row.rect.right() - 8 - ageWidth - 4;
    const QFontMetricsF projectMetrics(projectFont);
    const QString project = projectMetrics.elidedText(agentsTabMarked(row.session.project), Qt::ElideRight,
                                                      std::max(0.0, (right - x) * 0.6));
    // drawText() with a point expects the baseline. An ascent of 10 and a descent of 2 put it 4
    // below the middle, which lines up the different font sizes around one centre.
    const auto baseline = [&](const QFontMetricsF& m) { return midY + (m.ascent() - m.descent()) / 2; };
    painter.setFont(projectFont);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(x, baseline(projectMetrics)), project);
    x += projectMetrics.horizontalAdvance(project) + 8;
    const QFontMetricsF detailMetrics(detailFont);
    const QString detail =
        row.session.detail ? agentsTabMarked(*row.session.detail) : stateText(row.session.state);
    painter.setFont(detailFont);
    painter.setPen(NotchColors::white(0.55));
    // The cut to 2000 characters bounds the text that has to be measured for eliding. The lower
    // limit of 0 covers a row too narrow for any detail.
    painter.drawText(QPointF(x, baseline(detailMetrics)),
                     detailMetrics.elidedText(detail.left(2000), Qt::ElideRight, std::max(0.0, right - x)));
    painter.setFont(ageFont);
    painter.setPen(NotchColors::white(0.55));
    painter.drawText(QPointF(row.rect.right() - 8 - ageWidth, baseline(ageMetrics)), ageText);
}

void AgentsTab::paintEmptyState(QPainter& painter) const {
    const QFont titleFont = kuvoFont(12.5, QFont::DemiBold);
    const QFont subtitleFont = kuvoFont(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const double figure = mascot_() ? PilwickFigure::frame(22).height() : 24;
    // Sums the figure, two texts and two gaps to centre them as one block: 24 + 6 + 15 + 6 + 13 is
    // 64, which starts at 50 in a height of 164.
    const double total = figure + 6 + titleMetrics.height() + 6 + subtitleMetrics.height();
    double y = (height() - total) / 2;
    const double midX = width() / 2.0;
    if (mascot_()) {
        PilwickFigure mascot;
        mascot.size = 22;
        // The mascot is placed by its centre, the symbol below by its rectangle, hence the half
        // figure height here.
        mascot.paint(painter, QPointF(midX, y + figure / 2), PilwickPose{});
    } else {
        Symbols::paint(painter, QRectF(midX - 12, y, 24, 24), QStringLiteral("sparkles"),
                       NotchColors::white(0.4));
    }
    y += figure + 6;
    painter.setFont(titleFont);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, y, width(), titleMetrics.height()), Qt::AlignCenter,
                     T("No Claude Code session right now"));
    y += titleMetrics.height() + 6;
    painter.setFont(subtitleFont);
    painter.setPen(NotchColors::white(0.5));
    painter.drawText(QRectF(0, y, width(), subtitleMetrics.height()), Qt::AlignCenter,
                     T("Sessions show up here as soon as they start."));
}

void AgentsTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (showsBanner()) {
        const QFont font = kuvoFont(10.5, QFont::DemiBold);
        const QFontMetricsF metrics(font);
        const bool returned = bannerIsOneLine();
        Symbols::paint(painter, QRectF(0, topMargin + 1, 12, 12),
                       returned ? QStringLiteral("arrow.uturn.backward.circle.fill")
                                : QStringLiteral("exclamationmark.triangle.fill"),
                       NotchColors::orange());
        painter.setFont(font);
        painter.setPen(NotchColors::orange());
        // Starts 16 in, after the 12 wide icon and a gap of 4, and has the height relayout()
        // reserved.
        const QRectF box(16, topMargin, width() - 16, bannerHeight());
        if (returned)
            painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                             metrics.elidedText(bannerText(), Qt::ElideRight, box.width()));
        else {
            painter.save();
            // A message that needs more than the two reserved lines is cut off here instead of
            // running into the card or row below.
            painter.setClipRect(box);
            // Words stay whole; only a path longer than the line breaks inside.
            QTextOption wrapping(Qt::AlignTop | Qt::AlignLeft);
            wrapping.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            painter.drawText(box, bannerText(), wrapping);
            painter.restore();
        }
    }
    painter.save();
    painter.setClipRect(rect());
    for (const Row& row : rows_)
        paintRow(painter, row);
    painter.restore();
    if (emptyState_) paintEmptyState(painter);
}

void AgentsTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (const Row& row : rows_) {
        if (!row.rect.contains(event->position())) continue;
        // Copied before collapsing: the callback may lead to a relayout, which clears rows_ and
        // leaves `row` dangling. For the same reason the loop is left right after the session is
        // revealed.
        const AgentSession session = row.session;
        if (onCollapse_) onCollapse_();
        agents_.reveal(session);
        return;
    }
}

bool AgentsTab::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const Row& row : rows_)
            if (row.rect.contains(help->pos())) {
                // Given the row's rectangle, Qt hides the tip once the pointer leaves that row.
                QToolTip::showText(help->globalPos(), T("Go to the session"), this, row.rect.toRect());
                return true;
            }
        // Between rows and over the banner a tip still showing is taken down, and the event counts
        // as handled.
        QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kuvo
