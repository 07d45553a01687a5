/*
 * Drives the real pointer through xdotool and reads the result back as pixels of the root window,
 * so a test sees and clicks what a person would. startHook() runs a hook in an xterm whose shell
 * leaves its output and exit status in files, which finished() and read() look at later. Screen
 * finds a colour in a grabbed rectangle, and the place found can go to click(). Only
 * openWithPendingDot() polls; allowButton() and finished() answer for the moment of the call.
 */
#include "Integration/AgentsDesktopSupport.h"

#include "Integration/DesktopSupport.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QFile>

#include <cstdlib>
#include <utility>

namespace kuvo::agentsdesktop {

using namespace std::chrono_literals;

void xdo(const QStringList& arguments) {
    desktop::run(QStringLiteral("xdotool"), arguments);
}

void click(QPoint at) {
    xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    xdo({QStringLiteral("click"), QStringLiteral("1")});
}

Screen Screen::grab(XConnection& x, QRect area) {
    Screen screen{area, {}};
    xcb_connection_t* c = x.get();
    const XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), static_cast<int16_t>(area.x()),
                      static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                      static_cast<uint16_t>(area.height()), ~0u),
        nullptr));
    // A failed or short reply gives a Screen without pixels, in which find() finds nothing, so a
    // polling caller simply tries again.
    if (!image || xcb_get_image_data_length(image.get()) < area.width() * area.height() * 4) return screen;
    const uint8_t* data = xcb_get_image_data(image.get());
    // Each pixel takes four bytes, blue first: pixel 1 starts at byte 4 and has its red at byte 6.
    for (int i = 0; i < area.width() * area.height(); ++i)
        screen.pixels.emplace_back(data[4 * i + 2], data[4 * i + 1], data[4 * i]);
    return screen;
}

// The tolerance holds for each channel by itself: orange (255, 159, 10) with 30 takes green from
// 129 to 189. Separate patches of the colour are joined into one box.
std::optional<QRect> Screen::find(const QColor& colour, int tolerance) const {
    QRect box;
    for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
        const QColor& p = pixels[i];
        if (std::abs(p.red() - colour.red()) > tolerance ||
            std::abs(p.green() - colour.green()) > tolerance ||
            std::abs(p.blue() - colour.blue()) > tolerance)
            continue;
        // Pixels lie row by row: with an area at (1050, 4) and 250 wide, index 503 is column 3 of
        // row 2, so (1053, 6).
        const QRect at(area.x() + i % area.width(), area.y() + i / area.width(), 1, 1);
        box = box.isNull() ? at : box.united(at);
    }
    if (box.isNull()) return std::nullopt;
    return box;
}

// Defaulted here because the header only declares ChildProcess, and unique_ptr needs the whole
// type to destroy it.
Hook::Hook() = default;
Hook::Hook(Hook&&) noexcept = default;
Hook::~Hook() = default;

Hook startHook(const QString& program, const QProcessEnvironment& environment, const QString& cwd,
               const QString& folder, const QString& name) {
    Hook hook;
    hook.terminal = std::make_unique<desktop::ChildProcess>();
    hook.out = folder + QLatin1Char('/') + name + QStringLiteral(".out");
    hook.status = folder + QLatin1Char('/') + name + QStringLiteral(".status");
    hook.title = QStringLiteral("kuvo-hook-") + name;
    const QString input =
        QStringLiteral(
            R"({"hook_event_name":"PermissionRequest","session_id":"s1","cwd":"%1","tool_name":"Bash","tool_input":{"command":"ls -la"}})")
            .arg(cwd);
    QProcessEnvironment env = environment;
    // Passed through the environment, so the JSON's quotes never meet the shell's own quoting.
    env.insert(QStringLiteral("HOOK_INPUT"), input);
    env.insert(QStringLiteral("HOOK_PROGRAM"), program);
    hook.terminal->setProcessEnvironment(env);
    hook.terminal->start(QStringLiteral("xterm"),
                         {QStringLiteral("-T"), hook.title, QStringLiteral("-e"), QStringLiteral("sh"),
                          QStringLiteral("-c"),
                          QStringLiteral("printf %s \"$HOOK_INPUT\" | \"$HOOK_PROGRAM\" --agent-hook > '%1'; "
                                         "echo $? > '%2'")
                              .arg(hook.out, hook.status)});
    return hook;
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool finished(const Hook& hook) {
    // The shell creates the status file before echo fills it, so existence alone is not enough.
    return QFile::exists(hook.status) && !read(hook.status).isEmpty();
}

std::optional<QPoint> openWithPendingDot(XConnection& x) {
    std::optional<QRect> dot, before;
    int step = 0;
    // The same place twice running: a dot seen while the panel still opens may not be where it comes to rest,
    // and a click there would miss the button on a slow machine.
    const bool found = desktop::waitUntil(
        [&] {
            // The pointer alternates between 960 and 958, so every try is a real move.
            xdo({QStringLiteral("mousemove"), QString::number(958 + 2 * (++step % 2)), QStringLiteral("10")});
            before = std::exchange(dot, Screen::grab(x, QRect(1050, 4, 250, 20)).find(orange, 30));
            // Two empty results compare equal too, hence the check for a value.
            return dot.has_value() && dot == before;
        },
        15s);
    if (!found) return std::nullopt;
    // The dot sits 3 in from the button's top right corner; the button is 32 wide.
    return QPoint(dot->right() + 3 - 16, 19);
}

std::optional<QRect> allowButton(XConnection& x) {
    return Screen::grab(x, content).find(accent, 30);
}

} // namespace kuvo::agentsdesktop
