// The performance views drawn for review under <build>/pictures/performance/: the page light and dark
// with sample histories and a fixture battery, the notch tab with three and four charts, the tray item at
// the tray sizes, both permission rows and the percent row on and off. The page's texts are checked as
// every settings picture's are.

#include "Fakes/SettingsPictures.h"
#include "Features/Performance/BatteryPanel.h"
#include "Features/Performance/CPUItemImage.h"
#include "Features/Performance/NotificationPermissionRow.h"
#include "Features/Performance/PercentAlertRow.h"
#include "Features/Performance/PerformancePage.h"
#include "Features/Performance/PerformanceTab.h"
#include "Features/Performance/PerformanceViewsTestSupport.h"
#include "Features/Performance/SystemStats.h"
#include "KuvoKit/KuvoAppearance.h"
#include "KuvoKit/KuvoSection.h"
#include "KuvoKit/Symbols.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using performance::operator""_q;

// Creates the folder when needed, since saving an image does not. An existing folder is fine, so
// every picture can go through here.
QString performancePicture(const QString& name) {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/performance");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

// A canvas of the window's look holding `content`, drawn to `name`.
std::unique_ptr<QWidget> performanceCanvas(QWidget* content, bool dark, QSize size) {
    auto canvas = std::make_unique<QWidget>();
    // Lets show() lay the widget out and polish it as usual without a window appearing on the
    // screen.
    canvas->setAttribute(Qt::WA_DontShowOnScreen);
    canvas->setPalette(KuvoAppearances::palette(dark));
    canvas->setAutoFillBackground(true);
    canvas->setFixedSize(size);
    auto* layout = new QVBoxLayout(canvas.get());
    layout->setContentsMargins(16, 16, 16, 16);
    // The canvas becomes the parent of the content and deletes it. That is why the tests create
    // their pages, tabs and sections with a plain new and never free them.
    layout->addWidget(content);
    canvas->show();
    // Handling one round of events can queue more, such as a layout that follows a resize. Several
    // rounds let the widgets settle before they are drawn.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return canvas;
}

void savePerformancePicture(QWidget& canvas, const QString& name) {
    // Snapshots::save takes a stream for its output, and this one discards it. The file is closed
    // on return, and a null pointer from a failed fopen() is not passed to fclose().
    const auto close = [](std::FILE* file) { std::fclose(file); };
    const std::unique_ptr<std::FILE, decltype(close)> quiet(std::fopen("/dev/null", "w"), close);
    EXPECT_TRUE(Snapshots::save(canvas, performancePicture(name), quiet.get())) << name.toStdString();
}

// Sixty made-up readings: a sine around the base plus a small ramp that starts over every seven
// values, so that a chart shows both slow and sharp changes. For wave(28, 14, 0), value 0 is 28
// and value 6 is 28 + 14 * sin(1) + 6 * 1.4, about 48.2. Nothing falls below 0.
std::vector<double> wave(double base, double swing, double phase) {
    std::vector<double> values;
    for (int i = 0; i < 60; ++i)
        values.push_back(std::max(0.0, base + swing * std::sin(i / 6.0 + phase) + (i % 7) * swing / 10));
    return values;
}

// Fills the statistics with fixed figures in place of the machine's own, so a picture shows the
// same values on any computer.
void fillWithSamples(SystemStats& stats) {
    stats.setSampleMode(true);
    stats.setSampleHistories(wave(28, 14, 0), wave(35, 20, 1), wave(9.4, 0.6, 2), wave(900, 700, 0.5),
                             wave(120, 90, 2.5));
    SystemStats::SampleDetails details;
    // Includes very low cores and one at 100, so the picture shows both ends of the scale.
    details.cores = {64, 41, 12, 7, 88, 53, 31, 100, 24, 5, 47, 19};
    details.diskRead = wave(300, 280, 1.5);
    // A disk with no writes: the flat line at zero has to draw as well, with as many values as the
    // others.
    details.diskWrite = std::vector<double>(60, 0);
    details.temperature = wave(58, 8, 0.3);
    details.pressure = MemoryPressure::warning;
    details.swap = 1.2;
    details.diskFree = 182;
    // One name is far too long for its column, which puts the shortening in the picture.
    details.topCPU = {{101, "firefox"_q, 37.4, 1.6e9},
                      {202, "Isolated Web Content"_q, 12.2, 4.1e8},
                      {303, "a-process-with-a-very-long-name-that-must-be-cut-in-its-middle"_q, 3.0, 2e8}};
    details.topMemory = {{101, "firefox"_q, 37.4, 1.6e9}, {404, "code"_q, 1.1, 8.2e8}};
    details.reading.socMax = 71.5;
    details.reading.ssd = 44;
    details.reading.battery = 31.6;
    details.reading.sensors = {
        {"CPU Package id 0"_q, 71.5}, {"CPU Core 0"_q, 66}, {"SSD Composite"_q, 44}, {"Battery"_q, 31.6}};
    details.thermalState = ThermalState::fair;
    // Handed over last, since details is empty of meaning once moved from.
    stats.setSampleDetails(std::move(details));
}

// The language comes before the services, so anything they build already finds English in force.
struct PerformancePicturesTest : ::testing::Test {
    performance::Language english{AppLanguage::english};
    performance::ViewServices env;
};

TEST_F(PerformancePicturesTest, PageLightAndDarkWithSamplesAndABattery) {
    env.setBattery(91, false);
    env.notifications.available = false; // the permission row shows
    for (const bool dark : {false, true}) {
        // The panel gets a fixed trend and health figure, so only the charge and its state come
        // from the fixture battery. Its last service runs each job on the spot, which means the
        // panel is already filled when the page is drawn.
        auto battery = std::make_unique<BatteryPanel>(BatteryPanel::Services{
            env.power, [this] { return env.services.batteryReport(); }, [] {},
            [] {
                return std::optional<BatteryHistory::Trend>(
                    BatteryHistory::Trend{"2025-03-03"_q, 5000, 4870, 10, 120});
            },
            [] { return [] {
                     // Two steps: the outer function hands back the reader, and the panel runs
                     // that reader as a job.
                     return std::optional<MacHealth::Info>(MacHealth::Info{91, "Good"_q});
                 }; },
            [](std::function<void()> job) { job(); }});
        auto* page = new PerformancePage({env.services.alerts(), env.defaults, env.services.makeStats(),
                                          std::move(battery), &env.notifier, nullptr, true});
        // Filled before the canvas is made, so the first layout already has the sample values.
        fillWithSamples(page->stats());
        const auto canvas = performanceCanvas(page, dark, {610, 3300});
        savePerformancePicture(
            *canvas,
            QStringLiteral("page-%1.png").arg(dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
        // After the save, so a page that fails the check still leaves its picture to look at.
        SettingsPictures::check(*canvas, dark);
    }
}

TEST_F(PerformancePicturesTest, NotchTabWithThreeAndFourCharts) {
    for (const bool gpu : {false, true}) {
        // Declared before the canvas and therefore destroyed after it: the tab on the canvas
        // refers to these statistics until it goes.
        const std::unique_ptr<SystemStats> stats = env.services.makeStats();
        stats->setSampleMode(true);
        // An empty second history stands for a computer without that figure. Its chart must be
        // left out, which gives three charts instead of four.
        stats->setSampleHistories(wave(28, 14, 0), gpu ? wave(35, 20, 1) : std::vector<double>{},
                                  wave(9.4, 0.6, 2), wave(5120, 2000, 0.5), wave(200, 90, 2.5));
        auto* tab = new PerformanceTab(*stats);
        auto canvas = performanceCanvas(tab, true, {620, 150});
        QPalette black = canvas->palette();
        // The notch is black, unlike the dark window palette the canvas starts with. The change
        // needs another round of events before the drawing.
        black.setColor(QPalette::Window, Qt::black);
        canvas->setPalette(black);
        QCoreApplication::processEvents();
        EXPECT_EQ(tab->charts().size(), gpu ? 4u : 3u);
        savePerformancePicture(*canvas, QStringLiteral("notch-tab-%1-charts.png").arg(gpu ? 4 : 3));
    }
}

TEST_F(PerformancePicturesTest, TrayItemAtTheTraySizes) {
    std::vector<double> cpu = wave(30, 20, 0);
    // The latest value, the one the figure in the icon shows.
    cpu.back() = 47.5;
    // No reading yet, a single one, a full history, and a load held at 100.
    const std::vector<std::vector<double>> histories{{}, {12}, cpu, std::vector<double>(20, 100)};
    // Four icon sizes across in cells of 40 pixels and two bands for each history, one light and
    // one dark: 170 by 330 pixels for the four histories.
    QImage sheet(4 * 40 + 10, 2 * histories.size() * 40 + 10, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    for (std::size_t row = 0; row < histories.size(); ++row)
        for (const bool darkPanel : {false, true}) {
            // Light and dark bands alternate. History 1 on the dark panel is band 3, so y is 3 *
            // 40 + 5 = 125 and its background starts at 120.
            const int y = int(2 * row + (darkPanel ? 1 : 0)) * 40 + 5;
            painter.fillRect(0, y - 5, sheet.width(), 40,
                             darkPanel ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe8, 0xe8, 0xe8));
            int x = 5;
            for (const int side : {16, 22, 24, 32}) {
                const QImage image = CPUItemImage::image(histories[row], Symbols::panelInk(darkPanel), side);
                EXPECT_EQ(image.size(), QSize(side, side));
                // Centres each icon in the height of the largest: one of 16 pixels starts (32 -
                // 16) / 2 = 8 lower than one of 32.
                painter.drawImage(x, y + (32 - side) / 2, image);
                x += 40;
            }
        }
    // The painter must let go of the sheet before it is saved.
    painter.end();
    EXPECT_TRUE(sheet.save(performancePicture(QStringLiteral("tray-item.png"))));

    // At the usual panel sizes the figure reads as the panel shows it: its digits, in pixels that stand
    // well out from the panel, take most of the icon's height and half its width.
    const auto luma = [](QRgb pixel) {
        return (0.299 * qRed(pixel) + 0.587 * qGreen(pixel) + 0.114 * qBlue(pixel)) / 255.0;
    };
    for (const bool darkPanel : {false, true})
        for (const int side : {22, 24}) {
            const QColor panelColour = darkPanel ? QColor(0x2b, 0x2b, 0x2b) : QColor(0xe8, 0xe8, 0xe8);
            // An opaque image, so each pixel is the icon already blended with the panel, as the
            // eye would see it.
            QImage shown(side, side, QImage::Format_RGB32);
            shown.fill(panelColour);
            // The painter is a temporary that ends with this statement, so the pixels can be read
            // on the next lines.
            QPainter(&shown).drawImage(0, 0, CPUItemImage::image({47.5}, Symbols::panelInk(darkPanel), side));
            QRect inked;
            int strong = 0;
            // Above the band at the foot, which holds a single value here.
            const int figureFoot = int(CPUItemImage::figureRect(QRectF(0, 0, side, side)).bottom()) + 2;
            for (int y = 0; y < figureFoot; ++y)
                for (int x = 0; x < side; ++x)
                    if (std::abs(luma(shown.pixel(x, y)) - luma(panelColour.rgb())) >= 0.45) {
                        // Grows the box around the strong pixels; uniting with the empty starting
                        // box gives just the pixel.
                        inked |= QRect(x, y, 1, 1);
                        ++strong;
                    }
            const std::string where = std::to_string(side) + (darkPanel ? " dark" : " light");
            // In whole pixels: at 22 the figure needs 12 rows and 11 columns, at 24 it needs 13
            // and 12.
            EXPECT_GE(inked.height(), side * 55 / 100) << where;
            EXPECT_GE(inked.width(), side / 2) << where;
            // Strokes, not a faint outline: two digits of this height ink a fair share of their box.
            EXPECT_GE(strong, inked.width() * inked.height() / 4) << where;
        }
}

// Both permission states and the percent row on and off share one section, so a single picture
// shows how they line up. The callbacks are empty because nothing is pressed here.
TEST_F(PerformancePicturesTest, PermissionRowsAndPercentRows) {
    for (const bool dark : {false, true}) {
        auto* section = new KuvoSection(QStringLiteral("Alerts"));
        section->addRow(new NotificationPermissionRow(Notifier::Permission::notAsked, [] {}));
        section->addRow(new NotificationPermissionRow(Notifier::Permission::denied, [] {}));
        section->addRow(
            new PercentAlertRow("Low battery: plug in"_q, "Below 15% and unplugged."_q, 17.5, 5, 50, true));
        // The row that is switched off, for comparison with the one above.
        section->addRow(new PercentAlertRow("You can unplug now"_q, "When it reaches 80% while plugged in."_q,
                                            80, 50, 100, false));
        const auto canvas = performanceCanvas(section, dark, {610, 420});
        savePerformancePicture(*canvas, QStringLiteral("alert-rows-%1.png")
                                            .arg(dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
        // Holds the rows' texts to the same check as the page, in both looks.
        SettingsPictures::check(*canvas, dark);
    }
}

} // namespace
} // namespace kuvo
