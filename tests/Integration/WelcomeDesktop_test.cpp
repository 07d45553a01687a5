// The real program's first run shows the welcome panel hanging from the top centre of the screen, a later
// run does not, and after an update the what's-new window opens on its own a little after the start.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The viewable top-level windows of a process, as the X server places them.
std::vector<QRect> windowsOf(qint64 pid) {
    std::vector<QRect> found;
    const auto listed = desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-lp")});
    for (const QString& line : QString::fromUtf8(listed.out).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() < 3 || fields[2].toLongLong() != pid) continue;
        const auto info = desktop::run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), fields[0]});
        const QString text = QString::fromUtf8(info.out);
        if (!info.ok() || !text.contains(QStringLiteral("IsViewable"))) continue;
        const auto number = [&](const char* label) {
            const QRegularExpression pattern(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return pattern.match(text).captured(1).toInt();
        };
        found.emplace_back(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                           number("Height"));
    }
    return found;
}

std::optional<QRect> windowSized(qint64 pid, QSize size) {
    for (const QRect& window : windowsOf(pid))
        if (window.size() == size) return window;
    return std::nullopt;
}

struct Home {
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    QString settings() const {
        return environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
               QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
    }
    void write(const QByteArray& json) const {
        QDir().mkpath(QFileInfo(settings()).path());
        QFile file(settings());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    }
    QJsonObject read() const {
        QFile file(settings());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
};

TEST(WelcomeDesktop, TheFirstRunShowsThePanelAtTheTopCentreAndTheNextDoesNot) {
    KUVO_REQUIRE_DESKTOP();
    Home home;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        desktop::AppProcess first({}, home.environment);
        std::optional<QRect> panel;
        ASSERT_TRUE(desktop::waitUntil(
            [&] {
                return (panel = windowSized(first.pid(), {380, 245})).has_value();
            },
            15s))
            << "no welcome panel";
        EXPECT_EQ(panel->top(), screen.top());
        EXPECT_NEAR(panel->center().x(), screen.center().x(), 1);
        EXPECT_TRUE(home.read().value(QStringLiteral("didFinishOnboarding")).toBool())
            << "stored when shown, not when finished";
        EXPECT_EQ(first.terminate(), 0);
    }
    desktop::AppProcess second({}, home.environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(second.pid()); }, 15s))
        << "no tray item";
    // The panel would come with the tray item, from the same pass of the launch.
    EXPECT_FALSE(desktop::waitUntil([&] { return windowSized(second.pid(), {380, 245}).has_value(); }, 2s));
    EXPECT_EQ(second.terminate(), 0);
}

TEST(WelcomeDesktop, AfterAnUpdateTheWhatsNewWindowOpensAboutASecondLater) {
    KUVO_REQUIRE_DESKTOP();
    Home home;
    home.write(R"({"didFinishOnboarding": true, "app.lastVersionSeen": "0.5"})");
    QElapsedTimer clock;
    clock.start();
    desktop::AppProcess program({}, home.environment);
    std::optional<QRect> window;
    ASSERT_TRUE(desktop::waitUntil(
        [&] {
            return (window = windowSized(program.pid(), {480, 560})).has_value();
        },
        20s))
        << "no what's-new window";
    EXPECT_GE(clock.elapsed(), 1200);
    EXPECT_EQ(home.read().value(QStringLiteral("app.lastVersionSeen")).toString(), QStringLiteral("0.6"));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(window->center().x(), screen.center().x(), 40) << "centred, give or take the frame";
    EXPECT_EQ(program.terminate(), 0);
}

} // namespace
} // namespace kuvo
