// The open notch of the real program on the virtual desktop (1920×1080), driven by real clicks: a tab
// button selects its tab, dragging one reorders the tabs and stores the order, the gear opens the
// settings window and the cup holds and lets go of logind's inhibitors.

#include "Integration/DBusMock.h"
#include "Integration/DesktopSupport.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XReply.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The open panel's frame starts 587.2 from the left; its control bar's first tab button is 52 in and
// 6 down, each button 32 × 26 with 6 between. With the battery badge switched off the gear ends the
// row 16 from the body's right edge and the cup comes before it.
constexpr double kPanelX = 587.2;
QPoint notchViewTabCentre(int place) {
    return {static_cast<int>(kPanelX + 52 + 16 + 38 * place), 19};
}
const QPoint kGear(static_cast<int>(kPanelX + 679), 19);
const QPoint kCup(static_cast<int>(kPanelX + 643), 19);

int notchViewField(const QString& text, const char* name) {
    const auto match =
        QRegularExpression(QString::fromLatin1(name) + QStringLiteral(":\\s+(-?\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

int notchHeight() {
    const auto result = desktop::run(QStringLiteral("xwininfo"),
                                     {QStringLiteral("-name"), QStringLiteral("Kuvo Control notch")});
    const QString text = QString::fromUtf8(result.out);
    return text.contains(QStringLiteral("IsViewable")) ? notchViewField(text, "Height") : -1;
}

void xdo(const QStringList& arguments) {
    desktop::run(QStringLiteral("xdotool"), arguments);
}
void pointerAt(QPoint at) {
    xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}
void clickAt(QPoint at) {
    pointerAt(at);
    xdo({QStringLiteral("click"), QStringLiteral("1")});
}

struct NotchViewDesktop : ::testing::Test {
    QTemporaryDir root;
    QString settingsPath;
    std::unique_ptr<desktop::AppProcess> app;
    XConnection x;

    void SetUp() override {
        KUVO_REQUIRE_DESKTOP();
        pointerAt({100, 500});
    }
    void launch() {
        const QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        const QString folder = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                               QStringLiteral("/com.kelvorand.kuvo.control");
        QDir().mkpath(folder);
        settingsPath = folder + QStringLiteral("/com.kelvorand.kuvo.control.json");
        QFile file(settingsPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"didFinishOnboarding": true, "notch.showBattery": false})");
        file.close();
        app = std::make_unique<desktop::AppProcess>(QStringList{}, environment);
        app->allowWarning(desktop::menuStallWarning());
        ASSERT_TRUE(desktop::waitUntil([] { return notchHeight() == 30; }, 15s)) << app->log().toStdString();
    }
    // Hovers the island open and waits for the contents to come in.
    void openNotch() {
        pointerAt({960, 10});
        ASSERT_TRUE(desktop::waitUntil([] { return notchHeight() == 232; }));
        // The buttons are drawn a moment after the shape opens.
        ASSERT_TRUE(desktop::waitUntil([&] { return lit(notchViewTabCentre(0) + QPoint(-12, 0)); }));
    }
    // Whether the pixel is a selected tab's background (white 0.16 over black), not the bare black.
    bool lit(QPoint at) {
        xcb_connection_t* c = x.get();
        const XReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            c,
            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), static_cast<int16_t>(at.x()),
                          static_cast<int16_t>(at.y()), 1, 1, ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < 3) return false;
        const uint8_t* bgr = xcb_get_image_data(image.get());
        return bgr[0] > 25 && bgr[0] < 70 && bgr[1] > 25 && bgr[1] < 70 && bgr[2] > 25 && bgr[2] < 70;
    }
    bool selected(int place) { return lit(notchViewTabCentre(place) + QPoint(-12, 0)); }
    QJsonObject stored() const {
        QFile file(settingsPath);
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(NotchViewDesktop, ATabButtonSelectsAndADragReordersAndStores) {
    launch();
    openNotch();
    EXPECT_TRUE(selected(0)) << "media, the first tab, is selected at first";
    clickAt(notchViewTabCentre(1));
    EXPECT_TRUE(desktop::waitUntil([&] { return selected(1) && !selected(0); }));

    // Six points is still a click: it selects the tab under it and moves nothing.
    const QPoint media = notchViewTabCentre(0);
    pointerAt(media);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerAt(media + QPoint(6, 0));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    EXPECT_TRUE(desktop::waitUntil([&] { return selected(0) && !selected(1); }));
    EXPECT_FALSE(stored().contains(QStringLiteral("notch.tabOrder")));

    // Seven points makes it a drag; dropped over the tray's button, media takes its place.
    pointerAt(media);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerAt(media + QPoint(7, 0));
    pointerAt(notchViewTabCentre(1));
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")});
    const auto order = [&] { return stored().value(QStringLiteral("notch.tabOrder")).toArray(); };
    ASSERT_TRUE(desktop::waitUntil([&] { return !order().isEmpty(); })) << app->log().toStdString();
    EXPECT_EQ(order().at(0).toString(), QStringLiteral("tray"));
    EXPECT_EQ(order().at(1).toString(), QStringLiteral("media"));
    // Media, still selected, now lights the second place.
    EXPECT_TRUE(desktop::waitUntil([&] { return selected(1) && !selected(0); }));
}

TEST_F(NotchViewDesktop, TheGearOpensTheSettingsWindow) {
    launch();
    openNotch();
    clickAt(kGear);
    EXPECT_TRUE(desktop::waitUntil([&] {
        return desktop::managedWindow(app->pid(), QStringLiteral("Kuvo Control")).has_value();
    })) << app->log().toStdString();
    EXPECT_TRUE(desktop::waitUntil([] { return notchHeight() == 30; })) << "the notch closes first";
}

TEST_F(NotchViewDesktop, TheCupStartsKeepAwakeAndEndsIt) {
    desktop::DBusMock logind = desktop::DBusMock::logind();
    ASSERT_TRUE(logind.waitUntilOnBus());
    launch();
    openNotch();
    ASSERT_TRUE(desktop::inhibitors().isEmpty());
    clickAt(kCup);
    const QStringList session{desktop::kSystemInhibitor, desktop::kDisplayInhibitor};
    EXPECT_TRUE(desktop::waitUntil([&] { return desktop::inhibitors() == session; }))
        << app->log().toStdString();
    clickAt(kCup);
    EXPECT_TRUE(desktop::waitUntil([] { return desktop::inhibitors().isEmpty(); }));
}

} // namespace
} // namespace kuvo
