// The switcher's settings page as the snapshot renderer draws it, and its panel: a grid with previews and a
// minimised badge, a filtered grid, the grid without previews and the empty state, written under
// <build>/pictures/switcher/ for review.

#include "App/FeatureManager.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Fakes/TextContrast.h"
#include "Features/WindowSwitcher/SwitcherItem.h"
#include "Features/WindowSwitcher/SwitcherPanelController.h"
#include "Features/WindowSwitcher/SwitcherView.h"
#include "Support/Localization.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// KUVO_BINARY_DIR has to be a string literal, as it is joined to the path at compile time.
// mkpath() also makes the missing parents and succeeds when the folder is already there, so each
// caller may ask again.
QString switcherPicturesFolder() {
    const QString path = QStringLiteral(KUVO_BINARY_DIR "/pictures/switcher");
    QDir().mkpath(path);
    return path;
}

// A stand-in for a window's contents: a title bar and a few lines of text.
QImage samplePreview(QColor tint, QSize size) {
    // The text lines shrink by 40 in cycles of three: at a width of 400 they are 372, 332 and 292
    // long, then the same again. The last one ends at 36 + 5 × 18 + 8 = 134, so the image must be
    // at least that high to show all six.
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xF4, 0xF4, 0xF6));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), 22), tint);
    for (int line = 0; line < 6; ++line)
        painter.fillRect(QRect(14, 36 + line * 18, size.width() - 28 - (line % 3) * 40, 8),
                         QColor(0xC8, 0xC8, 0xD0));
    return image;
}

QImage sampleIcon(QColor color) {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    // A QImage made with a size has uninitialised pixels. The fill gives the rounded corners and
    // the margin of 4 real transparency. The centre keeps the plain colour, which the panel test
    // reads back at (32, 32).
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(4, 4, 56, 56), 14, 14);
    return image;
}

// Draws the switcher into image files, with the language and the screen size fixed so that text
// and layout do not depend on the machine. The tests also check what the cells hold and the
// contrast of the text, so a run can fail without anyone looking at the images.
class SwitcherPictures : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        test.displays->setSingleScreen(1440, 900);
    }
    // The language override is global state. Without lifting it, tests that run later in the same
    // process would stay in English.
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Six windows with ids 1 to 6 in row order. Between them they cover an icon with and without
    // minimising, and no icon with and without minimising, so one grid shows each kind of cell.
    std::vector<SwitcherWindow> sampleWindows() const {
        const struct {
            const char* title;
            const char* app;
            QColor color;
            bool icon, minimized;
        } rows[] = {
            {"Quarterly report.odt — LibreOffice Writer", "LibreOffice Writer", QColor(0x2A, 0x7A, 0xE2),
             true, false},
            {"Inbox — Mail", "Thunderbird", QColor(0x0A, 0x84, 0xFF), true, false},
            {"~/src/kuvo", "Terminal", QColor(0x30, 0x30, 0x30), false, false},
            {"Release notes", "Firefox", QColor(0xFF, 0x6B, 0x00), true, false},
            {"Holiday photos", "Image Viewer", QColor(0x34, 0xC7, 0x59), true, true},
            {"notes.txt", "Text Editor", QColor(0x8E, 0x44, 0xAD), false, true},
        };
        std::vector<SwitcherWindow> windows;
        WindowId id = 1;
        for (const auto& row : rows) {
            SwitcherWindow window;
            window.id = id++;
            window.pid = static_cast<std::int32_t>(window.id);
            window.title = QString::fromUtf8(row.title);
            window.appName = QString::fromUtf8(row.app);
            if (row.icon) window.icon = sampleIcon(row.color);
            window.isMinimized = row.minimized;
            windows.push_back(window);
        }
        return windows;
    }

    // Draws the panel into an image with a margin of 30 on each side. It returns nothing because
    // ASSERT_NE needs a void function, and a failed assertion leaves this helper but not the test
    // that called it.
    void save(const char* name) {
        QWidget* panelWidget = panel.panel();
        ASSERT_NE(panelWidget, nullptr);
        QImage image(panelWidget->size() + QSize(60, 60), QImage::Format_ARGB32);
        image.fill(QColor(0x4B, 0x6C, 0x8F));
        QPainter painter(&image);
        // DrawChildren without DrawWindowBackground lets the coloured backdrop show wherever the
        // panel paints nothing, such as around rounded corners.
        panelWidget->render(&painter, QPoint(30, 30), QRegion(), QWidget::DrawChildren);
        // The painter has to let go of the image before it is saved.
        painter.end();
        EXPECT_TRUE(
            image.save(switcherPicturesFolder() + QStringLiteral("/panel-%1.png").arg(QLatin1String(name))));
        TextContrast::check(*panelWidget, std::string("switcher panel ") + name);
    }

    TestPlatform test;
    SwitcherPanelController panel{
        {*test.windows, *test.screenCapture, *test.displays, *test.pointerEvents, *test.floatingPanels}};
};

TEST_F(SwitcherPictures, Page) {
    FeatureManager manager{test.context};
    // The navigation gets its own store, so what it writes does not mix with the settings in
    // test.defaults that the page is drawn from.
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
    // Each pass draws the same page, the light one into the file ending in claro and the dark one
    // into escuro.
    for (const bool dark : {false, true})
        SettingsPictures::draw(
            {QStringLiteral("switcher"), dark}, manager.all(), test.defaults, navigation,
            QStringLiteral("%1/settings-switcher-%2.png")
                .arg(switcherPicturesFolder(), dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
}

TEST_F(SwitcherPictures, Panel) {
    const auto windows = sampleWindows();
    panel.show(windows, 1, true);
    // Windows 1, 2 and 4 get a picture. Window 3 goes without although it is open, and 5 and 6 are
    // minimised, so the grid shows both reasons for a missing preview.
    ScreenCapture::Images previews;
    for (const SwitcherWindow& window : windows)
        if (!window.isMinimized && window.id != 3)
            previews[window.id] =
                samplePreview(window.icon.isNull() ? QColor(Qt::darkGray) : window.icon.pixel(32, 32),
                              QSize(400, window.id == 4 ? 300 : 250));
    // The pictures arrive after show(), as in a real session, so the cells checked below were
    // first drawn without them.
    test.screenCapture->finish(0, previews);
    const auto& items = panel.view()->items();
    ASSERT_EQ(items.size(), windows.size());
    EXPECT_TRUE(items[0]->hasThumbnail());
    EXPECT_FALSE(items[2]->hasThumbnail()) << "a window without a picture shows the placeholder";
    EXPECT_FALSE(items[4]->hasThumbnail()) << "a minimised window has no picture";
    EXPECT_TRUE(items[1]->isSelected());
    save("grid");

    // Two titles match, Release notes and notes.txt, one with an icon and one minimised without.
    panel.filterAppend(QStringLiteral("note"));
    ASSERT_EQ(panel.view()->items().size(), 2u);
    save("filtered");
    // Text is added to the query and does not replace it: the grid is now filtered by notezzz,
    // which matches nothing.
    panel.filterAppend(QStringLiteral("zzz"));
    EXPECT_TRUE(panel.view()->items().empty());
    save("empty");

    // A new show() drops the query, so all six windows are back. Index 4 selects a minimised one.
    panel.show(windows, 4, false);
    save("no-previews");
}

} // namespace
} // namespace kuvo
