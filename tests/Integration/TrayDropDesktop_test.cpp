// Files dragged by another program onto the real program's notch (an XDND drag moved by XTest): on the
// open tray they are kept in the tray, also at its right end, where a platform with a sharing service has
// its AirDrop zone and Linux has none; and a dragged link is no file and is not kept.

#include "DesktopSupport.h"
#include "FixtureDrag.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

using TrayDragPointer = desktop::XTestPointer;

// Where the open panel shows its tray zone, and its right end, on the 1920×1080 screen.
constexpr QPoint kTrayZone(800, 150);
constexpr QPoint kRightEnd(1215, 150);

struct TrayDropDesktop : ::testing::Test {
    QTemporaryDir root;
    QString settingsPath;
    std::unique_ptr<desktop::AppProcess> app;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        desktop::run(QStringLiteral("xdotool"),
                     {QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("500")});
        QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("com.kelvorand.kuvo.control.airdrop.info=true"));
        settingsPath = desktop::settingsPath(environment);
        ASSERT_TRUE(desktop::writeSettings(environment, R"({"didFinishOnboarding": true})"));
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        ASSERT_TRUE(desktop::waitUntil(
            [] {
                return desktop::run(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")})
                    .ok();
            },
            15s));
    }

    QJsonObject settings() const {
        QFile file(settingsPath);
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object()
                                              : QJsonObject();
    }
    QStringList storedTray() const { return desktop::storedTray(settingsPath); }

    // Drags `item` from the fixture up to the island, which opens on the tray, and drops it at `target`.
    void dragTo(const QString& item, QPoint target) {
        desktop::ChildProcess source;
        TrayDragPointer pointer;
        ASSERT_TRUE(desktop::dragFixtureToIsland(source, pointer, item));
        // About inside the island until it has opened, then over to the target until it takes the drop.
        int nudge = 0;
        desktop::waitUntil(
            [&] {
                pointer.moveTo(955 + (++nudge % 10), 12);
                const auto info =
                    desktop::run(QStringLiteral("xwininfo"),
                                 {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")});
                return QString::fromUtf8(info.out).contains(QStringLiteral("Height: 232"));
            },
            15s);
        ASSERT_TRUE(desktop::dropOnceTaken(source, pointer, target)) << "the tray never took the drop";
    }
};

TEST_F(TrayDropDesktop, FilesDroppedOnTheOpenTrayAreKept) {
    QTemporaryFile file(root.path() + QStringLiteral("/kept-XXXXXX.txt"));
    ASSERT_TRUE(file.open());
    dragTo(file.fileName(), kTrayZone);
    EXPECT_TRUE(desktop::waitUntil([&] { return storedTray().contains(file.fileName()); }))
        << storedTray().join(u' ').toStdString() << app->log().toStdString();
}

TEST_F(TrayDropDesktop, WithoutASharingServiceTheRightEndKeepsFilesToo) {
    QTemporaryFile file(root.path() + QStringLiteral("/kept-XXXXXX.txt"));
    ASSERT_TRUE(file.open());
    dragTo(file.fileName(), kRightEnd);
    EXPECT_TRUE(desktop::waitUntil([&] { return storedTray().contains(file.fileName()); }))
        << storedTray().join(u' ').toStdString() << app->log().toStdString();
    EXPECT_FALSE(app->log().contains(QStringLiteral("no sharing service")));
}

TEST_F(TrayDropDesktop, ADraggedLinkIsNoFile) {
    dragTo(QStringLiteral("https://example.com/page.html"), kTrayZone);
    // The drop arrived (the tray was saved, empty) and kept nothing.
    EXPECT_TRUE(desktop::waitUntil([&] { return settings().contains(QStringLiteral("shelf.entries")); }))
        << app->log().toStdString();
    EXPECT_TRUE(storedTray().isEmpty()) << storedTray().join(u' ').toStdString();
}

} // namespace
} // namespace kuvo
