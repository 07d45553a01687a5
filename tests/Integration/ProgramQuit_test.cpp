// The real program quit with what a person may have open: the settings window after a visit to every page,
// and the status menu. Whichever way it is quit, it ends cleanly: exit 0, no sanitizer report and no
// warning (AppProcess checks the last two as it goes).

#include "Core/SettingsPage.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/DBusSingleInstance.h"
#include "Support/Localization.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

enum class Quit { bySigterm, fromTheStatusMenu };

// Where a person clicks the sidebar row of `page` in the settings window: the list's top padding (8 px),
// then for each row its spacing (1 px) and its height (32 px).
QPoint sidebarRow(SettingsPage page) {
    return {120, 8 + 1 + static_cast<int>(page) * 33 + 16};
}

class ProgramQuit : public ::testing::TestWithParam<Quit> {
protected:
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }
};

TEST_P(ProgramQuit, WithEverySettingsPageVisitedAndTheStatusMenuOpen) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    environment.insert(QStringLiteral("VEZAZEZUDOD_LANG"), QStringLiteral("en"));
    ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
    QFile settings(desktop::settingsPath(environment));
    const auto storedPane = [&settings] {
        if (!settings.open(QIODevice::ReadOnly)) return QString();
        const QJsonObject stored = QJsonDocument::fromJson(settings.readAll()).object();
        settings.close();
        return stored.value(QStringLiteral("kuvo.settings.lastPane")).toString();
    };

    desktop::AppProcess app({}, environment);
    app.allowWarning(desktop::menuStallWarning());
    // Under the sanitizers the start takes a few seconds.
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(app.pid()); }, 30s)) << "no tray item";

    // What a second launch does to open the settings window of the running copy.
    const QDBusMessage reopened = QDBusConnection::sessionBus().call(
        QDBusMessage::createMethodCall(QString::fromLatin1(DBusSingleInstance::serviceName),
                                       QString::fromLatin1(DBusSingleInstance::objectPath),
                                       QString::fromLatin1(DBusSingleInstance::interfaceName),
                                       QStringLiteral("Reopen")),
        QDBus::Block, 10000);
    ASSERT_EQ(reopened.type(), QDBusMessage::ReplyMessage) << reopened.errorMessage().toStdString();
    std::optional<std::uint32_t> window;
    ASSERT_TRUE(desktop::waitUntil(
        [&] {
            return (window = desktop::managedWindow(app.pid(), QStringLiteral("Kuvo Control"))).has_value();
        },
        15s))
        << "no settings window";

    // Every page by a click on its row; the first last, as the window opens on it.
    std::vector<SettingsPage> pages(SettingsPages::allCases.begin() + 1, SettingsPages::allCases.end());
    pages.push_back(SettingsPages::allCases.front());
    for (const SettingsPage page : pages) {
        SCOPED_TRACE(SettingsPages::rawValue(page).toStdString());
        const QPoint row = sidebarRow(page);
        const auto clicked =
            desktop::run(QStringLiteral("xdotool"),
                         {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(*window),
                          QString::number(row.x()), QString::number(row.y()), QStringLiteral("click"),
                          QStringLiteral("1")});
        ASSERT_TRUE(clicked.ok()) << clicked.err.toStdString();
        const QString title = QStringLiteral("Kuvo Control — ") + SettingsPages::title(page);
        EXPECT_TRUE(desktop::waitUntil([&] { return desktop::windowTitle(*window) == title; }, 15s))
            << "the window reads " << desktop::windowTitle(*window).toStdString();
        // Written off the main thread, a moment after the click.
        EXPECT_TRUE(desktop::waitUntil([&] { return storedPane() == SettingsPages::rawValue(page); }, 15s))
            << storedPane().toStdString();
    }

    std::optional<int> exitCode;
    switch (GetParam()) {
    case Quit::bySigterm: {
        std::uint32_t menu = 0;
        ASSERT_TRUE(desktop::openStatusMenu(app.pid(), menu));
        exitCode = app.terminate(15s);
        break;
    }
    case Quit::fromTheStatusMenu:
        ASSERT_TRUE(desktop::quitFromStatusMenu(app.pid()));
        exitCode = app.waitForExit(15s);
        break;
    }
    EXPECT_EQ(exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramQuit, ::testing::Values(Quit::bySigterm, Quit::fromTheStatusMenu),
                         [](const ::testing::TestParamInfo<Quit>& info) {
                             return info.param == Quit::bySigterm ? "BySigterm" : "FromTheStatusMenu";
                         });

} // namespace
} // namespace kuvo
