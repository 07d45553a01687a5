// The real program taking the volume keys on the virtual desktop: the default sink of the desktop's
// PulseAudio steps, the island becomes the notice (or, where it cannot show one, as behind the open panel
// or the status menu, the change is made quietly), and keys the program cannot act on reach the focused
// window.

#include "DBusMock.h"
#include "DesktopSupport.h"
#include "OtherKeyClient.h"
#include "SoundSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <X11/XF86keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

struct KeysIsland {
    bool viewable = false;
    int x = -1;
    int width = -1;
    int height = -1;
};

int notchKeysField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

KeysIsland notchKeysIsland() {
    const auto result = desktop::run(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")});
    const QString text = QString::fromUtf8(result.out);
    return {text.contains(QStringLiteral("IsViewable")), notchKeysField(text, "Absolute upper-left X"),
            notchKeysField(text, "Width"), notchKeysField(text, "Height")};
}

int sinkVolume() {
    const QString text =
        desktop::pactl({QStringLiteral("get-sink-volume"), QStringLiteral("@DEFAULT_SINK@")});
    const auto match = QRegularExpression(QStringLiteral("front-left:\\s+(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

bool sinkMuted() {
    return desktop::pactl({QStringLiteral("get-sink-mute"), QStringLiteral("@DEFAULT_SINK@")})
        .contains(QStringLiteral("yes"));
}

void notchKeysPress(const QString& keys) {
    desktop::run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
}

// A key held down through XTest until the object goes, whatever ends the test.
class HeldKey {
public:
    explicit HeldKey(QString key) : key_(std::move(key)) {
        desktop::run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), key_});
    }
    ~HeldKey() { desktop::run(QStringLiteral("xdotool"), {QStringLiteral("keyup"), key_}); }
    HeldKey(const HeldKey&) = delete;
    HeldKey& operator=(const HeldKey&) = delete;

private:
    QString key_;
};

// xev with the keyboard focus, printing the key events it gets.
struct KeyTester {
    desktop::ChildProcess process;
    QByteArray seen;

    bool start() {
        process.setProgram(QStringLiteral("stdbuf"));
        process.setArguments({QStringLiteral("-oL"), QStringLiteral("xev"), QStringLiteral("-geometry"),
                              QStringLiteral("400x300+760+400"), QStringLiteral("-event"),
                              QStringLiteral("keyboard")});
        process.start();
        if (!process.waitForStarted()) return false;
        const auto found = desktop::run(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--sync"),
                                         QStringLiteral("--name"), QStringLiteral("^Event Tester$")});
        const QString window = QString::fromUtf8(found.out.trimmed().split('\n').value(0));
        if (window.isEmpty()) return false;
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        return true;
    }
    bool got(const char* keysym) {
        return desktop::waitUntil([&] {
            seen += process.readAllStandardOutput();
            return seen.contains(keysym);
        });
    }
};

struct NotchKeysDesktop : ::testing::Test {
    QTemporaryDir root;
    std::unique_ptr<desktop::AppProcess> app;
    int volumeBefore = -1;

    // The sysfs root the program reads its backlight from.
    virtual QString sysfsRoot() const { return root.filePath(QStringLiteral("sys")); }
    virtual QByteArray settings() const { return R"({"didFinishOnboarding": true})"; }

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        volumeBefore = sinkVolume();
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
        desktop::pactl(
            {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("0")});
        desktop::pactl(
            {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("32768")});
        QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        environment.insert(QStringLiteral("KUVO_SYSFS_ROOT"), sysfsRoot());
        const QString folder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                               QStringLiteral("/com.kelvorand.kuvo.control");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/com.kelvorand.kuvo.control.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings());
        file.close();
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(desktop::waitUntil(
            [] {
                const auto island = notchKeysIsland();
                return island.viewable && island.height == 30;
            },
            15s))
            << app->log().toStdString();
    }
    // The sink goes back as it was: other tests listen to it.
    void TearDown() override {
        if (volumeBefore < 0) return;
        app.reset();
        desktop::pactl(
            {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("0")});
        desktop::pactl({QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"),
                        QString::number(volumeBefore)});
    }
};

TEST_F(NotchKeysDesktop, VolumeKeysStepTheSinkAndShowTheNotice) {
    notchKeysPress(QStringLiteral("XF86AudioRaiseVolume"));
    ASSERT_TRUE(desktop::waitUntil([] { return sinkVolume() == 36864; })) << sinkVolume();
    ASSERT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 60; }));
    const KeysIsland notice = notchKeysIsland();
    EXPECT_NEAR(notice.x, 769.2, 1);
    EXPECT_NEAR(notice.width, 381.6, 1);

    notchKeysPress(QStringLiteral("shift+alt+XF86AudioRaiseVolume"));
    EXPECT_TRUE(desktop::waitUntil([] { return sinkVolume() == 37888; })) << sinkVolume();

    notchKeysPress(QStringLiteral("XF86AudioMute"));
    EXPECT_TRUE(desktop::waitUntil(sinkMuted));
    EXPECT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 30; }, 5s));
}

TEST_F(NotchKeysDesktop, AltAloneReachesTheFocusedWindowAndChangesNothing) {
    KeyTester xev;
    ASSERT_TRUE(xev.start());
    notchKeysPress(QStringLiteral("alt+XF86AudioRaiseVolume"));
    EXPECT_TRUE(xev.got("XF86AudioRaiseVolume")) << xev.seen.toStdString();
    EXPECT_EQ(sinkVolume(), 32768);
}

// The open panel cannot show the notice, and no one else on this desktop acts on the key: the program
// makes the change itself, quietly, and the panel stays open.
TEST_F(NotchKeysDesktop, WithThePanelOpenAKeyStillStepsTheSinkWithoutTheNotice) {
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
    ASSERT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 232; }));
    notchKeysPress(QStringLiteral("XF86AudioLowerVolume"));
    EXPECT_TRUE(desktop::waitUntil([] { return sinkVolume() == 28672; })) << sinkVolume();
    notchKeysPress(QStringLiteral("XF86AudioMute"));
    EXPECT_TRUE(desktop::waitUntil(sinkMuted));
    EXPECT_EQ(notchKeysIsland().height, 232) << "the open panel is not replaced by a notice";
}

// The open status menu holds the whole keyboard, so the keys come to it rather than to the root's grabs:
// they still step the sink, quietly, and leave the menu open.
TEST_F(NotchKeysDesktop, WithTheStatusMenuOpenTheKeysStillStepTheSink) {
    app->allowWarning(desktop::menuStallWarning());
    std::uint32_t menu = 0;
    ASSERT_TRUE(desktop::openStatusMenu(app->pid(), menu));
    notchKeysPress(QStringLiteral("XF86AudioRaiseVolume"));
    EXPECT_TRUE(desktop::waitUntil([] { return sinkVolume() == 36864; })) << sinkVolume();
    notchKeysPress(QStringLiteral("shift+alt+XF86AudioLowerVolume"));
    EXPECT_TRUE(desktop::waitUntil([] { return sinkVolume() == 35840; })) << sinkVolume();
    notchKeysPress(QStringLiteral("XF86AudioMute"));
    EXPECT_TRUE(desktop::waitUntil(sinkMuted));
    EXPECT_TRUE(desktop::shownPopup(app->pid()).has_value()) << "a key closed the menu";
    EXPECT_FALSE(notchKeysIsland().viewable) << "a notice over the menu";
    notchKeysPress(QStringLiteral("Escape"));
}

// Another application holds the raise key before the program starts: that key stays its own.
struct NotchKeysTakenDesktop : NotchKeysDesktop {
    desktop::OtherKeyClient other;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(other.grab(XF86XK_AudioRaiseVolume, 0));
        NotchKeysDesktop::SetUp();
    }
};

TEST_F(NotchKeysTakenDesktop, AKeyAnotherClientHoldsIsLeftToIt) {
    notchKeysPress(QStringLiteral("XF86AudioLowerVolume"));
    ASSERT_TRUE(desktop::waitUntil([] { return sinkVolume() == 28672; }))
        << "the program takes its other keys";
    notchKeysPress(QStringLiteral("XF86AudioRaiseVolume"));
    // Events arrive in order: once the lower key has acted again, a taken raise would have shown.
    notchKeysPress(QStringLiteral("XF86AudioLowerVolume"));
    ASSERT_TRUE(desktop::waitUntil([] { return sinkVolume() == 24576; })) << sinkVolume();
}

// The desktop's wish for input feedback sounds, from an XSETTINGS manager of the test's own, and the
// notch's "notch.hudSound": a held key's three steps sound once, at its release, only with both on.
struct FeedbackCase {
    bool desktopWish;
    bool hudSound;
    int sounds;
};

void PrintTo(const FeedbackCase& c, std::ostream* out) {
    *out << "wish " << c.desktopWish << ", notch.hudSound " << c.hudSound << ": " << c.sounds << " sound(s)";
}

class NotchFeedbackDesktop : public NotchKeysDesktop, public ::testing::WithParamInterface<FeedbackCase> {
public:
    desktop::ChildProcess xsettings;
    QStringList repeatBefore; // the server's auto-repeat delay and rate

    QByteArray settings() const override {
        return GetParam().hudSound ? R"({"didFinishOnboarding": true, "notch.hudSound": true})"
                                   : R"({"didFinishOnboarding": true, "notch.hudSound": false})";
    }

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        const auto rate =
            QRegularExpression(QStringLiteral("auto repeat delay:\\s+(\\d+)\\s+repeat rate:\\s+(\\d+)"))
                .match(QString::fromUtf8(desktop::run(QStringLiteral("xset"), {QStringLiteral("q")}).out));
        ASSERT_TRUE(rate.hasMatch());
        repeatBefore = {rate.captured(1), rate.captured(2)};
        setRepeat({QStringLiteral("500"), QStringLiteral("2")});
        if (GetParam().desktopWish) {
            QFile config(root.filePath(QStringLiteral("xsettingsd.conf")));
            ASSERT_TRUE(config.open(QIODevice::WriteOnly));
            config.write("Net/EnableInputFeedbackSounds 1\n");
            config.close();
            xsettings.setProgram(QStringLiteral("xsettingsd"));
            xsettings.setArguments({QStringLiteral("-c"), config.fileName()});
            xsettings.start();
            ASSERT_TRUE(desktop::waitUntil(xsettingsOwned)) << "no XSETTINGS manager";
        }
        NotchKeysDesktop::SetUp();
    }
    void TearDown() override {
        NotchKeysDesktop::TearDown();
        xsettings.stop();
        if (!repeatBefore.isEmpty()) setRepeat(repeatBefore);
    }

    static void setRepeat(const QStringList& delayAndRate) {
        desktop::run(QStringLiteral("xset"),
                     QStringList{QStringLiteral("r"), QStringLiteral("rate")} + delayAndRate);
    }

    static bool xsettingsOwned() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const QByteArray name = "_XSETTINGS_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.constData()), nullptr);
        xcb_get_selection_owner_reply_t* owner =
            atom ? xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom->atom), nullptr)
                 : nullptr;
        const bool owned = owner && owner->owner != XCB_NONE;
        std::free(owner);
        std::free(atom);
        xcb_disconnect(c);
        return owned;
    }
};

// The sounds in what the default sink played: runs of sound parted by at least 50 ms of silence, as
// sox's silence effect splits them.
int soundsIn(const QByteArray& recording, const QTemporaryDir& dir) {
    const QString raw = dir.filePath(QStringLiteral("recording.raw"));
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    file.write(recording);
    file.close();
    const QStringList format = {
        QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-e"), QStringLiteral("floating-point"),
        QStringLiteral("-b"), QStringLiteral("32"),  QStringLiteral("-r"), QStringLiteral("48000"),
        QStringLiteral("-c"), QStringLiteral("1")};
    const auto result =
        desktop::run(QStringLiteral("sox"),
                     format + QStringList{raw} + format +
                         QStringList{dir.filePath(QStringLiteral("part.raw")), QStringLiteral("silence"),
                                     QStringLiteral("1"), QStringLiteral("0.002"), QStringLiteral("-45d"),
                                     QStringLiteral("1"), QStringLiteral("0.05"), QStringLiteral("-45d"),
                                     QStringLiteral(":"), QStringLiteral("newfile"), QStringLiteral(":"),
                                     QStringLiteral("restart")});
    if (!result.ok()) {
        ADD_FAILURE() << result.err.toStdString();
        return -1;
    }
    int sounds = 0;
    for (const auto& part : QDir(dir.path()).entryInfoList({QStringLiteral("part*.raw")}, QDir::Files))
        sounds += part.size() > 0;
    return sounds;
}

TEST_P(NotchFeedbackDesktop, AHeldKeyStepsOnEachRepeatAndSoundsOnceAtItsRelease) {
    const QString sink = desktop::pactl({QStringLiteral("get-default-sink")});
    constexpr int bytesPerSecond = 48000 * 4;
    constexpr int seconds = 4;
    // Silence played at a low latency keeps the sink from buffering far ahead: a new stream makes it rewind
    // what it buffered, and the monitor, which has passed that on already, would miss the sound's start.
    desktop::ChildProcess silence;
    silence.setProgram(QStringLiteral("pacat"));
    silence.setArguments({QStringLiteral("-p"), QStringLiteral("-d"), sink,
                          QStringLiteral("--latency-msec=10"), QStringLiteral("--raw"),
                          QStringLiteral("/dev/zero")});
    silence.start();
    desktop::ChildProcess recorder;
    recorder.setProgram(QStringLiteral("bash"));
    recorder.setArguments(
        {QStringLiteral("-c"),
         QStringLiteral("pacat -r -d %1.monitor --format=float32le --rate=48000 --channels=1 "
                        "--latency-msec=20 | head -c %2")
             .arg(sink)
             .arg(seconds * bytesPerSecond)});
    recorder.start();
    QByteArray recording;
    ASSERT_TRUE(desktop::waitUntil([&] {
        recording += recorder.readAllStandardOutput();
        return recording.size() >= bytesPerSecond / 5;
    })) << "the sink's monitor records nothing";

    {
        // The server repeats the held key's press, half a second apart; released at the third step.
        const HeldKey held(QStringLiteral("XF86AudioRaiseVolume"));
        ASSERT_TRUE(desktop::waitUntil([] { return sinkVolume() >= 45056; })) << sinkVolume();
    }
    ASSERT_TRUE(recorder.waitForFinished(15000));
    recording += recorder.readAllStandardOutput();
    ASSERT_EQ(recording.size(), seconds * bytesPerSecond);
    // A loaded machine may let one more repeat in before the release: each press is one step all the same.
    const int presses = (sinkVolume() - 32768) / 4096;
    EXPECT_GE(presses, 3);
    EXPECT_EQ(sinkVolume(), 32768 + presses * 4096);
    EXPECT_EQ(soundsIn(recording, root), GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(WishAndSetting, NotchFeedbackDesktop,
                         ::testing::Values(FeedbackCase{true, true, 1}, FeedbackCase{false, true, 0},
                                           FeedbackCase{true, false, 0}),
                         [](const auto& info) {
                             return std::string(info.param.desktopWish ? "DesktopWish" : "NoDesktopWish") +
                                    (info.param.hudSound ? "HudSoundOn" : "HudSoundOff");
                         });

// A fixture backlight (maximum 1000, at 500) and logind's mock with the session "auto", whose
// SetBrightness writes the fixture as the real one writes sysfs.
struct NotchBrightnessDesktop : NotchKeysDesktop {
    QTemporaryDir sys;
    std::unique_ptr<desktop::DBusMock> logind;

    QString sysfsRoot() const override { return sys.path(); }
    QString brightnessFile() const {
        return sys.filePath(QStringLiteral("class/backlight/panel/brightness"));
    }
    QByteArray brightness() const {
        QFile file(brightnessFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
    }

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        QDir().mkpath(sys.filePath(QStringLiteral("class/backlight/panel")));
        for (const auto& [name, text] :
             {std::pair{"type", "firmware"}, {"max_brightness", "1000"}, {"brightness", "500"}}) {
            QFile file(sys.filePath(QStringLiteral("class/backlight/panel/") + QLatin1String(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        logind = std::make_unique<desktop::DBusMock>(QStringLiteral("logind"),
                                                     QStringLiteral("org.freedesktop.login1"), true);
        ASSERT_TRUE(logind->waitUntilOnBus());
        desktop::python(
            QStringLiteral(
                "m = dbus.Interface(system.get_object('org.freedesktop.login1', '/org/freedesktop/login1'),"
                " 'org.freedesktop.DBus.Mock')\n"
                "m.AddSession('auto', 'seat0', dbus.UInt32(1000), 'kuvo', True)\n"
                "s = dbus.Interface(system.get_object('org.freedesktop.login1',"
                " '/org/freedesktop/login1/session/auto'), 'org.freedesktop.DBus.Mock')\n"
                "s.AddMethod('org.freedesktop.login1.Session', 'SetBrightness', 'ssu', '',"
                " \"open(%1 + '/class/backlight/' + args[1] + '/brightness', 'w').write(str(args[2]))\")\n")
                .arg(QStringLiteral("'") + sys.path() + QStringLiteral("'")));
        NotchKeysDesktop::SetUp();
    }
};

TEST_F(NotchBrightnessDesktop, BrightnessUpWritesThroughLogindAndShowsTheNotice) {
    notchKeysPress(QStringLiteral("XF86MonBrightnessUp"));
    EXPECT_TRUE(desktop::waitUntil([&] { return brightness() == "563"; })) << brightness().toStdString();
    EXPECT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 60; }));
}

// The key is answered before logind is: the keyboard goes on while logind hangs, and the level is
// written once it answers.
TEST_F(NotchBrightnessDesktop, AHungLogindHoldsNeitherTheKeyboardNorTheNewLevel) {
    KeyTester xev;
    ASSERT_TRUE(xev.start());
    logind->pause();
    notchKeysPress(QStringLiteral("XF86MonBrightnessUp"));
    notchKeysPress(QStringLiteral("a"));
    EXPECT_TRUE(xev.got("(keysym 0x61, a)")) << xev.seen.toStdString();
    EXPECT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 60; }));
    EXPECT_EQ(brightness(), "500");
    logind->resume();
    EXPECT_TRUE(desktop::waitUntil([&] { return brightness() == "563"; })) << brightness().toStdString();
    EXPECT_FALSE(xev.seen.contains("XF86MonBrightnessUp")); // the program took the key
}

TEST_F(NotchKeysDesktop, WithoutABacklightBrightnessKeysReachTheFocusedWindow) {
    KeyTester xev;
    ASSERT_TRUE(xev.start());
    notchKeysPress(QStringLiteral("XF86MonBrightnessUp"));
    EXPECT_TRUE(xev.got("XF86MonBrightnessUp")) << xev.seen.toStdString();
}

} // namespace
} // namespace kuvo
