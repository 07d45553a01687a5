// The real program's volume mixer on the virtual desktop: its shortcut opens the panel at the top right,
// sized by the programs playing (paplay tones with their own application ids); Escape hides it; a slider
// moves its program's level on the output.

#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::waitUntil;

struct MixerWindow {
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
};

int mixerField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

std::optional<MixerWindow> mixerWindow() {
    const auto result = desktop::run(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-name"), QStringLiteral("Kuvo Control mixer")});
    if (!result.ok()) return std::nullopt;
    const QString text = QString::fromUtf8(result.out);
    return MixerWindow{text.contains(QStringLiteral("IsViewable")), mixerField(text, "Absolute upper-left X"),
                       mixerField(text, "Absolute upper-left Y"), mixerField(text, "Width"),
                       mixerField(text, "Height")};
}

int screenWidth() {
    const auto result = desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-root")});
    return mixerField(QString::fromUtf8(result.out), "Width");
}

bool mixerXdotool(const QStringList& arguments) {
    return desktop::run(QStringLiteral("xdotool"), arguments).ok();
}

class MixerPanelDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(folder.isValid());
        tone = folder.filePath(QStringLiteral("tone.wav"));
        ASSERT_TRUE(desktop::writeTone(tone, 120));
        desktop::pactl({QStringLiteral("set-default-sink"), QStringLiteral("kuvo_test_a")});
        environment = desktop::isolatedEnvironment(folder.filePath(QStringLiteral("home")));
        config = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                 QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
        QDir().mkpath(QFileInfo(config).path());
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"didFinishOnboarding": true, "feature.sound.enabled": true})");
    }
    void TearDown() override {
        if (app) app->terminate();
        tones.clear();
    }

    void play(int count) {
        tones.clear();
        for (int i = 0; i < count; ++i)
            tones.push_back(std::make_unique<desktop::Tone>(
                tone, QStringLiteral("kuvo_test_a"),
                QStringList{QStringLiteral("application.id=org.kuvo.tone%1").arg(i)}));
    }
    bool showsWithHeight(int height) {
        return waitUntil(
            [&] {
                const auto window = mixerWindow();
                return window && window->viewable && window->height == height;
            },
            10s);
    }
    void toggle() { mixerXdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+super+v")}); }
    // Starts the program and opens the panel. The keys are bound once the module has started, a moment
    // after the tray icon shows: pressed again only when a press has had its time and opened nothing.
    void openPanel() {
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(waitUntil([&] { return desktop::isEmbeddedIn(app->pid()); }, 20s));
        const auto open = [] {
            const auto window = mixerWindow();
            return window && window->viewable;
        };
        bool opened = false;
        for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
            toggle();
            opened = waitUntil(open, 5s);
        }
        ASSERT_TRUE(opened) << "the mixer shortcut never opened the panel";
    }
    QString describe() {
        const auto window = mixerWindow();
        return window ? QStringLiteral("%1x%2 at %3,%4")
                            .arg(window->width)
                            .arg(window->height)
                            .arg(window->x)
                            .arg(window->y)
                      : QStringLiteral("no window");
    }

    QTemporaryDir folder;
    QString tone, config;
    QProcessEnvironment environment;
    std::vector<std::unique_ptr<desktop::Tone>> tones;
    std::unique_ptr<desktop::AppProcess> app;
};

} // namespace

TEST_F(MixerPanelDesktop, TheShortcutOpensItTopRightSizedByWhatPlaysAndEscapeHidesIt) {
    openPanel();
    ASSERT_TRUE(showsWithHeight(148)) << describe().toStdString();
    const auto empty = *mixerWindow();
    EXPECT_EQ(empty.width, 380);
    EXPECT_EQ(empty.x + empty.width, screenWidth() - 16) << "16 from the right edge";
    EXPECT_LT(empty.y, 80) << "just below the top";

    play(3);
    EXPECT_TRUE(showsWithHeight(252)) << "rows join while it is open: " << describe().toStdString();
    play(12);
    EXPECT_TRUE(showsWithHeight(512)) << "eight rows' worth, the rest scroll: " << describe().toStdString();

    mixerXdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(waitUntil([&] {
        const auto w = mixerWindow();
        return w && !w->viewable;
    }));
}

TEST_F(MixerPanelDesktop, ASliderMovesItsProgramsLevel) {
    play(1);
    ASSERT_TRUE(desktop::audible(QStringLiteral("kuvo_test_a")));
    openPanel();
    ASSERT_TRUE(showsWithHeight(52 + 96)) << describe().toStdString(); // one row
    const auto window = *mixerWindow();
    // The program's slider lies in the list's first row, 82 to 134 below the panel's top; a click at its
    // left end asks for 0 %. Clicks above or below it land on the row's name and do nothing.
    for (int y = 100; y <= 130; y += 5)
        mixerXdotool({QStringLiteral("mousemove"), QString::number(window.x + 16),
                      QString::number(window.y + y), QStringLiteral("click"), QStringLiteral("1")});
    EXPECT_TRUE(waitUntil([&] { return desktop::levelDb(QStringLiteral("kuvo_test_a")) < -60.0; }, 20s))
        << "the program is still playing at its old level";
}

} // namespace kuvo
