// The clipboard history end to end: the real program on the virtual desktop records what another program
// copies, opens its panel with the history shortcut, pastes the chosen entry into the window the user
// came from and keeps concealed copies and copies made in an excluded program out; plain paste leaves only
// text.

#include "DesktopSupport.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Platform/Shortcut.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

desktop::CommandResult runXdotool(const QStringList& arguments) {
    return desktop::run(QStringLiteral("xdotool"), arguments);
}

QString fixturePath() {
    return QStringLiteral(KUVO_BINARY_DIR "/tests/clipboard_fixture");
}

// The fixture program: its window's title is "<prefix>|" and what is typed in it. Started under another
// file name (`program`, a link to it), its windows are of that class: another program to the history.
class Fixture {
public:
    explicit Fixture(const QString& prefix, const QStringList& more = {},
                     const QString& program = fixturePath())
        : prefix_(prefix) {
        process_.start(program, QStringList{QStringLiteral("--label"), prefix} + more);
        process_.waitForStarted();
    }
    std::optional<std::uint32_t> window() const {
        return desktop::managedWindow(process_.processId(), prefix_ + QStringLiteral("|"));
    }
    QString typed() const {
        const auto id = window();
        return id ? desktop::windowTitle(*id).mid(prefix_.size() + 1) : QString();
    }
    bool activate() const {
        const auto id = window();
        return id &&
               runXdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*id)})
                   .ok();
    }

private:
    QString prefix_;
    desktop::ChildProcess process_;
};

// The panel's height in pixels, while it shows.
std::optional<int> panelHeight(qint64 pid) {
    const auto popup = desktop::shownPopup(pid);
    if (!popup) return std::nullopt;
    const auto geometry = runXdotool({QStringLiteral("getwindowgeometry"), QString::number(*popup)});
    const auto match =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(QString::fromUtf8(geometry.out));
    return match.hasMatch() ? std::optional(match.captured(2).toInt()) : std::nullopt;
}

// Its height once it also holds the keyboard focus, so that keys typed now reach it: it is mapped a moment
// before the focus moves.
std::optional<int> keyPanelHeight(qint64 pid) {
    const auto popup = desktop::shownPopup(pid);
    const auto focus = runXdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")});
    if (!popup || !focus.ok() || focus.out.trimmed().toUInt() != *popup) return std::nullopt;
    return panelHeight(pid);
}

QByteArray clipboardTargets() {
    return desktop::run(QStringLiteral("xclip"),
                        {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                         QStringLiteral("-t"), QStringLiteral("TARGETS")})
        .out;
}

QString clipboardText() {
    return QString::fromUtf8(
        desktop::run(QStringLiteral("xclip"),
                     {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")})
            .out);
}

TEST(ClipboardDesktopTest, CopyOpenPasteAndKeepConcealedAndExcludedCopiesOut) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    Fixture editor(QStringLiteral("editor"));
    ASSERT_TRUE(desktop::waitUntil([&] { return editor.window().has_value(); }, 10s));
    const auto environment = desktop::isolatedEnvironment(home.path());
    // The user excluded the program whose windows are of the class "kuvobank".
    const QString folder =
        environment.value(QStringLiteral("XDG_CONFIG_HOME")) + QStringLiteral("/com.kelvorand.kuvo.control");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile settings(folder + QStringLiteral("/com.kelvorand.kuvo.control.json"));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write(R"({"clipboard.excludedApps": ["kuvobank"]})");
    settings.close();
    // A first run: the welcome card may take the keyboard after the editor did, leaving no window active.
    desktop::AppProcess app({}, environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 15s)) << "never started";
    ASSERT_TRUE(editor.activate());

    ASSERT_TRUE(desktop::run(QStringLiteral("xclip"),
                             {QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s,
                             "hello from xclip")
                    .ok());
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
    // One entry: 58 + 74 pixels.
    ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app.pid()) == 132; }, 10s))
        << "panel: " << panelHeight(app.pid()).value_or(-1);
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("Return")}).ok());
    EXPECT_TRUE(desktop::waitUntil([&] { return editor.typed() == QStringLiteral("hello from xclip"); }, 10s))
        << "typed: " << editor.typed().toStdString();
    EXPECT_FALSE(panelHeight(app.pid()).has_value());

    // A secret copied by a password manager stays out, and the paste's own write was not captured.
    Fixture vault(QStringLiteral("vault"), {QStringLiteral("--concealed"), QStringLiteral("hunter2")});
    ASSERT_TRUE(
        desktop::waitUntil([&] { return clipboardTargets().contains("x-kde-passwordManagerHint"); }, 10s));

    // Nor is what the user copies in the excluded program, whether the history reads it while that
    // program is in front or only once the editor has come back.
    QTemporaryDir programs;
    const QString bankProgram = programs.filePath(QStringLiteral("kuvobank"));
    ASSERT_TRUE(QFile::link(fixturePath(), bankProgram));
    Fixture bank(QStringLiteral("bank"), {}, bankProgram);
    ASSERT_TRUE(desktop::waitUntil([&] { return bank.window().has_value(); }, 10s));
    ASSERT_TRUE(bank.activate());
    ASSERT_TRUE(runXdotool({QStringLiteral("type"), QStringLiteral("iban 42")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return bank.typed() == QStringLiteral("iban 42"); }, 10s));
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return clipboardText() == QStringLiteral("iban 42"); }, 10s));
    ASSERT_TRUE(editor.activate());
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app.pid()).has_value(); }, 10s));
    EXPECT_EQ(panelHeight(app.pid()), 132) << "still one entry: neither the secret nor the excluded copy";

    // Escape hides it and later keys reach the editor again.
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("Escape")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return !panelHeight(app.pid()).has_value(); }, 10s));
    ASSERT_TRUE(editor.activate());
    ASSERT_TRUE(runXdotool({QStringLiteral("type"), QStringLiteral("!")}).ok());
    EXPECT_TRUE(
        desktop::waitUntil([&] { return editor.typed() == QStringLiteral("hello from xclip!"); }, 10s))
        << "typed: " << editor.typed().toStdString();

    // A click elsewhere hides it too.
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app.pid()).has_value(); }, 10s));
    const auto editorWindow = editor.window();
    ASSERT_TRUE(editorWindow);
    ASSERT_TRUE(
        runXdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*editorWindow),
                    QStringLiteral("20"), QStringLiteral("10"), QStringLiteral("click"), QStringLiteral("1")})
            .ok());
    EXPECT_TRUE(desktop::waitUntil([&] { return !panelHeight(app.pid()).has_value(); }, 10s));

    // Plain paste of rich text: only text stays on the clipboard, and it is typed.
    Fixture rich(QStringLiteral("rich"), {QStringLiteral("--html"), QStringLiteral("<b>bold</b> move")});
    ASSERT_TRUE(desktop::waitUntil([&] { return clipboardTargets().contains("text/html"); }, 10s));
    ASSERT_TRUE(editor.activate());
    ASSERT_TRUE(
        runXdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")}).ok());
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+alt+shift+v")}).ok());
    EXPECT_TRUE(desktop::waitUntil([&] { return editor.typed() == QStringLiteral("bold move"); }, 10s))
        << "typed: " << editor.typed().toStdString();
    const QByteArray targets = clipboardTargets();
    EXPECT_FALSE(targets.contains("text/html")) << targets.toStdString();
    EXPECT_TRUE(targets.contains("UTF8_STRING") || targets.contains("text/plain")) << targets.toStdString();
}

// The panel and the keyboard: two other programs' windows, the program with its panels' log, the panel
// opened and closed once as a user does.
class ClipboardPanelFocus : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(desktop::waitUntil([&] { return editor.window() && other.window(); }, 10s));
        // In a corner, away from the panel at the screen's centre: a click on it never meets the panel.
        ASSERT_TRUE(runXdotool({QStringLiteral("windowmove"), QStringLiteral("--sync"),
                                QString::number(*other.window()), QStringLiteral("0"), QStringLiteral("0")})
                        .ok());
        auto environment = desktop::isolatedEnvironment(home.path());
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
        desktop::logHotKeys(environment);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           environment.value(QStringLiteral("QT_LOGGING_RULES")) +
                               QStringLiteral(";com.kelvorand.kuvo.control.panels.debug=true"));
        app.emplace(QStringList{}, environment);
        const Shortcut history = ClipboardFeature::historyShortcut().fallback;
        ASSERT_TRUE(desktop::waitForHotKey(*app, history.keyCode, history.modifiers, 60s))
            << "the program never took its shortcut";
        ASSERT_TRUE(editor.activate());
        ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app->pid()).has_value(); }, 10s));
        ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("Escape")}).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return !panelHeight(app->pid()).has_value(); }, 10s));
    }

    qsizetype said(const char* what) const {
        return app->log().count(QStringLiteral("%1: \"kuvo.clipboard.panel\"").arg(QLatin1String(what)));
    }
    // xdotool's words for a click at the top left of the other program's window.
    QStringList clickOther() const {
        return {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*other.window()),
                QStringLiteral("20"),        QStringLiteral("10"),       QStringLiteral("click"),
                QStringLiteral("1")};
    }
    std::string focusReport() const {
        return "focus " +
               runXdotool({QStringLiteral("getwindowfocus"), QStringLiteral("-f")})
                   .out.trimmed()
                   .toStdString() +
               ", panel " + std::to_string(desktop::shownPopup(app->pid()).value_or(0)) + "; " +
               app->log().toStdString();
    }

    QTemporaryDir home;
    Fixture editor{QStringLiteral("editor")};
    Fixture other{QStringLiteral("other")};
    std::optional<desktop::AppProcess> app;
};

// A click in another window while the panel is on its way, before it has the keyboard: the server refuses
// the panel the focus when the click's is newer, and a panel shown without the keyboard could be closed
// neither by Escape nor by a click elsewhere. It must go, or hold the keyboard when it took it after the
// click. Which way the race goes differs from run to run; neither may leave a panel without the keyboard.
TEST_F(ClipboardPanelFocus, AClickElsewhereAsThePanelOpensLeavesNoPanelWithoutTheKeyboard) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(editor.activate());
        const auto shown = said("panel mostrado");
        const auto hidden = said("panel oculto");
        ASSERT_TRUE(
            runXdotool(QStringList{QStringLiteral("key"), QStringLiteral("super+shift+v")} + clickOther())
                .ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return said("panel mostrado") > shown; }, 10s)) << focusReport();
        bool focused = false;
        ASSERT_TRUE(desktop::waitUntil(
            [&] {
                focused = keyPanelHeight(app->pid()).has_value();
                return focused || said("panel oculto") > hidden;
            },
            10s))
            << "a panel without the keyboard stayed; " << focusReport();
        if (focused) {
            ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("Escape")}).ok());
            ASSERT_TRUE(desktop::waitUntil([&] { return said("panel oculto") > hidden; }, 10s));
        }
    }
}

// Closed with Escape and opened again at once: the toolkit waits a moment after a window loses the focus
// before it tells the program, and the panel took it back within that moment. A click elsewhere must still
// close it.
TEST_F(ClipboardPanelFocus, ReopenedRightAfterEscapeAClickElsewhereStillClosesIt) {
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(editor.activate());
        ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app->pid()).has_value(); }, 10s));
        const auto shown = said("panel mostrado");
        ASSERT_TRUE(
            runXdotool({QStringLiteral("key"), QStringLiteral("Escape"), QStringLiteral("super+shift+v")})
                .ok());
        ASSERT_TRUE(desktop::waitUntil(
            [&] { return said("panel mostrado") > shown && keyPanelHeight(app->pid()).has_value(); }, 10s))
            << focusReport();
        const auto hidden = said("panel oculto");
        ASSERT_TRUE(runXdotool(clickOther()).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return said("panel oculto") > hidden; }, 10s))
            << "the panel stayed after a click elsewhere; " << focusReport();
    }
}

// A stock xterm binds no key to the clipboard: the pick reaches it through the primary selection and
// Shift+Insert.
// Ten copies made by xclip a tenth of a second apart, one of them a picture: each owner is read as the
// server announces it, before the next takes its place, so all ten are in the history, in order. Pasting
// the oldest entry ten times over (it goes to the top each time) walks them from first to last, and the
// program's own writes of the pastes are not taken for copies.
TEST(ClipboardDesktopTest, TenCopiesATenthOfASecondApartAreAllInTheHistoryInOrder) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    auto environment = desktop::isolatedEnvironment(home.path());
    ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    desktop::logHotKeys(environment);
    desktop::AppProcess app({}, environment);
    const Shortcut history = ClipboardFeature::historyShortcut().fallback;
    ASSERT_TRUE(desktop::waitForHotKey(app, history.keyCode, history.modifiers, 60s))
        << "the program never took its shortcut";

    const QString picture = home.filePath(QStringLiteral("copied.png"));
    QImage image(16, 9, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    ASSERT_TRUE(image.save(picture, "PNG"));
    constexpr int pictureAt = 5;
    const auto copied = [](int n) { return QStringLiteral("fast copy %1").arg(n); };
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n <= 10; ++n) {
        // The copies' spacing is the case itself, not a wait for something to happen.
        desktop::waitUntil([&] { return clock.elapsed() >= (n - 1) * 100; }, 10s);
        const QStringList clipboard{QStringLiteral("-selection"), QStringLiteral("clipboard")};
        const auto made =
            n == pictureAt
                ? desktop::run(QStringLiteral("xclip"),
                               clipboard + QStringList{QStringLiteral("-t"), QStringLiteral("image/png"),
                                                       QStringLiteral("-i"), picture})
                : desktop::run(QStringLiteral("xclip"), clipboard, 10s, copied(n).toUtf8());
        ASSERT_TRUE(made.ok()) << n;
    }

    for (int n = 1; n <= 10; ++n) {
        ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
        ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app.pid()).has_value(); }, 10s)) << n;
        QStringList keys{QStringLiteral("key")};
        for (int down = 0; down < 12; ++down)
            keys << QStringLiteral("Down");
        ASSERT_TRUE(runXdotool(keys << QStringLiteral("Return")).ok());
        if (n == pictureAt)
            EXPECT_TRUE(desktop::waitUntil([&] { return clipboardTargets().contains("image/png"); }, 10s))
                << "the oldest entry is not the picture: " << clipboardText().toStdString();
        else
            EXPECT_TRUE(desktop::waitUntil([&] { return clipboardText() == copied(n); }, 10s))
                << "the oldest entry is \"" << clipboardText().toStdString() << "\", not \""
                << copied(n).toStdString() << "\"";
        ASSERT_TRUE(desktop::waitUntil([&] { return !panelHeight(app.pid()).has_value(); }, 10s)) << n;
    }
}

TEST(ClipboardDesktopTest, APickIsPastedIntoAStockXterm) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    const QString received = home.filePath(QStringLiteral("received"));
    // Without canonical input, every key reaches the file at once.
    desktop::ChildProcess terminal;
    terminal.start(QStringLiteral("xterm"),
                   {QStringLiteral("-name"), QStringLiteral("kuvo-xterm"), QStringLiteral("-e"),
                    QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("stty -icanon -echo; exec cat > \"$0\""), received});
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(desktop::waitUntil(
        [&] { return (window = desktop::findWindowByClass(QStringLiteral("kuvo-xterm"))).has_value(); },
        15s));
    desktop::AppProcess app({}, desktop::isolatedEnvironment(home.path()));
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 15s)) << "never started";
    ASSERT_TRUE(
        runXdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*window)})
            .ok());

    ASSERT_TRUE(desktop::run(QStringLiteral("xclip"),
                             {QStringLiteral("-selection"), QStringLiteral("clipboard")}, 10s, "echo picked")
                    .ok());
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("super+shift+v")}).ok());
    ASSERT_TRUE(desktop::waitUntil([&] { return keyPanelHeight(app.pid()) == 132; }, 10s))
        << "panel: " << panelHeight(app.pid()).value_or(-1);
    ASSERT_TRUE(runXdotool({QStringLiteral("key"), QStringLiteral("Return")}).ok());
    const auto contents = [&] {
        QFile file(received);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    EXPECT_TRUE(desktop::waitUntil([&] { return contents() == QStringLiteral("echo picked"); }, 10s))
        << "received: " << contents().toStdString();
}

} // namespace
} // namespace kuvo
