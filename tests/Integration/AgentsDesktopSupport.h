#pragma once

// Driving the notch's agents tab on the virtual desktop: a real hook for a permission request waiting in
// an xterm, the tab's pending dot and the card's buttons found on the screen's pixels, and clicks made
// with the real pointer.

#include <QColor>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace kuvo {

class XConnection;

namespace desktop {
class ChildProcess;
}

namespace agentsdesktop {

// The open agents tab's content, on the virtual desktop's screen.
inline constexpr double panelX = 587.2;
inline const QRect content(static_cast<int>(panelX) + 54, 36, 638, 150);
inline const QColor accent(0x34, 0x99, 0xFF);
inline const QColor orange(255, 159, 10);

void xdo(const QStringList& arguments);
void click(QPoint at);

// The screen's pixels in a rectangle, read from the root window.
struct Screen {
    QRect area;
    std::vector<QColor> pixels;

    static Screen grab(XConnection& x, QRect area);
    // The bounding box of the pixels near `colour`, in screen coordinates.
    std::optional<QRect> find(const QColor& colour, int tolerance = 24) const;
};

// A hook for "ls -la" waiting in its own xterm; its output and exit status land in files.
struct Hook {
    std::unique_ptr<desktop::ChildProcess> terminal;
    QString out;
    QString status;
    QString title;

    Hook();
    Hook(Hook&&) noexcept;
    ~Hook();
};

// Starts `program --agent-hook` in an xterm for a Bash request from a session working in `cwd`; its
// files go in `folder`, named after `name`.
Hook startHook(const QString& program, const QProcessEnvironment& environment, const QString& cwd,
               const QString& folder, const QString& name);
QByteArray read(const QString& path);
bool finished(const Hook& hook);

// Hovers the notch open and waits for the agents tab's pending dot; answers its centre. The pointer
// keeps moving a little, as a hand does: a window brought to the front may switch the desktop, after
// which the notch opens only for a pointer that moves.
std::optional<QPoint> openWithPendingDot(XConnection& x);
// The card's "Allow" button, found by its colour.
std::optional<QRect> allowButton(XConnection& x);

} // namespace agentsdesktop
} // namespace kuvo
