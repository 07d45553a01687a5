#pragma once

#include <QDateTime>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

class CalendarBridge;
struct CalendarEvent;

// The notch's calendar tab: the rest of today's events from the calendar bridge, with a Join button for a
// meeting about to start and a new-event button, or one line on what keeps the events away (the
// calendar application missing, closed or unreadable). It asks the bridge to reload whenever it shows.
class CalendarTab : public QWidget {
    Q_OBJECT
public:
    enum class Content { missingApplication, list, empty };
    static constexpr int maxRows = 4;
    static constexpr qint64 joinWindowSeconds = 900;

    // `now` is read at every drawing, for the relative texts and the Join button.
    CalendarTab(CalendarBridge& calendar, std::function<QDateTime()> now, QWidget* parent = nullptr);

    Content content() const;
    // "now", "in 5 min", "in 1 h": the start as the row shows it.
    static QString relative(const QDateTime& start, const QDateTime& now);
    // Whether the row offers the Join button at `now`.
    static bool showsJoin(const CalendarEvent& event, const QDateTime& now);
    // Where the user clicks, by name ("row:<id>", "join:<id>", "new", "open", "action"); empty when not
    // shown.
    QRectF target(const QString& name) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Target {
        QString name;
        QRectF rect;
        std::function<void()> action;
        QString tip;
    };

    void layoutTargets();
    // Without a painter these only lay out the click targets.
    void paintList(QPainter* painter);
    void paintEmpty(QPainter* painter);
    void paintMissing(QPainter* painter);
    void paintNewEvent(QPainter* painter, const QRectF& rect);
    const Target* targetAt(const QPointF& point) const;

    CalendarBridge& calendar_;
    std::function<QDateTime()> now_;
    std::vector<Target> targets_;
};

} // namespace kuvo
