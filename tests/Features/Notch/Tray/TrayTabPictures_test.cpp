// The tray tab in each of its states and the preview window, drawn under <build>/pictures/notch-tray/
// for review.

#include "Fakes/FakeWorkspace.h"
#include "Fakes/PictureInk.h"
#include "Features/Notch/NotchModel.h"
#include "Features/Notch/Tray/AirDropPresenter.h"
#include "Features/Notch/Tray/ShelfPreview.h"
#include "Features/Notch/Tray/ShelfStore.h"
#include "Features/Notch/Tray/TraySamples.h"
#include "Features/Notch/Tray/TrayTab.h"
#include "Support/Defaults.h"
#include "Support/Localization.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

// The build folder is joined to the path at compile time. `mkpath` also makes missing parents and
// succeeds if the folder is already there, so every save may call this.
QString trayPictureFolder() {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/notch-tray");
    QDir().mkpath(folder);
    return folder;
}

// The widget drawn 18 pixels in on black, as written.
QImage saveOnBlack(QWidget& widget, const QString& name) {
    // The extra 36 pixels are a margin of 18 on each side. The helpers below add the same 18 to
    // turn widget positions into picture positions, so the two must change together.
    QImage image(widget.size() + QSize(36, 36), QImage::Format_ARGB32);
    // A new image holds undefined pixels; without the fill, counting ink and comparing pictures
    // would give chance results.
    image.fill(Qt::black);
    QPainter painter(&image);
    // With only `DrawChildren` set, the widget's window background is left out and the black shows
    // wherever the widget paints nothing itself.
    widget.render(&painter, QPoint(18, 18), QRegion(), QWidget::DrawChildren);
    // The painter has to let go of the image before it is saved and returned.
    painter.end();
    EXPECT_TRUE(image.save(trayPictureFolder() + u'/' + name + QStringLiteral(".png")));
    EXPECT_EQ(image.size(), widget.size() + QSize(36, 36)) << name.toStdString();
    return image;
}

// The ink inside a part of the widget, as drawn by saveOnBlack, over `fill`.
int inkIn(const QImage& picture, const QRectF& part, const QColor& fill = Qt::black) {
    return PictureInk::count(picture, part.translated(18, 18), fill);
}

// The tray's own fill, as found in a corner of it that nothing is drawn on.
QColor trayFill(const QImage& picture, const QRectF& zone) {
    // For a zone ending at (500, 144) this reads the pixel at (504, 156): 14 in from the right and
    // 6 up from the bottom, plus the margin.
    return picture.pixelColor(QPointF(zone.right() - 14 + 18, zone.bottom() - 6 + 18).toPoint());
}

// Rounds outwards to whole pixels, so edges that fall between pixels are kept. The same part
// always gives the same size, which lets two pictures be compared directly.
QImage partOf(const QImage& picture, const QRectF& part) {
    return picture.copy(part.translated(18, 18).toAlignedRect());
}

// Uses one tab throughout and changes only the model and the store between pictures, so each state
// is reached from the one before. `empty` is the reference that both drag states are compared
// with.
TEST(TrayTabPictures, EveryState) {
    Localization::setCurrentForTesting(AppLanguage::english);
    const auto now = std::chrono::system_clock::time_point(1'800'000'000s);
    Defaults defaults, standard;
    ShelfStore store(
        defaults, [](const QString&) { return true; }, standard, now);
    AirDropPresenter airDrop(true, [](const QString&, const QString&, double) {});
    FakeWorkspace workspace;
    NotchModel model(true, QSizeF(185, 32), QSizeF(609, 196));
    model.setExpanded(true);
    model.setTab(NotchTab::tray);
    // The preview and picker are left empty, as this test draws and never clicks.
    TrayTab tab(model, TrayTabServices{store, airDrop, workspace, [now] { return now; }, {}, {}});
    tab.resize(545, 144); // the open panel's content area

    const QImage empty = saveOnBlack(tab, QStringLiteral("empty"));
    // Counted against the tray's own fill, since against black the fill itself would pass as ink.
    EXPECT_GT(inkIn(empty, tab.trayZone(), trayFill(empty, tab.trayZone())), 200)
        << "the empty tray's outline and words";
    EXPECT_GT(inkIn(empty, tab.airDropZone()), 200);
    model.setDropZone(NotchDropZone::shelf);
    const QImage overTray = saveOnBlack(tab, QStringLiteral("empty-drop-over-tray"));
    EXPECT_NE(partOf(overTray, tab.trayZone()), partOf(empty, tab.trayZone()))
        << "the tray lights under a drag";
    model.setDropZone(NotchDropZone::airdrop);
    const QImage overAirDrop = saveOnBlack(tab, QStringLiteral("empty-drop-over-airdrop"));
    // Compares only the AirDrop part, so a change elsewhere in the tab cannot satisfy the check.
    EXPECT_NE(partOf(overAirDrop, tab.airDropZone()), partOf(empty, tab.airDropZone()));

    QTemporaryDir dir;
    const auto samples = TraySamples::make(dir.path());
    store.add(samples.urls, now);
    // The highlight has to go before the items are drawn, or it would shift the fill that their
    // ink is measured against.
    model.setDropZone(NotchDropZone::none);
    const QImage files = saveOnBlack(tab, QStringLiteral("files"));
    for (int i = 0; i < samples.urls.size(); ++i) {
        // Stops the test here, because an item without a rectangle would make the ink counts below
        // meaningless.
        ASSERT_FALSE(tab.itemRect(i).isEmpty()) << i;
        EXPECT_GT(inkIn(files, tab.itemRect(i), trayFill(files, tab.trayZone())), 300)
            << "item " << i << "'s icon and name";
        EXPECT_TRUE(tab.trayZone().contains(tab.itemRect(i))) << i;
    }
    EXPECT_GT(inkIn(files, tab.plusRect(), trayFill(files, tab.trayZone())), 20);
    model.setDropZone(NotchDropZone::shelf);
    saveOnBlack(tab, QStringLiteral("files-drop-over-tray"));

    // Twelve files on top of the samples are more than the tray can show at once.
    QList<QUrl> many;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir.filePath(QStringLiteral("A rather long file name %1.txt").arg(i));
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        many << QUrl::fromLocalFile(path);
    }
    store.add(many, now);
    model.setDropZone(NotchDropZone::none);
    const QImage manyFiles = saveOnBlack(tab, QStringLiteral("many-files"));
    EXPECT_GT(inkIn(manyFiles, tab.itemRect(0), trayFill(files, tab.trayZone())), 300);
    // With three samples this is index 14, the last of fifteen items, which has to lie outside the
    // visible tray.
    EXPECT_FALSE(tab.trayZone().contains(tab.itemRect(int(samples.urls.size()) + 11))) << "the rest scroll";
    Localization::setCurrentForTesting(std::nullopt);
}

// Opens on the image and steps forward twice, to the text and then round to the first file, with a
// picture of each. It uses the preview's own way of reading, so results come later and have to be
// waited for.
TEST(TrayTabPictures, PreviewWindow) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("Cover.png"));
    QImage cover(320, 200, QImage::Format_RGB32);
    QPainter painter(&cover);
    QLinearGradient gradient(0, 0, 320, 200);
    // This pink, at the top left corner, is the mark searched for below: found once the image is
    // shown, and absent once the text has replaced it.
    gradient.setColorAt(0, QColor(247, 166, 191));
    gradient.setColorAt(1, QColor(59, 209, 255));
    painter.fillRect(cover.rect(), gradient);
    painter.end();
    cover.save(image);
    const QString text = dir.filePath(QStringLiteral("Meeting notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("Agenda\n- budget\n- hiring\n- launch date\n");
    notes.close();
    const QString other = dir.filePath(QStringLiteral("Quarterly report.pdf"));
    QFile pdf(other);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.close();

    ShelfPreview preview;
    // Lets the window go through its normal showing without appearing on the screen.
    preview.setAttribute(Qt::WA_DontShowOnScreen);
    const QList<QUrl> urls{QUrl::fromLocalFile(other), QUrl::fromLocalFile(image), QUrl::fromLocalFile(text)};
    preview.show(urls, urls[1]);
    // The picture is decoded away from the main thread.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // `qWaitFor` runs the event loop and tries again until the colour turns up or time runs
        // out. Each try overwrites the same file, so the last one drawn is what remains.
        return PictureInk::contains(saveOnBlack(preview, QStringLiteral("preview-image")),
                                    QColor(247, 166, 191), 16);
    })) << "the picture itself";
    preview.step(1);
    // An assertion, since the picture taken next would otherwise still show the earlier state.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.kind() == ShelfPreview::Kind::text; })) << "the text";
    const QImage shownText = saveOnBlack(preview, QStringLiteral("preview-text"));
    EXPECT_FALSE(PictureInk::contains(shownText, QColor(247, 166, 191), 16)) << "the picture is gone";
    EXPECT_GT(PictureInk::count(shownText, QRect(QPoint(18, 18), preview.size()), Qt::black), 500);
    // From index 2 this wraps to index 0, the empty file with the .pdf name.
    preview.step(1);
    const QImage shownOther = saveOnBlack(preview, QStringLiteral("preview-other"));
    EXPECT_NE(shownOther, shownText);
}

} // namespace
} // namespace kuvo
