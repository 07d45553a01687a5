// The kit's one set of symbols: every name the program passes has a drawing, and the tray glyphs read on
// any panel.

#include "Core/SettingsPage.h"
#include "KuvoKit/Brand.h"
#include "KuvoKit/Symbols.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

// The canvas starts fully transparent, so after painting a pixel's alpha is the symbol's coverage
// there. Without the fill a new QImage holds arbitrary pixels, and both the ink count and the
// image comparisons would be meaningless.
QImage drawn(const QString& symbol, const QColor& color = Qt::black) {
    QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    Symbols::paint(painter, QRectF(0, 0, 48, 48), symbol, color);
    return image;
}

// Counts pixels that are more than half opaque, each comparison adding 0 or 1. Faint antialiased
// edges stay out, whatever the symbol's colour.
int inkedPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(Symbols, EveryNameTheProgramShowsHasADrawingOfItsOwn) {
    // Toasts, tray icons, menu lines, settings pages and rows.
    QStringList names{
        "trash", "exclamationmark.triangle.fill", "exclamationmark.shield.fill", "sparkles", "bolt.fill",
        "mic.fill", "mic.slash.fill", "checkmark.circle.fill", "battery.25", "doc.on.doc", "doc.text",
        "hand.raised", "hand.raised.fill", "questionmark.circle", "cup.and.saucer", "cup.and.saucer.fill",
        "circle.fill", "info.circle", "chevron.right", "arrow.uturn.backward",
        "rectangle.dashed.badge.record", "eye", "eye.slash", "eyedropper.halffull", "doc.on.clipboard.fill",
        "text.viewfinder", "square.grid.2x2.fill", "xmark.circle", "hand.wave.fill", "airplane.slash",
        "sun.min.fill", "sun.max.fill", "doc.on.clipboard", "link", "camera.viewfinder", "macwindow",
        "cup.and.saucer.fill", "timer", "arrow.uturn.backward",
        // The release notes' highlights.
        "sparkles.rectangle.stack", "slider.vertical.3", "speaker.wave.2.fill", "menubar.rectangle",
        "camera.viewfinder", "timer", "internaldrive", "bell.badge", "battery.75percent", "globe",
        "gearshape.fill", "airpods.gen3", "calendar", "thermometer.medium", "sun.min.fill", "link",
        "arrow.down.circle", "slider.horizontal.3"};
    // Page symbols are taken from the list of pages itself, so a page added there is checked
    // without touching the names above.
    for (const SettingsPage page : SettingsPages::allCases)
        names << SettingsPages::symbol(page);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // The ink floor below is integer arithmetic: 2304 / 30 gives 76, so a drawing needs at
        // least 77 solid pixels of the 48 by 48 canvas.
        EXPECT_TRUE(Symbols::isDrawn(name));
        // Something of substance, not a dot of the first letter.
        EXPECT_GT(inkedPixels(drawn(name)), 48 * 48 / 30);
    }
    // An unknown name is not drawn by isDrawn's account, yet paint still leaves ink. A caller
    // can't tell a missing drawing from the picture alone and has to ask isDrawn.
    EXPECT_FALSE(Symbols::isDrawn(QStringLiteral("no.such.symbol")));
    EXPECT_GT(inkedPixels(drawn(QStringLiteral("no.such.symbol"))), 0) << "an unknown name still shows";
}

TEST(Symbols, DrawingsDifferFromOneAnother) {
    const QStringList all = Symbols::names();
    // Starting j after i takes each pair once and never sets a symbol against itself: four names
    // make six comparisons.
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j)
            EXPECT_NE(drawn(all[i]), drawn(all[j])) << all[i].toStdString() << " " << all[j].toStdString();
}

// The drawings' paths are made once and kept: whatever drew before, in whatever colour, a symbol comes out
// the same shape in the colour asked for.
TEST(Symbols, KeptDrawingsComeOutTheSameInAnyColour) {
    for (const QString& name : Symbols::names()) {
        SCOPED_TRACE(name.toStdString());
        const QImage black = drawn(name);
        const QImage red = drawn(name, Qt::red);
        // Black is drawn again after red on purpose: a kept drawing that held on to the last
        // colour would come out red here.
        EXPECT_EQ(drawn(name), black);
        // Alpha8 drops the colour and keeps the coverage, so the two images are equal exactly when
        // the shapes are.
        EXPECT_EQ(red.convertToFormat(QImage::Format_Alpha8), black.convertToFormat(QImage::Format_Alpha8));
        bool onlyRed = true;
        // Transparent pixels read as zero in each channel, so the background needs no exception.
        for (int y = 0; y < red.height(); ++y)
            for (int x = 0; x < red.width(); ++x)
                onlyRed = onlyRed && qGreen(red.pixel(x, y)) == 0 && qBlue(red.pixel(x, y)) == 0;
        EXPECT_TRUE(onlyRed);
    }
}

// The weights add up to 1, which puts black at 0, white at 1 and pure red at 0.299.
double luma(const QColor& c) {
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// How many of a glyph's pixels stand out from the panel behind them.
int standingOut(const QIcon& icon, const QColor& panel) {
    QImage image(24, 24, QImage::Format_ARGB32_Premultiplied);
    image.fill(panel);
    QPainter painter(&image);
    icon.paint(&painter, QRect(0, 0, 24, 24));
    // Painting ends first, so the image is no longer an active paint device when its pixels are
    // read.
    painter.end();
    int count = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            count += std::abs(luma(QColor(image.pixel(x, y))) - luma(panel)) > 0.3;
    return count;
}

TEST(Symbols, TrayGlyphsReadOnDarkAndLightPanelsInEitherInk) {
    // The lumas are about 0.20, 0.06, 0.91 and 1. With the 0.3 margin, a flat opaque ink stands
    // out on all four only between roughly 0.50 and 0.61.
    const QColor panels[] = {QColor(0x30, 0x34, 0x38), QColor(0x10, 0x10, 0x10), QColor(0xe8, 0xe8, 0xe8),
                             QColor(0xff, 0xff, 0xff)};
    const std::optional<bool> looks[] = {true, false, std::nullopt};
    for (const std::optional<bool> dark : looks) {
        // Each ink is tried on all four panels, not just those that suit the look, so a wrong or
        // absent look must still give a readable glyph.
        const QColor ink = Symbols::panelInk(dark);
        std::vector<std::pair<QString, QIcon>> icons{
            {QStringLiteral("brand"), Brand::panelIcon(ink)},
            {QStringLiteral("update"), Brand::panelIcon(Brand::accent())}};
        for (const char* symbol :
             {"cup.and.saucer", "cup.and.saucer.fill", "doc.on.clipboard", "wrench.and.screwdriver.fill",
              "speaker.wave.3.fill", "rectangle.split.2x1"})
            icons.emplace_back(QString::fromUtf8(symbol), Symbols::panelIcon(QString::fromUtf8(symbol), ink));
        for (const auto& [name, icon] : icons)
            for (const QColor& panel : panels) {
                SCOPED_TRACE(name.toStdString() + " on " + panel.name().toStdString());
                EXPECT_GE(standingOut(icon, panel), 24) << "too little of the glyph stands out";
            }
    }
}

} // namespace
} // namespace kuvo
