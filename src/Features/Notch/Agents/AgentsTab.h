#pragma once

#include "Features/Notch/Agents/AgentSession.h"
#include "Features/Notch/Agents/PermissionLayout.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

class AgentMonitor;
class Clock;
class PermissionCard;

// The notch's agents tab: a banner while an answer could not reach its hook, the card of the first
// request waiting for an answer, and the sessions the monitor knows (four, or one under a card, none
// under an expanded card), or an empty state. A click on a session closes the panel and goes to it.
class AgentsTab : public QWidget {
    Q_OBJECT
public:
    static constexpr double rowHeight = 24;
    static constexpr double rowSpacing = 4;
    static constexpr double spacing = 8;
    static constexpr double topMargin = 4;

    // `mascot` says whether the mascot stands in for plain symbols (its presence is not off).
    AgentsTab(AgentMonitor& agents, Clock& clock, std::function<void()> onCollapse,
              std::function<bool()> mascot, QWidget* parent = nullptr);
    ~AgentsTab() override;

    // The sessions shown as rows, with where each one is.
    struct Row {
        AgentSession session;
        QRectF rect;
    };
    const std::vector<Row>& rows() const { return rows_; }
    PermissionCard* card() const { return card_; }
    bool showsEmptyState() const { return emptyState_; }
    bool showsBanner() const;
    // The line over the card: hooks that cannot reach the program, a question that went back to the
    // terminal, or a request this copy refused.
    QString bannerText() const;
    double bannerHeight() const;
    const std::optional<QString>& expandedRequest() const { return expanded_; }

    static QString stateText(AgentSession::State state);
    static QColor stateColor(AgentSession::State state);
    static bool pulses(AgentSession::State state);
    // "12 s", "3 min", "2 h" since the session's last update.
    static QString age(double seconds);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    bool bannerIsOneLine() const;
    void paintRow(QPainter& painter, const Row& row) const;
    void paintEmptyState(QPainter& painter) const;
    double pulsePhase() const;

    AgentMonitor& agents_;
    Clock& clock_;
    std::function<void()> onCollapse_;
    std::function<bool()> mascot_;
    PermissionLayoutCache cache_;
    PermissionCard* card_;
    std::optional<QString> expanded_;
    std::vector<Row> rows_;
    bool emptyState_ = false;
    QTimer breathing_;
};

} // namespace kuvo
