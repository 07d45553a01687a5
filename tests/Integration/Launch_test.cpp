// The real program on the virtual desktop: its tray item is embedded in the panel's tray, and a second
// launch hands over to it and quits within the hand-over time.

#include "Integration/DesktopSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

} // namespace
} // namespace kuvo
