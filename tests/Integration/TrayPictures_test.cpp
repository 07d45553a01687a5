// Screenshots of what the user sees first: the program's tray icons on a dark and on a light panel, and a
// toast on a desktop without a compositor. Each is checked on its pixels; with KUVO_PICTURES set to a
// folder the crops are kept there to be looked at.

#include "DesktopSupport.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeScheduler.h"
#include "KuvoKit/Symbols.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/XConnection.h"
#include "Support/Defaults.h"
#include "Support/Toast.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

double luma(QRgb pixel) {
    return (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) / 255.0;
}

// A crop of the screen of `display` (the test's own when empty).
QImage screenshot(const QRect& area, const QString& display = {}) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    QStringList arguments{
        QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
        QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()), path};
    if (!display.isEmpty()) arguments.prepend(display), arguments.prepend(QStringLiteral("-display"));
    const auto result = desktop::run(QStringLiteral("import"), arguments, 20s);
    EXPECT_TRUE(result.ok()) << result.err.toStdString();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

void keep(const QImage& image, const QString& name) {
    const QString folder = qEnvironmentVariable("KUVO_PICTURES");
    if (folder.isEmpty()) return;
    QDir().mkpath(folder);
    EXPECT_TRUE(image.scaled(image.size() * 3).save(QDir(folder).filePath(name)));
}

// The runs of columns in which some pixel stands out from the panel colour: one per readable glyph.
int glyphsOn(const QImage& strip, QRgb panel) {
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < strip.width(); ++x) {
        int standing = 0;
        for (int y = 0; y < strip.height(); ++y)
            standing += std::abs(luma(strip.pixel(x, y)) - luma(panel)) > 0.3;
        const bool inked = standing >= 2;
        if (inked && !inside) ++runs;
        inside = inked;
    }
    return runs;
}

// A private X server with a window manager and a tint2 panel of one colour with its tray.
struct PanelDesktop {
    QTemporaryDir folder;
    desktop::ChildProcess xvfb, openbox, tint2;
    QString display;

    bool start(const QString& colour) {
        if (!startServer()) return false;
        const QString config = folder.filePath(QStringLiteral("tint2rc"));
        QFile rc(config);
        rc.open(QIODevice::WriteOnly);
        rc.write(
            QStringLiteral("rounded = 0\nborder_width = 0\nbackground_color = %1 100\nborder_color = %1 100\n"
                           "panel_items = S\npanel_background_id = 1\npanel_position = bottom center "
                           "horizontal\npanel_size = 100% 32\npanel_padding = 4 2 4\nsystray_padding = 4 2 "
                           "4\nsystray_sort = ascending\nsystray_icon_size = 24\nsystray_background_id = 1\n")
                .arg(colour)
                .toUtf8());
        rc.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        // tint2 takes the tray only with a window manager running when it starts.
        openbox.setProcessEnvironment(environment);
        openbox.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        const auto windowManager = [&] {
            return desktop::run(QStringLiteral("xprop"),
                                {QStringLiteral("-display"), display, QStringLiteral("-root"),
                                 QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .out.contains("window id");
        };
        if (!desktop::waitUntil(windowManager, 20s)) {
            ADD_FAILURE() << "openbox did not start: " << openbox.readAllStandardError().toStdString();
            return false;
        }
        tint2.setProcessEnvironment(environment);
        tint2.start(QStringLiteral("tint2"), {QStringLiteral("-c"), config});
        // Qt only docks an icon into a tray that exists when the icon is shown.
        if (tint2.waitForStarted(10000) && desktop::waitUntil([&] { return hasTray(); }, 20s)) return true;
        ADD_FAILURE() << "tint2 took no tray: " << tint2.readAllStandardError().toStdString();
        return false;
    }

    // Xvfb writes the display it took to the file descriptor named by -displayfd. Two servers starting at
    // once may race for one number and the loser exits: it tries again.
    bool startServer() {
        const QString number = folder.filePath(QStringLiteral("display"));
        // Display 0 is a number Xvfb may take when no other server holds it.
        const auto taken = [&]() -> std::optional<int> {
            QFile file(number);
            if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
            bool ok = false;
            const int value = file.readAll().trimmed().toInt(&ok);
            return ok ? std::optional<int>(value) : std::nullopt;
        };
        for (int attempt = 0; attempt < 3; ++attempt) {
            QFile::remove(number);
            xvfb.setStandardOutputFile(number);
            xvfb.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("800x200x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
            desktop::waitUntil([&] { return taken() || xvfb.state() == QProcess::NotRunning; }, 20s);
            if (const std::optional<int> took = taken()) {
                display = QStringLiteral(":%1").arg(*took);
                return true;
            }
            xvfb.stop();
        }
        ADD_FAILURE() << "Xvfb did not start: " << xvfb.readAllStandardError().toStdString();
        return false;
    }

    bool hasTray() const {
        const QByteArray ours = qgetenv("DISPLAY");
        qputenv("DISPLAY", display.toUtf8());
        const bool owned = desktop::trayOwner().has_value();
        qputenv("DISPLAY", ours);
        return owned;
    }
};

TEST(TrayPictures, TheMainAndEveryModuleIconReadOnADarkAndOnALightPanel) {
    KUVO_REQUIRE_DESKTOP();
    const std::pair<const char*, QRgb> panels[] = {{"dark", qRgb(0x30, 0x34, 0x38)},
                                                   {"light", qRgb(0xe8, 0xe8, 0xea)}};
    for (const auto& [name, colour] : panels) {
        SCOPED_TRACE(name);
        PanelDesktop panel;
        ASSERT_TRUE(panel.start(QColor(colour).name())) << "no private panel";
        QTemporaryDir root;
        QProcessEnvironment environment = desktop::isolatedEnvironment(root.path());
        environment.insert(QStringLiteral("DISPLAY"), panel.display);
        const QString settings = environment.value(QStringLiteral("XDG_CONFIG_HOME")) +
                                 QStringLiteral("/com.kelvorand.kuvo.control");
        QDir().mkpath(settings);
        QFile file(settings + QStringLiteral("/com.kelvorand.kuvo.control.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"didFinishOnboarding": true, "feature.keepawake.menuBarIcon": true,
            "feature.clipboard.menuBarIcon": true, "feature.tools.menuBarIcon": true,
            "feature.sound.menuBarIcon": true, "feature.snapping.menuBarIcon": true})");
        file.close();
        desktop::AppProcess program({}, environment);
        // Six icons of 24 pixels with their padding, at the start of a panel that holds only the tray.
        const QRect tray(0, 200 - 32, 6 * 28 + 12, 32);
        QImage strip;
        const bool shown = desktop::waitUntil(
            [&] {
                strip = screenshot(tray, panel.display);
                return glyphsOn(strip, colour) >= 6;
            },
            30s);
        keep(strip, QStringLiteral("tray-%1.png").arg(QString::fromUtf8(name)));
        EXPECT_TRUE(shown) << "fewer than six readable icons in the tray";
        EXPECT_EQ(program.terminate(), 0);
    }
}

TEST(TrayPictures, AToastWithoutACompositorHasNoBlackCornersAndShowsItsSymbol) {
    KUVO_REQUIRE_DESKTOP();
    QtDisplays displays(std::make_shared<XConnection>());
    ASSERT_FALSE(displays.compositing()) << "the test desktop runs no compositor";
    FakeClock clock;
    FakeScheduler scheduler(&clock);
    Defaults defaults;
    Toast toast(scheduler, clock, displays, defaults);
    toast.setSymbolPainter(&Symbols::paint);
    toast.present(QStringLiteral("The cache was emptied"), QStringLiteral("trash"), 1.6, std::nullopt);
    QWidget& panel = *toast.panel();
    ASSERT_TRUE(desktop::waitUntil([&] { return panel.isVisible(); }));
    const QRect frame = panel.geometry();
    QImage shot;
    // The desktop behind is the grey that scripts/with-desktop paints.
    const QRgb desktopGrey = qRgb(0x5a, 0x60, 0x68);
    ASSERT_TRUE(desktop::waitUntil(
        [&] {
            shot = screenshot(frame.adjusted(-6, -6, 6, 6));
            return !shot.isNull() && luma(shot.pixel(6 + 4, shot.height() / 2)) < 0.1;
        },
        10s))
        << "the toast never showed";
    keep(shot, QStringLiteral("toast-no-compositor.png"));
    for (const QPoint corner : {QPoint(6, 6), QPoint(shot.width() - 7, 6), QPoint(6, shot.height() - 7),
                                QPoint(shot.width() - 7, shot.height() - 7)}) {
        EXPECT_EQ(shot.pixel(corner), desktopGrey) << "a black corner at " << corner.x() << "," << corner.y();
    }
    // The white symbol left of the text: light pixels in the first fifth.
    int light = 0;
    for (int x = 6 + 14; x < shot.width() / 5; ++x)
        for (int y = 6; y < shot.height() - 6; ++y)
            light += luma(shot.pixel(x, y)) > 0.8;
    EXPECT_GT(light, 10) << "no symbol drawn";
}

} // namespace
} // namespace kuvo
