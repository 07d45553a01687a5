// Build step: draws the application's icon into a hicolor theme tree, from the same painting the program
// shows in its windows, so the installed icons never drift from it.
//
//   kuvo_draw_icons OUTPUT_FOLDER     writes OUTPUT_FOLDER/hicolor/{SIZE}x{SIZE}/apps/NAME.png and
//                                     OUTPUT_FOLDER/hicolor/scalable/apps/NAME.svg

#include "KuvoKit/Brand.h"
#include "KuvoKit/BrandIcon.h"
#include "Platform/Paths.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

namespace {

constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
// The scalable icon's design size: the hicolor theme's usual 128 × 128 canvas.
constexpr int scalableSide = 128;

bool drawScalable(const QString& path) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(scalableSide, scalableSide));
    svg.setViewBox(QRect(0, 0, scalableSide, scalableSide));
    svg.setTitle(QStringLiteral("Kuvo Control"));
    QPainter painter;
    if (!painter.begin(&svg)) return false;
    kuvo::Brand::paintAppIcon(painter, scalableSide);
    return painter.end();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    // Painting needs no screen: the offscreen platform serves a build machine without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QDir output(QString::fromLocal8Bit(argv[1]));
    const QString name = QString::fromLatin1(kuvo::Paths::bundleIdentifier);

    for (const int side : sizes) {
        const QString folder = output.filePath(QStringLiteral("hicolor/%1x%1/apps").arg(side));
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QDir().mkpath(folder) || !kuvo::Brand::appIcon(side).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString folder = output.filePath(QStringLiteral("hicolor/scalable/apps"));
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
    if (!QDir().mkpath(folder) || !drawScalable(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
