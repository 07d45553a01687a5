#pragma once

#include "Features/Notch/Agents/AgentSession.h"
#include "Features/Notch/Agents/Core/AgentEvent.h"
#include "Features/Notch/Agents/PermissionLayout.h"
#include "KuvoKit/KuvoTween.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;

namespace kuvo {

class Clock;

// One permission request of the coding agent, answered from the notch: who asks and where, the
// request's detail in a small fixed-width box, a warning when it should be read in the terminal, and
// "In the terminal", "Deny" and "Allow". "Allow" is offered only for a verified, whole request whose
// detail fits the card and reads plainly. The answer buttons ignore clicks for 0.6 s after the card
// shows, after the request changes and after "Allow" becomes available, so a click meant for what was
// there before never answers what is there now.
class PermissionCard : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds armDelay{600};
    static constexpr double inset = 6;
    static constexpr double spacing = 6;
    static constexpr double buttonHeight = 22;

    enum class Button { terminal, showAll, deny, allow };

    PermissionCard(Clock& clock, PermissionLayoutCache& cache, QWidget* parent = nullptr);

    // A new request (by id) arms the buttons anew.
    void setRequest(const AgentPermission& request, int extra);
    const AgentPermission& request() const { return request_; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return expanded_; }

    const PermissionLayout& layout() const;
    bool allowed() const;
    // The width the detail text has.
    double textWidth() const;
    // Answers with `decision` when the buttons are armed and the decision is open now; else nothing.
    void click(AgentDecision decision);
    std::optional<std::chrono::steady_clock::time_point> armedAt() const { return armedAt_; }
    // Where a button is, in the card's coordinates; empty when it is not shown.
    QRectF buttonRect(Button button) const;
    // The warning line, or empty.
    QString warning() const;
    // Lines of the detail box's text while collapsed or fitting.
    int shownLines() const;
    // The card's height at `cardWidth`, its lines and warning counted at that width, not its present one.
    int heightFor(double cardWidth) const;

    // The card comes in (and goes) fading and growing from 0.94 of its size, hung from its top edge: one
    // that has not come in yet starts transparent at 0.94. `leave` hides it at the end; off screen at once.
    void appear();
    void leave();
    bool isLeaving() const { return leaving_; }
    // How far the card has come in, and how far a pressed button has shrunk towards 0.95.
    double presence() const;
    double pressedScale(Button button) const;

    std::function<void(AgentDecision)> answer;
    // The user asked to expand or collapse the detail.
    std::function<void(bool)> onExpand;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    struct Target {
        Button button;
        QRectF rect;
        QString title;
        QString help;
    };
    void arm();
    void relayout();
    static double textWidthFor(double cardWidth);
    const PermissionLayout& layoutFor(double cardWidth) const;
    QString warningFor(double cardWidth) const;
    int linesFor(double cardWidth) const;
    double boxHeight(double cardWidth) const;
    std::vector<Target> targets() const;
    void paintBadges(QPainter& painter, double top);
    void press(std::optional<Button> button);
    void frame();
    void startFrames();

    Clock& clock_;
    PermissionLayoutCache& cache_;
    AgentPermission request_;
    int extra_ = 0;
    bool expanded_ = false;
    bool shown_ = false;
    // Came in and has not gone since.
    bool appeared_ = false;
    bool wasAllowed_ = false;
    std::optional<std::chrono::steady_clock::time_point> armedAt_;
    QPointer<QPlainTextEdit> scroller_;
    KuvoTween presence_{1};
    bool leaving_ = false;
    std::optional<Button> pressed_;
    KuvoTween press_{1};
    QTimer frames_;
};

} // namespace kuvo
