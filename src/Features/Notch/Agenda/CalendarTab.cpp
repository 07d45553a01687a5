/*
 * Draws the calendar tab and answers clicks and tooltips on it from one shared list of targets.
 * Given a painter, the paint functions draw and record each clickable area; given null, they only
 * record it, so the same arithmetic serves both and the areas match the picture. Every pass clears
 * the list first, then runs the view that content() picks from the bridge's link and events.
 * Bridge signals, showing and resizing rebuild the list without waiting for a paint, and the mouse
 * and tooltip handlers look it up by position.
 */
#include "Features/Notch/Agenda/CalendarTab.h"

#include "Features/Notch/Agenda/AgendaDeepLink.h"
#include "Features/Notch/Agenda/CalendarBridge.h"
#include "Features/Notch/Agenda/MeetingLink.h"
#include "Features/Notch/NotchColors.h"
#include "KuvoKit/KuvoTheme.h"
#include "KuvoKit/Symbols.h"
#include "Support/Text.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace kuvo {

namespace {

// Rows begin at y = 2 and advance by 28 + 5, so four rows start at 2, 35, 68 and 101 and the last
// ends at 129. A shorter tab shows fewer rows.
constexpr double kRowHeight = 28;
constexpr double kNewEventHeight = 14;
constexpr double kRowSpacing = 5;
constexpr double kStackSpacing = 8;
constexpr double kSymbolBox = 29; // a 24-point symbol's drawn box

// One line in `rect`, cut with an ellipsis where it does not fit.
void calendarLine(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
                  const QColor& color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    // A null painter is the layout pass; returning here lets callers skip their own check around
    // each text.
    if (!painter) return;
    painter->setFont(font);
    painter->setPen(color);
    painter->drawText(rect, alignment | Qt::TextSingleLine,
                      QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.width()));
}

double calendarTextWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}

// Shown in the system's zone, whatever zone the event's time carries.
QString calendarTime(const QDateTime& moment) {
    return moment.toLocalTime().toString(QStringLiteral("HH:mm"));
}

} // namespace

CalendarTab::CalendarTab(CalendarBridge& calendar, std::function<QDateTime()> now, QWidget* parent)
    : QWidget(parent), calendar_(calendar), now_(std::move(now)) {
    setMouseTracking(true);
    // update() only schedules a paint, so the targets are rebuilt at once; otherwise a click
    // arriving before that paint would meet the areas of the previous events.
    auto changed = [this] {
        layoutTargets();
        update();
    };
    connect(&calendar_, &CalendarBridge::eventsChanged, this, changed);
    connect(&calendar_, &CalendarBridge::linkChanged, this, changed);
    connect(&calendar_, &CalendarBridge::deepLinksChanged, this, changed);
}

CalendarTab::Content CalendarTab::content() const {
    // The link decides before the events do: in any state but ready the list stays hidden, even if
    // the bridge still holds events.
    if (calendar_.link() != AgendaLink::ready) return Content::missingApplication;
    return calendar_.events().empty() ? Content::empty : Content::list;
}

QString CalendarTab::relative(const QDateTime& start, const QDateTime& now) {
    if (start <= now) return T("now");
    // Both divisions round down: 5 min 59 s reads as 5 minutes and 119 minutes as 1 hour. Less
    // than a minute would give 0, so it is raised to 1; "now" is kept for a start that has been
    // reached.
    const qint64 minutes = now.msecsTo(start) / 60000;
    if (minutes > 59) return T("in %@ h", QString::number(minutes / 60));
    return T("in %@ min", QString::number(std::max<qint64>(minutes, 1)));
}

bool CalendarTab::showsJoin(const CalendarEvent& event, const QDateTime& now) {
    // Once the meeting has started the seconds to its start are negative and still pass, so the
    // button stays until the end. For a meeting from 10:00 to 11:00 it shows from 9:45:00,
    // inclusive, and is gone at 11:00:00.
    return event.meetingURL && !event.isAllDay && now.secsTo(event.start) <= joinWindowSeconds &&
           event.end > now;
}

QRectF CalendarTab::target(const QString& name) const {
    for (const Target& target : targets_)
        if (target.name == name) return target.rect;
    return {};
}

void CalendarTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The refresh comes before the layout so that the targets follow what the reload left in the
    // bridge. The layout runs even when the reload changed nothing.
    calendar_.refresh();
    layoutTargets();
}

void CalendarTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTargets();
}

void CalendarTab::layoutTargets() {
    targets_.clear();
    switch (content()) {
    case Content::list:
        paintList(nullptr);
        break;
    case Content::empty:
        paintEmpty(nullptr);
        break;
    case Content::missingApplication:
        paintMissing(nullptr);
        break;
    }
}

void CalendarTab::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Rebuilt at every paint because the areas also depend on the time: a Join button appears as
    // its window opens, without a signal from the bridge.
    targets_.clear();
    switch (content()) {
    case Content::list:
        paintList(&painter);
        break;
    case Content::empty:
        paintEmpty(&painter);
        break;
    case Content::missingApplication:
        paintMissing(&painter);
        break;
    }
}

void CalendarTab::paintList(QPainter* painter) {
    // Read once, so that all rows of a pass are measured against the same moment.
    const QDateTime now = now_();
    const QFont titleFont = kuvoFont(12.5, QFont::DemiBold);
    const QFont timeFont = kuvoFont(11);
    const QFont relativeFont = kuvoFont(10.5, QFont::Medium, true);
    const QFont joinFont = kuvoFont(11, QFont::DemiBold);
    double y = 2;
    const auto& events = calendar_.events();
    // Rows that would run under the new-event button are left out rather than drawn over.
    const double bottom = height() - (calendar_.canCreateEvent() ? kNewEventHeight + 1 : 0);
    for (std::size_t i = 0; i < events.size() && i < std::size_t(maxRows); ++i) {
        // A row is shown whole or not at all. At height 100 with the new-event button, bottom is
        // 85: rows end at 30 and 63, the third would end at 96, so two are shown.
        if (y + kRowHeight > bottom) break;
        const CalendarEvent& event = events[i];
        const QRectF row(0, y, width(), kRowHeight);
        // The free right edge moves left as the row fills: Join first, then the relative time, and
        // the title gets the rest. In a 300 wide row with a 20 wide Join text, the capsule is 51
        // wide and starts at 249; a 40 wide relative time then spans 199 to 239, and the title's
        // space ends at 189.
        double right = row.right();
        if (showsJoin(event, now)) {
            const QString join = T("Join");
            // Left padding, symbol, gap, text and right padding. The insets of the text drawn
            // below repeat these numbers and must change with them.
            const double joinWidth = 9 + 9 + 4 + calendarTextWidth(joinFont, join) + 9;
            const QRectF capsule(right - joinWidth, row.center().y() - 11, joinWidth, 22);
            if (painter) {
                painter->setPen(Qt::NoPen);
                painter->setBrush(KuvoTheme::accent());
                painter->drawRoundedRect(capsule, 11, 11);
                Symbols::paint(*painter, QRectF(capsule.left() + 9, capsule.center().y() - 5, 10, 10),
                               QStringLiteral("video.fill"), Qt::white);
                calendarLine(painter, capsule.adjusted(9 + 9 + 4, 0, -9, 0), join, joinFont, Qt::white);
            }
            // showsJoin has checked that the link is present. The action holds its own copy, so it
            // does not depend on the event staying in the bridge's list.
            const QUrl link = *event.meetingURL;
            targets_.push_back({QStringLiteral("join:") + event.id, capsule,
                                [this, link] {
                                    // The bridge can answer null for either of these, and the
                                    // click then does nothing.
                                    if (Workspace* workspace = calendar_.workspace())
                                        if (const Applications* applications = calendar_.applications())
                                            MeetingLink::open(link, *workspace, *applications);
                                },
                                T("Join the meeting")});
            right = capsule.left() - 10;
        }
        // An all-day event has no countdown, which leaves its title the full width.
        if (!event.isAllDay) {
            const QString text = relative(event.start, now);
            const double textWidth = calendarTextWidth(relativeFont, text);
            calendarLine(painter, QRectF(right - textWidth, row.top(), textWidth, row.height()), text,
                         relativeFont, NotchColors::white(0.55), Qt::AlignRight | Qt::AlignVCenter);
            right -= textWidth + 10;
        }
        if (painter) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(event.color);
            painter->drawRoundedRect(QRectF(0, row.center().y() - 12, 3, 24), 2, 2);
        }
        const double textLeft = 13;
        // In a narrow tab the right edge can pass the left one; the clamp keeps the width from
        // turning negative.
        const QRectF texts(textLeft, row.top(), std::max(0.0, right - textLeft), row.height());
        // The title takes the top 15 and the time 12 from an offset of 16, which together fill the
        // row height of 28.
        calendarLine(painter, QRectF(texts.left(), texts.top(), texts.width(), 15), event.title, titleFont,
                     Qt::white);
        const QString time =
            event.isAllDay ? T("All day")
                           : calendarTime(event.start) + QStringLiteral(" – ") + calendarTime(event.end);
        calendarLine(painter, QRectF(texts.left(), texts.top() + 16, texts.width(), 12), time, timeFont,
                     NotchColors::white(0.55));
        // Copied for the action, since `event` refers into a list the bridge may replace before
        // the click.
        const QString id = event.id;
        targets_.push_back({QStringLiteral("row:") + id,
                            row,
                            [this, id] {
                                if (Workspace* workspace = calendar_.workspace())
                                    AgendaDeepLink::event(id).open(*workspace, calendar_.deepLinks());
                            },
                            {}});
        y += kRowHeight + kRowSpacing;
    }
    if (calendar_.canCreateEvent())
        paintNewEvent(painter, QRectF(0, height() - kNewEventHeight, width(), kNewEventHeight));
}

// Only the left, top and height of `line` are used; the clickable width follows the text. The 15
// before the text is the 11 wide symbol plus a gap of 4, and paintEmpty counts on the same 15 to
// centre the button.
void CalendarTab::paintNewEvent(QPainter* painter, const QRectF& line) {
    const QFont font = kuvoFont(11, QFont::Medium);
    const QString text = T("New event");
    const double width = 11 + 4 + calendarTextWidth(font, text);
    const QRectF rect(line.left(), line.top(), width, line.height());
    if (painter)
        Symbols::paint(*painter, QRectF(rect.left(), rect.center().y() - 5.5, 11, 11), QStringLiteral("plus"),
                       NotchColors::white(0.65));
    calendarLine(painter, rect.adjusted(15, 0, 0, 0), text, font, NotchColors::white(0.65));
    // The time is read at the click, not at the layout, so the new event's slot fits the moment
    // the user asks.
    targets_.push_back({QStringLiteral("new"), rect, [this] { calendar_.createEvent(now_()); },
                        T("Create an event in Kuvo Agenda")});
}

void CalendarTab::paintEmpty(QPainter* painter) {
    const QFont titleFont = kuvoFont(13, QFont::DemiBold);
    const QFont buttonFont = kuvoFont(11);
    const bool canCreate = calendar_.canCreateEvent();
    const double lineTitle = QFontMetricsF(titleFont).height(),
                 lineButton = QFontMetricsF(buttonFont).height();
    // This sum must list the same pieces as the steps of y below, or the block leaves the centre.
    // With line heights of 16 and 14 it is 75, or 97 with the new-event button; in a height of 145
    // the latter starts at 24.
    double total = kSymbolBox + kStackSpacing + lineTitle + kStackSpacing + lineButton;
    if (canCreate) total += kStackSpacing + kNewEventHeight;
    double y = (height() - total) / 2;
    if (painter)
        Symbols::paint(*painter, QRectF(width() / 2.0 - kSymbolBox / 2, y, kSymbolBox, kSymbolBox),
                       QStringLiteral("calendar"), NotchColors::white(0.4));
    y += kSymbolBox + kStackSpacing;
    calendarLine(painter, QRectF(0, y, width(), lineTitle), T("Nothing else today"), titleFont, Qt::white,
                 Qt::AlignCenter);
    y += lineTitle + kStackSpacing;
    const QString open = T("Open Kuvo Agenda");
    const double openWidth = calendarTextWidth(buttonFont, open);
    // As wide as the text, so that only the words react to a click and not the whole line.
    const QRectF openRect(width() / 2.0 - openWidth / 2, y, openWidth, lineButton);
    calendarLine(painter, openRect, open, buttonFont, NotchColors::white(0.55), Qt::AlignCenter);
    targets_.push_back({QStringLiteral("open"), openRect, [this] { calendar_.openAgenda(); }, {}});
    y += lineButton + kStackSpacing;
    if (canCreate) {
        const QFont font = kuvoFont(11, QFont::Medium);
        // Measured beforehand because paintNewEvent starts at the left of its rectangle and does
        // not centre.
        const double newWidth = 15 + calendarTextWidth(font, T("New event"));
        paintNewEvent(painter, QRectF(width() / 2.0 - newWidth / 2, y, newWidth, kNewEventHeight));
    }
}

void CalendarTab::paintMissing(QPainter* painter) {
    QString title, action;
    std::function<void()> run;
    switch (calendar_.link()) {
    case AgendaLink::notInstalled:
        title = T("Events come from Kuvo Agenda");
        action = T("Download for free");
        run = [this] { calendar_.downloadAgenda(); };
        break;
    case AgendaLink::notRunning:
        title = T("Kuvo Agenda is closed");
        action = T("Open Kuvo Agenda");
        run = [this] { calendar_.launchAgenda(); };
        break;
    case AgendaLink::noAccess:
    // content() does not lead here while the link is ready; the case only completes the switch.
    case AgendaLink::ready:
        title = T("No access to Kuvo Agenda");
        action = T("Open Kuvo Agenda");
        run = [this] { calendar_.openAgenda(); };
        break;
    }
    const QFont titleFont = kuvoFont(13, QFont::DemiBold);
    QFont actionFont = kuvoFont(11);
    // Set before the measuring below, so that size and drawing use the same font.
    actionFont.setUnderline(true);
    const double lineTitle = QFontMetricsF(titleFont).height(),
                 lineAction = QFontMetricsF(actionFont).height();
    double y = (height() - (kSymbolBox + kStackSpacing + lineTitle + kStackSpacing + lineAction)) / 2;
    if (painter)
        Symbols::paint(*painter, QRectF(width() / 2.0 - kSymbolBox / 2, y, kSymbolBox, kSymbolBox),
                       QStringLiteral("calendar.badge.exclamationmark"), NotchColors::white(0.5));
    y += kSymbolBox + kStackSpacing;
    calendarLine(painter, QRectF(0, y, width(), lineTitle), title, titleFont, Qt::white, Qt::AlignCenter);
    y += lineTitle + kStackSpacing;
    const double actionWidth = calendarTextWidth(actionFont, action);
    const QRectF actionRect(width() / 2.0 - actionWidth / 2, y, actionWidth, lineAction);
    calendarLine(painter, actionRect, action, actionFont, NotchColors::white(0.65), Qt::AlignCenter);
    targets_.push_back({QStringLiteral("action"), actionRect, run, {}});
}

// The pointer leads into targets_ and ends with the next clear. A click's action can cause one
// through the bridge's signals, hence the copy in mouseReleaseEvent.
const CalendarTab::Target* CalendarTab::targetAt(const QPointF& point) const {
    // The Join button lies over its row and was added first.
    for (const Target& target : targets_)
        if (target.rect.contains(point)) return &target;
    return nullptr;
}

void CalendarTab::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (const Target* target = targetAt(event->position())) {
        const auto action = target->action; // the action may change the targets
        action();
    }
}

bool CalendarTab::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Target* target = targetAt(help->pos());
        // Passing the target's rectangle makes Qt hide the tip once the pointer leaves it. Over a
        // target without a tip, or over none, a tip still showing is taken down.
        if (target && !target->tip.isEmpty())
            QToolTip::showText(help->globalPos(), target->tip, this, target->rect.toRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kuvo
