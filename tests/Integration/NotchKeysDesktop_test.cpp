// The real program taking the volume keys on the virtual desktop: the default sink of the desktop's
// PulseAudio steps, the island becomes the notice, and keys the notch does not take reach the focused window.

#include "DesktopSupport.h"
#include "SoundSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        volumeBefore = sinkVolume();
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
        desktop::pactl(
            {QStringLiteral("set-sink-mute"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("0")});
        desktop::pactl(
            {QStringLiteral("set-sink-volume"), QStringLiteral("@DEFAULT_SINK@"), QStringLiteral("32768")});
        const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        const QString folder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                               QStringLiteral("/com.kelvorand.kuvo.control");
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/com.kelvorand.kuvo.control.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"didFinishOnboarding": true})");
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

TEST_F(NotchKeysDesktop, WithThePanelOpenAKeyReachesTheFocusedWindow) {
    KeyTester xev;
    ASSERT_TRUE(xev.start());
    desktop::run(QStringLiteral("xdotool"),
                 {QStringLiteral("mousemove"), QStringLiteral("960"), QStringLiteral("10")});
    ASSERT_TRUE(desktop::waitUntil([] { return notchKeysIsland().height == 232; }));
    notchKeysPress(QStringLiteral("XF86AudioLowerVolume"));
    EXPECT_TRUE(xev.got("XF86AudioLowerVolume")) << xev.seen.toStdString();
    EXPECT_EQ(sinkVolume(), 32768);
}

} // namespace
} // namespace kuvo
