// Windows of another program named by what they say of their application, read from the real X
// server, and the desktop switches the window manager announces.

#include "Features/Performance/SystemFiles.h"
#include "Features/Performance/TopProcesses.h"
#include "Integration/DesktopSupport.h"
#include "Integration/OtherClientWindow.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XdgApplications.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace kuvo {
namespace {

using namespace desktop;

::testing::AssertionResult setProperty(WindowId id, const char* format, const char* value) {
    const auto result =
        run(QStringLiteral("xprop"),
            {QStringLiteral("-id"), QString::number(id), QStringLiteral("-f"),
             QStringLiteral("_GTK_APPLICATION_ID"), QString::fromLatin1(format), QStringLiteral("-set"),
             QStringLiteral("_GTK_APPLICATION_ID"), QString::fromLatin1(value)});
    if (result.ok()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "xprop: " << result.err.toStdString();
}

class WindowIdentityDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        ASSERT_TRUE(folder.isValid());
        write("kuvo-probe.desktop",
              "Name=Probe Tool\nName[pt_BR]=Ferramenta de sonda\nStartupWMClass=kuvoprobe\n");
        write("org.example.Other.desktop", "Name=Other Tool\n");
        ASSERT_TRUE(windows.isAvailable());
    }

    void write(const char* file, const QByteArray& lines) {
        QFile out(QDir(folder.path()).filePath(QString::fromLatin1(file)));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("[Desktop Entry]\nType=Application\nExec=true\n" + lines);
    }

    WindowId listed(const OtherClientWindow& window) {
        std::optional<WindowId> id;
        EXPECT_TRUE(waitForSignalUntil(windows, &Windows::windowListChanged, [&] {
            id = window.idIn(windows);
            return id.has_value();
        }));
        return id.value_or(0);
    }

    // Waits until the window's application is `id`, read alone and in the whole list.
    bool namedAs(WindowId window, const QString& id) {
        return waitUntil([&] {
            const auto alone = windows.window(window);
            const auto all = windows.windows();
            const auto inList =
                std::find_if(all.begin(), all.end(), [&](const WindowInfo& w) { return w.id == window; });
            return alone && alone->applicationId == id && inList != all.end() &&
                   inList->applicationId == id && inList->applicationName == alone->applicationName;
        });
    }

    QTemporaryDir folder;
    XdgApplications applications{{folder.path()}, QStringLiteral("pt_BR")};
    EwmhWindows windows{std::make_shared<XConnection>(), &applications};
};

TEST_F(WindowIdentityDesktop, AnotherProgramsWindowIsNamedByItsClassThenByItsGtkId) {
    OtherClientWindow probe(QStringLiteral("kuvo identity"), QStringLiteral("+200+150"),
                            {QStringLiteral("-name"), QStringLiteral("kuvoprobe")});
    const WindowId id = listed(probe);
    ASSERT_NE(id, 0u);

    // xmessage's class is Xmessage; its instance name, set by -name, is the entry's StartupWMClass.
    ASSERT_TRUE(namedAs(id, QStringLiteral("kuvo-probe")));
    const WindowInfo byClass = *windows.window(id);
    EXPECT_EQ(byClass.applicationName, QStringLiteral("Ferramenta de sonda"));
    EXPECT_TRUE(byClass.knownApplication);
    EXPECT_EQ(byClass.wmClass, QStringLiteral("Xmessage"));

    ASSERT_TRUE(setProperty(id, "8u", "org.example.Other"));
    ASSERT_TRUE(namedAs(id, QStringLiteral("org.example.Other")));
    EXPECT_EQ(windows.window(id)->applicationName, QStringLiteral("Other Tool"));

    // A GTK id of the wrong type is no id at all.
    ASSERT_TRUE(setProperty(id, "32c", "7"));
    EXPECT_TRUE(namedAs(id, QStringLiteral("kuvo-probe")));
}

TEST_F(WindowIdentityDesktop, AWindowNoEntryKnowsIsNamedByItsClass) {
    OtherClientWindow plain(QStringLiteral("kuvo identity plain"));
    const WindowId id = listed(plain);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(namedAs(id, QStringLiteral("Xmessage")));
    EXPECT_EQ(windows.window(id)->applicationName, QStringLiteral("Xmessage"));
    EXPECT_FALSE(windows.window(id)->knownApplication);
}

// xmessage sets no _NET_WM_PID and its entry no StartupWMClass: the server names its process, the entry's
// Exec line its program. The entry is installed while we run, so it is read again first.
TEST_F(WindowIdentityDesktop, AProcessOwningAWindowTakesItsEntrysNameAmongTheTopProcesses) {
    OtherClientWindow notes(QStringLiteral("kuvo identity notes"));
    const WindowId id = listed(notes);
    ASSERT_NE(id, 0u);
    QFile entry(QDir(folder.path()).filePath(QStringLiteral("kuvo-notes.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Kuvo Notes\nExec=/usr/bin/xmessage %u\n");
    entry.close();
    ASSERT_TRUE(namedAs(id, QStringLiteral("kuvo-notes")));
    EXPECT_EQ(windows.window(id)->pid, notes.processId());

    const TopProcesses processes(SystemFiles("/"), TopProcesses::windowApplicationNames(windows));
    const auto samples = processes.sample();
    const auto sample = std::find_if(samples.begin(), samples.end(), [&](const TopProcesses::Sample& each) {
        return each.pid == notes.processId();
    });
    ASSERT_NE(sample, samples.end());
    EXPECT_EQ(sample->name, QStringLiteral("Kuvo Notes"));
}

TEST_F(WindowIdentityDesktop, SwitchingDesktopsIsSignalled) {
    QSignalSpy switched(&windows, &Windows::currentDesktopChanged);
    const auto switchTo = [](int desktop) {
        return run(QStringLiteral("wmctrl"), {QStringLiteral("-s"), QString::number(desktop)}).ok();
    };
    // Back on the first desktop whatever happens, for the tests after this one.
    const std::shared_ptr<void> back(nullptr, [&](void*) { switchTo(0); });
    ASSERT_TRUE(switchTo(1));
    EXPECT_TRUE(
        waitForSignalUntil(windows, &Windows::currentDesktopChanged, [&] { return switched.count() >= 1; }));
    ASSERT_TRUE(switchTo(0));
    EXPECT_TRUE(
        waitForSignalUntil(windows, &Windows::currentDesktopChanged, [&] { return switched.count() >= 2; }));
    // Asking for the desktop already shown changes nothing.
    ASSERT_TRUE(switchTo(0));
    OtherClientWindow marker(QStringLiteral("kuvo identity marker"));
    ASSERT_NE(listed(marker), 0u);
    EXPECT_EQ(switched.count(), 2);
}

} // namespace
} // namespace kuvo
