// The real program's command bar on the virtual desktop: its shortcut opens the panel over another
// window, typing finds an installed application, Return gives the keyboard back and then starts the
// application with its arguments exactly as its desktop entry writes them; Escape and a click elsewhere
// close it without running anything.

#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DesktopEntry.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XcbHotKeys.h"
#include "Platform/Shortcut.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

bool xdotool(const QStringList& arguments) {
    return desktop::run(QStringLiteral("xdotool"), arguments).ok();
}

std::optional<std::uint32_t> activeWindow() {
    const auto result = desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
    bool ok = false;
    const std::uint32_t id = QString::fromUtf8(result.out).trimmed().toUInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

// The window with the keyboard focus (its client window, not a frame or a child).
std::optional<std::uint32_t> focusedWindow() {
    const auto result = desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    bool ok = false;
    const std::uint32_t id = QString::fromUtf8(result.out).trimmed().toUInt(&ok);
    return ok ? std::optional(id) : std::nullopt;
}

class CommandBarDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        // The argument holds what a shell would split or expand; it must arrive as one, verbatim.
        made = root.path() + QStringLiteral("/made; \"quoted\" $HOME 'x'");
        writeFile(environment.value(QStringLiteral("XDG_DATA_HOME")) +
                      QStringLiteral("/applications/kuvo-test-quuxmaker.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Quuxmaker\nExec=" +
                      DesktopEntry::execValue({QStringLiteral("/bin/mkdir"), made}).toUtf8() + "\n");

        // Alt+Space is the window menu of openbox's stock configuration. When another client holds it the
        // program cannot have it either, so the test gives the bar a free shortcut instead.
        {
            XcbHotKeys probe(std::make_shared<XConnection>());
            altSpaceFree = probe.registerHotKey(1, 49, Shortcut::option);
            probe.unregisterHotKey(1);
        }
        keys = altSpaceFree ? QStringLiteral("alt+space") : QStringLiteral("ctrl+alt+space");
        QByteArray settings = R"({"didFinishOnboarding": true, "feature.commandbar.enabled": true)";
        if (!altSpaceFree) settings += R"(, "shortcut.commandBar.toggle": "49:6144")";
        writeFile(environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                      QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json"),
                  settings + "}");
        if (!altSpaceFree)
            RecordProperty("note", "Alt+Space is held by the window manager; tested on Ctrl+Alt+Space");
    }

    static void writeFile(const QString& path, const QByteArray& contents) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // An xmessage window with the keyboard.
    std::uint32_t startMessage(desktop::ChildProcess& process, const QString& name, int x) {
        process.start(QStringLiteral("xmessage"), {QStringLiteral("-name"), name, QStringLiteral("-geometry"),
                                                   QStringLiteral("300x120+%1+40").arg(x), name});
        std::optional<std::uint32_t> window;
        EXPECT_TRUE(waitUntil([&] { return (window = desktop::findWindowByClass(name)).has_value(); }, 10s));
        if (!window) return 0;
        EXPECT_TRUE(
            xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window)}));
        return *window;
    }

    // The panel is kept out of the window manager's care, so it is never in its client list.
    bool panelShown(desktop::AppProcess& app) {
        const auto window = desktop::shownPopup(app.pid());
        return window && desktop::windowTitle(*window) == QLatin1String("Command bar");
    }

    int panelHeight(desktop::AppProcess& app) { return panelGeometry(app).height(); }

    QRect panelGeometry(desktop::AppProcess& app) {
        const auto window = desktop::shownPopup(app.pid());
        if (!window) return {};
        const auto result =
            desktop::run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                     QStringLiteral("--shell"), QString::number(*window)});
        QRect geometry;
        for (const QByteArray& line : result.out.split('\n')) {
            const int value = line.mid(line.indexOf('=') + 1).toInt();
            if (line.startsWith("X=")) geometry.moveLeft(value);
            if (line.startsWith("Y=")) geometry.moveTop(value);
            if (line.startsWith("WIDTH=")) geometry.setWidth(value);
            if (line.startsWith("HEIGHT=")) geometry.setHeight(value);
        }
        return geometry;
    }

    // The tray icon can be up before the modules have bound their shortcuts, so an early press may find
    // no grab yet: pressed again until the panel shows.
    void open(desktop::AppProcess& app) {
        bool shown = false;
        for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
            ASSERT_TRUE(xdotool({QStringLiteral("key"), keys}));
            shown = waitUntil([&] { return panelShown(app); }, 2s);
        }
        ASSERT_TRUE(shown) << "the shortcut opened no panel";
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
    QString made;
    bool altSpaceFree = false;
    QString keys;
};

TEST_F(CommandBarDesktop, ReturnGivesTheKeyboardBackThenStartsTheApplication) {
    desktop::ChildProcess message;
    const std::uint32_t front = startMessage(message, QStringLiteral("kuvo-front"), 40);
    ASSERT_NE(front, 0u);
    desktop::AppProcess app({}, environment);
    // The program is up once its tray icon is.
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app.pid()).has_value(); }, 30s));
    ASSERT_EQ(activeWindow(), front);

    open(app);
    ASSERT_TRUE(xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("quuxm")}));
    // The applications arrive after the scan: the panel then grows from "Nothing matches" to one row.
    ASSERT_TRUE(waitUntil([&] { return panelHeight(app) == 62 + 46 + 8; }, 10s)) << panelHeight(app);
    QElapsedTimer sinceReturn;
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    sinceReturn.start();
    EXPECT_TRUE(waitUntil([&] { return QFileInfo(made).isDir(); }, 5s)) << made.toStdString();
    // The program waits at most 0.36 s for the keyboard to come back; the figure is kept, not asserted,
    // since a loaded machine and the sanitizers stretch it.
    RecordProperty("return_to_start_ms", static_cast<int>(sinceReturn.elapsed()));
    EXPECT_FALSE(panelShown(app));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == front && focusedWindow() == front; }, 5s));

    // Escape gives the keyboard back and runs nothing.
    ASSERT_TRUE(QDir(made).removeRecursively());
    open(app);
    ASSERT_TRUE(xdotool({QStringLiteral("type"), QStringLiteral("quuxm")}));
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == front && focusedWindow() == front; }, 5s));
    EXPECT_FALSE(waitUntil([&] { return QFileInfo(made).exists(); }, 1s));
}

// Without a compositor the rounded panel is cut to its shape: its corners show what lies below, not black.
TEST_F(CommandBarDesktop, ItsCornersShowTheDesktopBelowWithoutACompositor) {
    desktop::AppProcess app({}, environment);
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app.pid()).has_value(); }, 30s));
    const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    open(app);
    QRect frame;
    ASSERT_TRUE(waitUntil([&] { return (frame = panelGeometry(app)).height() > 100; }, 5s));
    const auto grab = [&frame] {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .toImage();
    };
    const QImage below = before.copy(frame);
    const QPoint middle(frame.width() / 2, 30);
    // Mapped is not yet drawn: the panel's own body shows in its middle once it has painted.
    QImage shown;
    ASSERT_TRUE(waitUntil([&] {
        shown = grab();
        return shown.pixel(middle) != below.pixel(middle);
    })) << "the panel never drew its body";
    const int right = frame.width() - 1;
    const int bottom = frame.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(1, 1), QPoint(right, 0), QPoint(right, 1),
          QPoint(0, bottom), QPoint(1, bottom), QPoint(right, bottom)})
        EXPECT_EQ(shown.pixel(corner), below.pixel(corner))
            << "corner (" << corner.x() << ", " << corner.y() << ") "
            << qPrintable(shown.pixelColor(corner).name()) << " over "
            << qPrintable(below.pixelColor(corner).name());
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }, 5s));
}

TEST_F(CommandBarDesktop, AClickElsewhereClosesWithoutGivingTheKeyboardBack) {
    desktop::ChildProcess first;
    desktop::ChildProcess second;
    const std::uint32_t other = startMessage(second, QStringLiteral("kuvo-other"), 700);
    const std::uint32_t front = startMessage(first, QStringLiteral("kuvo-front"), 40);
    ASSERT_NE(front, 0u);
    ASSERT_NE(other, 0u);
    desktop::AppProcess app({}, environment);
    ASSERT_TRUE(waitUntil([&] { return desktop::embeddedWindow(app.pid()).has_value(); }, 30s));
    ASSERT_TRUE(
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(front)}));

    open(app);
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(other),
                 QStringLiteral("20"), QStringLiteral("20"), QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(app); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == other; }, 5s));
    EXPECT_FALSE(waitUntil([&] { return activeWindow() == front; }, 1s));
}

} // namespace
} // namespace kuvo
