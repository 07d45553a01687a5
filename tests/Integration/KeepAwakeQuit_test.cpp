// The real program quit in the middle of a keep-awake session, the ways a user quits it: the desktop's
// SIGTERM (logging out, a task manager), Ctrl+C in a terminal, and the status menu's Quit. The session
// must let go of logind's inhibitors and leave a record saying the quit ended it, for the next launch.

#include "Features/KeepAwake/KeepAwakeEnding.h"
#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Support/Localization.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace kuvo {
namespace {

using namespace std::chrono_literals;
using desktop::DBusMock;
using desktop::inhibitors;

class KeepAwakeQuit : public ::testing::Test {
protected:
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Starts the program so that a session starts with it, quits it with `quit` (which answers the exit
    // code) and checks what the session left behind.
    void quitDuringASession(const std::function<std::optional<int>(desktop::AppProcess&)>& quit) {
        DBusMock logind = DBusMock::logind();
        DBusMock upower = DBusMock::upower();
        ASSERT_TRUE(logind.waitUntilOnBus());
        ASSERT_TRUE(upower.waitUntilOnBus());
        desktop::setUpPower(80.0, true);

        // The charger trigger is on and the charger is in: the session starts as the program starts.
        QTemporaryDir root;
        const auto environment = desktop::isolatedEnvironment(root.path());
        const QString folder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                               QStringLiteral("/com.kelvorand.kuvo.control");
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile settings(folder + QStringLiteral("/com.kelvorand.kuvo.control.json"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(R"({"didFinishOnboarding": true, "keepawake.trigger.charger": true})");
        settings.close();

        desktop::AppProcess app({}, environment);
        app.allowWarning(desktop::menuStallWarning());
        const QStringList session{desktop::kSystemInhibitor, desktop::kDisplayInhibitor};
        // Under the sanitizers the start takes a few seconds.
        ASSERT_TRUE(desktop::waitUntil([&] { return inhibitors() == session; }, 30s))
            << "no session at launch";

        const auto beforeQuit =
            std::chrono::floor<std::chrono::microseconds>(std::chrono::system_clock::now());
        const std::optional<int> exitCode = quit(app);
        const auto afterExit = std::chrono::system_clock::now();
        EXPECT_EQ(exitCode, 0);
        EXPECT_TRUE(desktop::waitUntil([] { return inhibitors().isEmpty(); }));

        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(settings.readAll()).object();
        ASSERT_TRUE(stored.contains(QStringLiteral("keepawake.lastEnding")))
            << QJsonDocument(stored).toJson().toStdString();
        const auto ending = KeepAwakeEnding::decoded(
            stored.value(QStringLiteral("keepawake.lastEnding")).toString().toUtf8());
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->reason, KeepAwakeEndReason::appQuit);
        EXPECT_FALSE(ending->batteryLevel);
        EXPECT_GE(ending->at, beforeQuit);
        EXPECT_LE(ending->at, afterExit);
        EXPECT_EQ(ending->explanation(), QStringLiteral("The session stopped because Kuvo Control quit."));
        // The trigger setting is still the user's.
        EXPECT_EQ(stored.value(QStringLiteral("keepawake.trigger.charger")), QJsonValue(true));
    }
};

// How the desktop ends a program: logging out, a task manager.
TEST_F(KeepAwakeQuit, BySigterm) {
    KUVO_REQUIRE_DESKTOP();
    quitDuringASession([](desktop::AppProcess& app) { return app.terminate(15s); });
}

// Ctrl+C in the terminal it was started from.
TEST_F(KeepAwakeQuit, BySigint) {
    KUVO_REQUIRE_DESKTOP();
    quitDuringASession([](desktop::AppProcess& app) -> std::optional<int> {
        if (::kill(static_cast<pid_t>(app.pid()), SIGINT) != 0) return std::nullopt;
        return app.waitForExit(15s);
    });
}

TEST_F(KeepAwakeQuit, FromTheStatusMenu) {
    KUVO_REQUIRE_DESKTOP();
    quitDuringASession([](desktop::AppProcess& app) -> std::optional<int> {
        const auto quit = desktop::quitFromStatusMenu(app.pid());
        EXPECT_TRUE(quit);
        if (!quit) return std::nullopt;
        return app.waitForExit(15s);
    });
}

} // namespace
} // namespace kuvo
