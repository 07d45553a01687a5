// The tray tab in each of its states and the preview window, drawn under <build>/pictures/notch-tray/
// for review.

#include "Fakes/FakeWorkspace.h"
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
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

QString trayPictureFolder() {
    const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/notch-tray");
    QDir().mkpath(folder);
    return folder;
}

void saveOnBlack(QWidget& widget, const QString& name) {
    QImage image(widget.size() + QSize(36, 36), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    widget.render(&painter, QPoint(18, 18), QRegion(), QWidget::DrawChildren);
    painter.end();
    EXPECT_TRUE(image.save(trayPictureFolder() + u'/' + name + QStringLiteral(".png")));
}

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
    TrayTab tab(model, TrayTabServices{store, airDrop, workspace, [now] { return now; }, {}, {}});
    tab.resize(545, 144); // the open panel's content area

    saveOnBlack(tab, QStringLiteral("empty"));
    model.setDropZone(NotchDropZone::shelf);
    saveOnBlack(tab, QStringLiteral("empty-drop-over-tray"));
    model.setDropZone(NotchDropZone::airdrop);
    saveOnBlack(tab, QStringLiteral("empty-drop-over-airdrop"));

    QTemporaryDir dir;
    const auto samples = TraySamples::make(dir.path());
    store.add(samples.urls, now);
    model.setDropZone(NotchDropZone::none);
    saveOnBlack(tab, QStringLiteral("files"));
    model.setDropZone(NotchDropZone::shelf);
    saveOnBlack(tab, QStringLiteral("files-drop-over-tray"));

    QList<QUrl> many;
    for (int i = 0; i < 12; ++i) {
        const QString path = dir.filePath(QStringLiteral("A rather long file name %1.txt").arg(i));
        QFile made(path);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
        many << QUrl::fromLocalFile(path);
    }
    store.add(many, now);
    model.setDropZone(NotchDropZone::none);
    saveOnBlack(tab, QStringLiteral("many-files"));
    Localization::setCurrentForTesting(std::nullopt);
}

TEST(TrayTabPictures, PreviewWindow) {
    QTemporaryDir dir;
    const QString image = dir.filePath(QStringLiteral("Cover.png"));
    QImage cover(320, 200, QImage::Format_RGB32);
    QPainter painter(&cover);
    QLinearGradient gradient(0, 0, 320, 200);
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
    preview.setAttribute(Qt::WA_DontShowOnScreen);
    const QList<QUrl> urls{QUrl::fromLocalFile(other), QUrl::fromLocalFile(image), QUrl::fromLocalFile(text)};
    preview.show(urls, urls[1]);
    saveOnBlack(preview, QStringLiteral("preview-image"));
    preview.step(1);
    saveOnBlack(preview, QStringLiteral("preview-text"));
    preview.step(1);
    saveOnBlack(preview, QStringLiteral("preview-other"));
}

} // namespace
} // namespace kuvo
