// The real program on the virtual desktop: its tray item is embedded in the panel's tray, and a second
// launch hands over to it and quits within the hand-over time.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// Whether the process shows a top-level window whose title starts with the program's name.
bool showsSettings(qint64 pid) {
    const auto listed = desktop::run(QStringLiteral("wmctrl"), {QStringLiteral("-lp")});
    for (const QString& line : QString::fromUtf8(listed.out).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() >= 5 && fields[2].toLongLong() == pid &&
            fields.mid(4).join(u' ').startsWith(QStringLiteral("Kuvo Control")))
            return true;
    }
    return false;
}

// Settings of a later run: the first run's welcome panel carries the program's name too.
void pastTheFirstRun(const QProcessEnvironment& environment) {
    const QString settings = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                             QStringLiteral("/com.kelvorand.kuvo.control/com.kelvorand.kuvo.control.json");
    QDir().mkpath(QFileInfo(settings).path());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"didFinishOnboarding": true})");
}

TEST(Launch, TrayItemIsEmbeddedAndASecondLaunchHandsOverToTheFirst) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    const auto environment = desktop::isolatedEnvironment(home.path());
    pastTheFirstRun(environment);

    desktop::AppProcess first({}, environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(first.pid()); }, 15s))
        << "no tray item";

    desktop::AppProcess second({}, environment);
    // The hand-over gives the running copy 3 s to answer; the bound leaves room for a loaded machine.
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_TRUE(desktop::waitUntil([&] { return showsSettings(first.pid()); }, 10s)) << "Reopen not received";
    EXPECT_TRUE(first.isRunning());
    EXPECT_FALSE(desktop::isEmbeddedIn(second.pid()));

    EXPECT_EQ(first.terminate(), 0);
}

TEST(Launch, SnapshotRunNeverHandsOver) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    const auto environment = desktop::isolatedEnvironment(home.path());
    pastTheFirstRun(environment);
    desktop::AppProcess first({}, environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(first.pid()); }, 15s));

    desktop::AppProcess snapshots(
        {QStringLiteral("--settings-snapshots"), home.filePath(QStringLiteral("shots"))}, environment);
    // It draws every page before it quits, which takes a while under the sanitizers.
    EXPECT_EQ(snapshots.waitForExit(90s), 0);
    EXPECT_FALSE(showsSettings(first.pid()));
    EXPECT_EQ(first.terminate(), 0);
}

// --help, --version and an option it does not know are answered by the executable alone: they leave the
// settings file as it was, and a running copy is not asked to open its settings. The toolkit's own
// options still reach the toolkit: a start with -display hands over like a plain one.
TEST(Launch, CommandLineAnswersWithoutTouchingTheSettingsOrTheRunningCopy) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    const auto environment = desktop::isolatedEnvironment(home.path());
    pastTheFirstRun(environment);
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* out; // the start of standard output
        const char* err; // all of standard error
    };
    const Case cases[] = {
        {{QStringLiteral("--help")}, 0, "Usage: VezaZezudod [OPTION]...\n", ""},
        {{QStringLiteral("--version")}, 0, "Kuvo Control ", ""},
        {{QStringLiteral("--bogus")},
         2,
         "",
         "VezaZezudod: unknown option '--bogus'\nTry 'VezaZezudod --help' for more information.\n"},
    };
    const auto answerAll = [&] {
        for (const Case& c : cases) {
            desktop::AppProcess answered(c.arguments, environment);
            EXPECT_EQ(answered.waitForExit(30s), c.exitCode) << c.arguments.join(u' ').toStdString();
            EXPECT_TRUE(answered.output().startsWith(c.out)) << answered.output().toStdString();
            EXPECT_EQ(answered.log(), QString::fromUtf8(c.err));
        }
    };
    const auto settingsNow = [&] {
        QFile settings(desktop::settingsPath(environment));
        return settings.open(QIODevice::ReadOnly) ? settings.readAll().toStdString() : std::string();
    };

    const std::string stored = settingsNow();
    answerAll();
    EXPECT_EQ(settingsNow(), stored);

    desktop::AppProcess first({}, environment);
    ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(first.pid()); }, 15s))
        << "no tray item";
    answerAll();
    EXPECT_FALSE(showsSettings(first.pid()));

    desktop::AppProcess second({QStringLiteral("-display"), environment.value(QStringLiteral("DISPLAY"))},
                               environment);
    EXPECT_EQ(second.waitForExit(10s), 0);
    EXPECT_TRUE(desktop::waitUntil([&] { return showsSettings(first.pid()); }, 10s)) << "Reopen not received";
    EXPECT_EQ(first.terminate(), 0);
}

// A plain start prints no debug line, as a desktop session sends standard error to the journal;
// QT_LOGGING_RULES picks a category's debug lines, and KUVO_DEBUG=1 brings them all back.
TEST(Launch, DebugLinesOnlyWhenAsked) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir home;
    const auto environment = desktop::isolatedEnvironment(home.path());
    pastTheFirstRun(environment);
    const QRegularExpression ownDebugLine(
        QStringLiteral("qt-debug: com\\.kelvorand\\.kuvo\\.control[.a-z0-9]*:"));
    // The line for each shortcut taken at start.
    const QRegularExpression shortcutTaken(
        QStringLiteral("qt-debug: com\\.kelvorand\\.kuvo\\.control\\.hotkeys: atajo tomado"));
    // The categories of its debug lines so far, one a line.
    const auto debugCategories = [&](const desktop::AppProcess& app) {
        QStringList categories;
        for (const QString& line : app.log().split(u'\n'))
            if (const auto found = ownDebugLine.match(line); found.hasMatch()) categories << found.captured();
        categories.removeDuplicates();
        return categories.join(u'\n').toStdString();
    };
    const auto with = [&](const QString& debug, const QString& rules) {
        auto started = environment;
        started.insert(QStringLiteral("KUVO_DEBUG"), debug);
        if (!rules.isEmpty()) started.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
        return started;
    };

    {
        desktop::AppProcess plain({}, with(QStringLiteral("0"), {}));
        ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(plain.pid()); }, 15s))
            << "no tray item";
        EXPECT_EQ(debugCategories(plain), "");
        EXPECT_EQ(plain.terminate(), 0);
    }
    {
        desktop::AppProcess chosen(
            {}, with(QStringLiteral("0"), QStringLiteral("com.kelvorand.kuvo.control.hotkeys.debug=true")));
        EXPECT_TRUE(chosen.waitForLog(shortcutTaken, 15s));
        ASSERT_TRUE(desktop::waitUntil([&] { return desktop::isEmbeddedIn(chosen.pid()); }, 15s));
        EXPECT_EQ(debugCategories(chosen), "qt-debug: com.kelvorand.kuvo.control.hotkeys:");
        EXPECT_EQ(chosen.terminate(), 0);
    }
    desktop::AppProcess all({}, with(QStringLiteral("1"), {}));
    EXPECT_TRUE(all.waitForLog(shortcutTaken, 15s));
    EXPECT_EQ(all.terminate(), 0);
}

} // namespace
} // namespace kuvo
