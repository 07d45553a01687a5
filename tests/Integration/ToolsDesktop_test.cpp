// The small screen tools end to end on the virtual desktop: the keyboard lock swallows xdotool's keys until
// a click, and lets go at its bound by itself when nobody unlocks it; the quit guard holds back a quick
// Ctrl+Q, lets a held one and Ctrl+Shift+Q through; the microphone shortcut mutes the real default source;
// the desktop icons follow a GSettings key; the dimmer's ramps are scaled and come back on SIGTERM and
// after a crash; with a compositor the dimmer veils the screen instead and clicks pass through the veil.

#include "DesktopSupport.h"
#include "Platform/Linux/GSettingsDesktopIcons.h"
#include "Platform/Linux/RandrDisplayGamma.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"
#include "Platform/Linux/XTestKeyEvents.h"
#include "Platform/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <xcb/randr.h>

#include <cmath>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

QString toolsPactl(const QStringList& arguments) {
    const auto result = desktop::run(QStringLiteral("pactl"), arguments);
    EXPECT_TRUE(result.ok()) << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    return QString::fromUtf8(result.out).trimmed();
}

// The fixture program of tests/ToolsFixture: its title is "<label>|" and what reached it.
class ToolsFixtureWindow {
public:
    explicit ToolsFixtureWindow(const QString& label, const QStringList& more = {}) : label_(label) {
        process_.start(QStringLiteral(KUVO_BINARY_DIR "/tests/tools_fixture"),
                       QStringList{QStringLiteral("--label"), label} + more);
        process_.waitForStarted();
    }
    std::optional<std::uint32_t> window() const {
        return desktop::managedWindow(process_.processId(), label_ + QStringLiteral("|"));
    }
    QString received() const {
        const auto id = window();
        return id ? desktop::windowTitle(*id).mid(label_.size() + 1) : QString();
    }
    bool activate() const {
        std::optional<std::uint32_t> id;
        return waitUntil([&] { return (id = window()).has_value(); }, 10s) &&
               desktop::xdotool(
                   {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(*id)})
                   .ok();
    }
    bool running() const { return process_.state() != QProcess::NotRunning; }
    void type(const QString& text) const {
        desktop::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
    }

private:
    QString label_;
    desktop::ChildProcess process_;
};

class ToolsDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        environment = desktop::isolatedEnvironment(root.path());
        desktop::logHotKeys(environment);
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    }

    // Starts the program and waits until it holds `keyCode` with `modifiers`.
    std::unique_ptr<desktop::AppProcess> startProgram(std::uint32_t keyCode, std::uint32_t modifiers) {
        auto app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        // Under the sanitizers on a loaded machine the start alone can take half a minute.
        EXPECT_TRUE(desktop::waitForHotKey(*app, keyCode, modifiers, 60s))
            << "the program never took its shortcut";
        return app;
    }

    QTemporaryDir root;
    QProcessEnvironment environment;
};

constexpr std::uint32_t controlOptionCommand = Shortcut::control | Shortcut::option | Shortcut::command;

TEST_F(ToolsDesktop, TheKeyboardLockSwallowsKeysUntilAClick) {
    ToolsFixtureWindow fixture(QStringLiteral("lock"));
    ASSERT_TRUE(fixture.activate());
    const auto app = startProgram(37, controlOptionCommand); // Ctrl+Alt+Super+L
    ASSERT_TRUE(fixture.activate());
    fixture.type(QStringLiteral("ab"));
    ASSERT_TRUE(waitUntil([&] { return fixture.received() == QLatin1String("ab"); }));

    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+l")}).ok());
    std::optional<std::uint32_t> overlay;
    ASSERT_TRUE(waitUntil([&] { return (overlay = desktop::shownPopup(app->pid())).has_value(); }))
        << "no overlay";
    // XTest's keys go through the grab like a keyboard's: they reach no window.
    fixture.type(QStringLiteral("cd"));
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("500"),
                                  QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    ASSERT_TRUE(waitUntil([&] { return !desktop::shownPopup(app->pid()); })) << "the click did not unlock";
    ASSERT_TRUE(fixture.activate());
    fixture.type(QStringLiteral("e"));
    ASSERT_TRUE(waitUntil([&] { return fixture.received().endsWith(QLatin1Char('e')); }));
    EXPECT_EQ(fixture.received(), QStringLiteral("abe"));
}

// Nobody unlocks, as when the main thread hangs: the lock's own thread lets go at its bound.
TEST_F(ToolsDesktop, TheKeyboardLockLetsGoAtItsBoundByItself) {
    ToolsFixtureWindow fixture(QStringLiteral("bound"));
    ASSERT_TRUE(fixture.activate());
    XTestKeyEvents keys(std::make_shared<XConnection>());
    ASSERT_TRUE(keys.lockKeyboard(1500ms));
    fixture.type(QStringLiteral("x"));
    // Typed again and again until a key arrives: only those after the bound can.
    ASSERT_TRUE(waitUntil(
        [&] {
            fixture.type(QStringLiteral("y"));
            return fixture.received().contains(QLatin1Char('y'));
        },
        20s));
    EXPECT_FALSE(fixture.received().contains(QLatin1Char('x')));
    keys.unlockKeyboard();
}

TEST_F(ToolsDesktop, TheQuitGuardHoldsBackAQuickCtrlQAndLetsAHeldOneThrough) {
    ToolsFixtureWindow fixture(QStringLiteral("guard"));
    ASSERT_TRUE(fixture.activate());
    const auto app = startProgram(12, Shortcut::control);
    ASSERT_TRUE(fixture.activate());

    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}).ok());
    EXPECT_TRUE(waitUntil([&] { return desktop::shownPopup(app->pid()).has_value(); })) << "no hint";
    fixture.type(QStringLiteral("k"));
    ASSERT_TRUE(waitUntil([&] { return fixture.received().endsWith(QLatin1Char('k')); }));
    EXPECT_TRUE(fixture.running());

    // Another combination with Q passes untouched.
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+q")}).ok());
    EXPECT_TRUE(waitUntil([&] { return fixture.received().endsWith(QLatin1String("[shift-quit]")); }));

    ASSERT_TRUE(desktop::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+q")}).ok());
    const bool quit = waitUntil([&] { return !fixture.running(); }, 10s);
    desktop::xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+q")});
    EXPECT_TRUE(quit) << "a held Ctrl+Q never reached the window";
}

TEST_F(ToolsDesktop, TheMicrophoneShortcutMutesTheDefaultSource) {
    const QString before = toolsPactl({QStringLiteral("get-default-source")});
    const QString module = toolsPactl({QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                                       QStringLiteral("source_name=kuvo_tools_mic")});
    toolsPactl({QStringLiteral("set-default-source"), QStringLiteral("kuvo_tools_mic")});
    const auto muted = [] {
        return toolsPactl({QStringLiteral("get-source-mute"), QStringLiteral("kuvo_tools_mic")})
            .endsWith("yes");
    };
    {
        const auto app = startProgram(46, controlOptionCommand); // Ctrl+Alt+Super+M
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+m")}).ok());
        EXPECT_TRUE(waitUntil(muted));
        ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+m")}).ok());
        EXPECT_TRUE(waitUntil([&] { return !muted(); }));
    }
    toolsPactl({QStringLiteral("set-default-source"), before});
    toolsPactl({QStringLiteral("unload-module"), module});
}

// A fixture schema with the key the known desktops use, on GSettings' key-file backend.
TEST_F(ToolsDesktop, DesktopIconsFollowTheDesktopsGSettingsKey) {
    const QString schemas = root.filePath(QStringLiteral("schemas"));
    QDir().mkpath(schemas);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KUVO_FIXTURES "/gsettings/org.mate.background.gschema.xml"),
                            schemas + QStringLiteral("/org.mate.background.gschema.xml")));
    ASSERT_TRUE(desktop::run(QStringLiteral("glib-compile-schemas"), {schemas}).ok());
    qputenv("GSETTINGS_SCHEMA_DIR", schemas.toUtf8());
    qputenv("GSETTINGS_BACKEND", "keyfile");
    qputenv("XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8());
    const auto read = [] {
        return desktop::run(QStringLiteral("gsettings"),
                            {QStringLiteral("get"), QStringLiteral("org.mate.background"),
                             QStringLiteral("show-desktop-icons")})
            .out.trimmed();
    };
    // The schema alone does not make the setting the running desktop's.
    EXPECT_FALSE(GSettingsDesktopIcons("openbox").isAvailable());
    EXPECT_FALSE(GSettingsDesktopIcons("").isAvailable());
    GSettingsDesktopIcons icons("ubuntu:MATE");
    ASSERT_TRUE(icons.isAvailable());
    EXPECT_FALSE(icons.hidden());
    icons.setHidden(true);
    EXPECT_EQ(read(), "false");
    EXPECT_TRUE(icons.hidden());
    icons.setHidden(false);
    EXPECT_EQ(read(), "true");
}

TEST_F(ToolsDesktop, WithoutADesktopSettingTheIconsAreUnavailable) {
    const QString empty = root.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    qputenv("GSETTINGS_SCHEMA_DIR", empty.toUtf8());
    qputenv("XDG_DATA_DIRS", empty.toUtf8());
    GSettingsDesktopIcons icons("MATE");
    EXPECT_FALSE(icons.isAvailable());
    EXPECT_FALSE(icons.hidden());
    icons.setHidden(true); // nothing, and no abort
}

// The first CRTC, on a connection that speaks RandR 1.3 (the server answers 1.2 requests only then).
std::optional<xcb_randr_crtc_t> toolsFirstCrtc(XConnection& x) {
    xcb_connection_t* c = x.get();
    const XReply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    const XReply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(c, xcb_randr_get_screen_resources_current(c, x.root()),
                                                     nullptr));
    if (!version || !resources || xcb_randr_get_screen_resources_current_crtcs_length(resources.get()) == 0)
        return std::nullopt;
    return xcb_randr_get_screen_resources_current_crtcs(resources.get())[0];
}

// Xvfb starts with ramps of zeros: the tests give it the linear ramps a card starts with.
bool toolsLinearRamps() {
    XConnection x;
    const auto crtc = toolsFirstCrtc(x);
    if (!crtc) return false;
    xcb_connection_t* c = x.get();
    const XReply<xcb_randr_get_crtc_gamma_size_reply_t> size(
        xcb_randr_get_crtc_gamma_size_reply(c, xcb_randr_get_crtc_gamma_size(c, *crtc), nullptr));
    if (!size || size->size < 2) return false;
    std::vector<std::uint16_t> ramp(size->size);
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<std::uint16_t>(i * 65535 / (ramp.size() - 1));
    return !XError(xcb_request_check(
        c, xcb_randr_set_crtc_gamma_checked(c, *crtc, size->size, ramp.data(), ramp.data(), ramp.data())));
}

// The first CRTC's red ramp as the server has it now.
std::vector<std::uint16_t> toolsRedRamp() {
    XConnection x;
    const auto crtc = toolsFirstCrtc(x);
    if (!crtc) return {};
    xcb_connection_t* c = x.get();
    const XReply<xcb_randr_get_crtc_gamma_reply_t> gamma(
        xcb_randr_get_crtc_gamma_reply(c, xcb_randr_get_crtc_gamma(c, *crtc), nullptr));
    if (!gamma) return {};
    const std::uint16_t* red = xcb_randr_get_crtc_gamma_red(gamma.get());
    return {red, red + gamma->size};
}

TEST_F(ToolsDesktop, WithoutACompositorTheDimmerScalesTheRampsAndSigtermGivesThemBack) {
    KUVO_REQUIRE(toolsLinearRamps(), "needs RandR gamma ramps");
    const auto original = toolsRedRamp();
    KUVO_REQUIRE(!original.empty() && original.back() > 0, "needs RandR gamma ramps");
    const auto app = startProgram(27, controlOptionCommand); // Ctrl+Alt+Super+-
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+minus")}).ok());
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+minus")}).ok());
    // Two steps: 1 − 0.2 of every original value.
    const auto dimmed = [&] {
        const auto now = toolsRedRamp();
        return now.size() == original.size() && std::abs(now.back() - 0.8 * original.back()) <= 1;
    };
    EXPECT_TRUE(waitUntil(dimmed)) << toolsRedRamp().back() << " of " << original.back();
    EXPECT_EQ(app->terminate(), 0);
    EXPECT_EQ(toolsRedRamp(), original);
}

TEST_F(ToolsDesktop, RampsLeftDimmedByACrashComeBackAtTheNextStart) {
    KUVO_REQUIRE(toolsLinearRamps(), "needs RandR gamma ramps");
    const auto original = toolsRedRamp();
    KUVO_REQUIRE(!original.empty() && original.back() > 0, "needs RandR gamma ramps");
    const QString state = root.filePath(QStringLiteral("gamma"));
    {
        RandrDisplayGamma gamma(std::make_shared<XConnection>(), state);
        ASSERT_TRUE(gamma.scale(0.5));
        ASSERT_TRUE(QFile::exists(state));
        // The run ends without a word: its file is all that is left.
        QFile::copy(state, state + QStringLiteral(".kept"));
    }
    ASSERT_EQ(toolsRedRamp(), original);
    {
        RandrDisplayGamma dimmer(std::make_shared<XConnection>(), root.filePath(QStringLiteral("other")));
        ASSERT_TRUE(dimmer.scale(0.5)); // dimmed with no file of its own: as the crashed run left it
        QFile::rename(state + QStringLiteral(".kept"), state);
        ASSERT_NE(toolsRedRamp(), original);
        RandrDisplayGamma next(std::make_shared<XConnection>(), state);
        EXPECT_EQ(toolsRedRamp(), original);
        EXPECT_FALSE(QFile::exists(state));
    }
}

bool toolsCompositorRuns() {
    XConnection x;
    xcb_connection_t* c = x.get();
    const XReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, x.atom("_NET_WM_CM_S0")), nullptr));
    return owner && owner->owner != XCB_NONE;
}

// A number of one of `xprop`'s or `xwininfo`'s lines, such as "Width: 1920"; -1 when it says none.
long long toolsNumberAfter(const QByteArray& output, const QString& label) {
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral("\\s*(\\d+)"));
    const auto match = pattern.match(QString::fromUtf8(output));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

TEST_F(ToolsDesktop, WithACompositorTheDimmerVeilsTheScreenAndClicksPassThrough) {
    KUVO_REQUIRE(toolsLinearRamps(), "needs RandR gamma ramps");
    const auto ramps = toolsRedRamp();
    desktop::ChildProcess compositor;
    compositor.start(QStringLiteral("xcompmgr"), {});
    ASSERT_TRUE(waitUntil(toolsCompositorRuns, 10s)) << "xcompmgr never took the compositing selection";
    ToolsFixtureWindow fixture(QStringLiteral("veiled"));
    ASSERT_TRUE(fixture.activate());
    const auto app = startProgram(27, controlOptionCommand); // Ctrl+Alt+Super+-
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+minus")}).ok());
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+minus")}).ok());

    std::optional<std::uint32_t> veil;
    long long opacity = -1;
    const bool veiled = waitUntil(
        [&] {
            veil = desktop::shownPopupTitled(app->pid(), QStringLiteral("Kuvo Control dimmer"));
            if (!veil) return false;
            opacity = toolsNumberAfter(
                desktop::run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(*veil),
                                                       QStringLiteral("_NET_WM_WINDOW_OPACITY")})
                    .out,
                QStringLiteral("= "));
            return std::abs(opacity - 0.2 * 0xffffffffLL) < 0x1000; // two steps of 0.1
        },
        10s);
    ASSERT_TRUE(veiled) << "opacity " << opacity;
    const QByteArray geometry =
        desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(*veil)}).out;
    EXPECT_EQ(toolsNumberAfter(geometry, QStringLiteral("Width:")), 1920);
    EXPECT_EQ(toolsNumberAfter(geometry, QStringLiteral("Height:")), 1080);
    EXPECT_EQ(toolsRedRamp(), ramps) << "a compositor's veil leaves the ramps alone";

    const auto window = fixture.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(desktop::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                                  QString::number(*window), QStringLiteral("60"), QStringLiteral("40"),
                                  QStringLiteral("click"), QStringLiteral("1")})
                    .ok());
    EXPECT_TRUE(waitUntil([&] { return fixture.received().contains(QStringLiteral("[click]")); }))
        << fixture.received().toStdString();
    EXPECT_EQ(app->terminate(), 0);
}

} // namespace
} // namespace kuvo
