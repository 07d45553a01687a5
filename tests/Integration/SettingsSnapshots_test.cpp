/*
 * Starts the program as a child process in its snapshot mode and checks its exit code, printed
 * lines, picture files and settings file, then drives the autostart entry directly in the test
 * process. Both tests point XDG_CONFIG_HOME into a temporary folder: the first through the child's
 * environment, the second through the test process itself, which therefore puts the former value
 * back at its end.
 */
#include "DesktopSupport.h"
#include "Platform/Linux/AutostartLoginItems.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// A file that cannot be opened reads as an empty array, so a missing file fails a comparison with
// non-empty bytes instead of stopping the test.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SettingsSnapshots, WritesEveryPictureAndLeavesTheSettingsUntouched) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
    const QString settingsFolder = environment.value("XDG_CONFIG_HOME") + "/com.kelvorand.kuvo.control";
    QDir().mkpath(settingsFolder);
    const QString settings = settingsFolder + "/com.kelvorand.kuvo.control.json";
    // Compared byte for byte at the end, so even a rewrite that kept both values but changed
    // spacing or key order would fail.
    const QByteArray before = R"({"feature.clipboard.enabled": false, "kuvo.settings.lastPane": "sound"})";
    {
        // The inner scope closes the file, which flushes the bytes to disk before the child
        // process starts.
        QFile file(settings);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    QProcessEnvironment offscreen = environment;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    const QString out = root.filePath("pictures");
    desktop::AppProcess process({"--settings-snapshots", out}, offscreen);
    // The offscreen platform has no tray; Qt's fallback tray icon looks for the X server's anyway.
    process.allowWarning(QRegularExpression(
        QStringLiteral("No such signal QPlatformNativeInterface::systemTrayWindowChanged")));
    EXPECT_EQ(process.waitForExit(120s), 0);
    // Empty parts are skipped because a newline after the last line would otherwise add an empty
    // entry to the count.
    const QStringList lines = QString::fromUtf8(process.output()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 17) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("📸 settings-welcome-intro-claro.png 610×1500"));
    EXPECT_EQ(lines.at(1), QStringLiteral("📸 settings-welcome-permissoes-claro.png 610×1500"));
    EXPECT_EQ(lines.at(13), QStringLiteral("📸 settings-welcome-intro-escuro.png 610×1500"));
    EXPECT_EQ(lines.last(), QStringLiteral("📸 settings-about-escuro.png 610×1500"));
    // The notch page is longer than the canvas: its picture grows to show all of it.
    for (const char* look : {"claro", "escuro"}) {
        const auto line = std::ranges::find_if(lines, [&](const QString& l) {
            return l.startsWith(QStringLiteral("📸 settings-notch-%1.png 610×").arg(look));
        });
        ASSERT_NE(line, lines.end()) << look;
        // 0xD7 is the multiplication sign, so section 1 is the text after it: a line ending in
        // 610×1840 gives 1840, which passes. A line without a readable height gives 0 and fails.
        EXPECT_GT(line->section(QChar(0xD7), 1).toInt(), 1500) << line->toStdString();
    }
    EXPECT_EQ(QDir(out).entryList(QDir::Files).size(), 17);
    EXPECT_EQ(readAll(settings), before);
}

TEST(SettingsLogin, AutostartEntryIsCreatedAndRemoved) {
    KUVO_REQUIRE_DESKTOP();
    QTemporaryDir root;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", root.path().toUtf8());
    AutostartLoginItems item(QStringLiteral("/opt/kuvo dir/VezaZezudod"));
    EXPECT_FALSE(item.isEnabled());
    // The result converts to true on failure, so false here means that the entry was written.
    EXPECT_FALSE(item.setEnabled(true));
    EXPECT_TRUE(QFile::exists(root.path() + "/autostart/com.kelvorand.kuvo.control.desktop"));
    // The program path contains a space, so it has to stand in quotes to stay one argument of the
    // Exec line.
    EXPECT_TRUE(readAll(AutostartLoginItems::entryPath()).contains("Exec=\"/opt/kuvo dir/VezaZezudod\""));
    EXPECT_FALSE(item.setEnabled(false));
    EXPECT_FALSE(item.isEnabled());
    // The folder is left by the earlier switching on and off; without write permission no file can
    // be created in it.
    QFile(root.path() + "/autostart").setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto failure = item.setEnabled(true);
    QFile(root.path() + "/autostart")
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Root ignores the permission bits and can write the entry anyway, so the failure is expected
    // for other users alone.
    if (getuid() != 0) {
        EXPECT_TRUE(failure);
    }
    qputenv("XDG_CONFIG_HOME", saved);
}

} // namespace
} // namespace kuvo
