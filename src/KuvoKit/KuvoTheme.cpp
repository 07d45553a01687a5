/*
 * Gives the kit's widgets their colours and fonts by role, so that they need not name palette
 * entries or sizes themselves. Most colours are palette values converted on each call, and the
 * fonts are built on the application font through one shared function. Nothing here is stored
 * except one adaptive colour pair.
 */
#include "KuvoKit/KuvoTheme.h"

#include "KuvoKit/KuvoPalette.h"

#include <QGuiApplication>
#include <algorithm>

namespace kuvo {

QFont kuvoFont(double size, QFont::Weight weight, bool rounded) {
    // Starting from the application font keeps its family. The size is rounded to whole pixels, so
    // 12.5 becomes 13, and held at 1 or more because Qt rejects a pixel size of zero or less.
    QFont font = QGuiApplication::font();
    // Sizes are given in the window's points; pixel sizes keep them independent of the screen's DPI.
    font.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
    font.setWeight(weight);
    // The hint only guides Qt's font matching when the family is not available; it does not change
    // the family.
    if (rounded) font.setStyleHint(QFont::SansSerif);
    return font;
}

namespace KuvoTheme {

QColor accent() {
    return kuvoHex(KuvoPalette::azul);
}
QColor accentPale() {
    return kuvoHex(KuvoPalette::azulPalido);
}
QColor accentBright() {
    return kuvoHex(KuvoPalette::azulClaro);
}
QColor accentDeep() {
    return kuvoHex(KuvoPalette::azulFundo);
}
QColor controlAccent() {
    return accent();
}
QColor surface() {
    return kuvoHex(KuvoPalette::superficie);
}
QColor surfaceRaised() {
    return kuvoHex(KuvoPalette::superficieElevada);
}
QColor panel() {
    return QColor(Qt::black);
}
QColor textPrimary() {
    return QColor(Qt::white);
}
QColor textSecondary() {
    return kuvoHex(KuvoPalette::mudoPainel);
}
QColor textDetail() {
    return kuvoHex(KuvoPalette::detalhePainel);
}
QColor placeholder() {
    return kuvoHex(KuvoPalette::marcadorPainel);
}
QColor statusGranted() {
    return kuvoHex(KuvoPalette::vivo);
}
QColor statusDenied() {
    return kuvoHex(KuvoPalette::negado);
}

const KuvoAdaptiveColor& lively() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const KuvoAdaptiveColor color{kuvoHex(KuvoPalette::vivo), kuvoHex(KuvoPalette::vivoSobreBranco)};
    return color;
}

QColor whiteToAccent(double t) {
    // The factors are the distances from white to accentHex: 255 - 203 = 52 (0x34) for red, 255 -
    // 102 = 153 (0x99) for green, and blue stays full. Halfway, green is 1 - 0.5 * 0.4 = 0.8. A
    // different accentHex needs different factors here.
    const double c = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(static_cast<float>(1.0 - c * 203.0 / 255.0),
                            static_cast<float>(1.0 - c * 102.0 / 255.0), 1.0f);
}

namespace Font {
QFont title() {
    return kuvoFont(26, QFont::Bold);
}
QFont button() {
    return kuvoFont(13, QFont::Medium);
}
QFont rowTitle() {
    return kuvoFont(13, QFont::Medium);
}
QFont grantLabel() {
    return kuvoFont(12, QFont::DemiBold);
}
QFont rowDetail() {
    return kuvoFont(11);
}
QFont passwordCaption() {
    return kuvoFont(12, QFont::Medium);
}
QFont passwordPlaceholder() {
    return kuvoFont(12);
}
QFont instruction() {
    return kuvoFont(15, QFont::Medium);
}
} // namespace Font

} // namespace KuvoTheme

namespace KuvoRow {
QFont titleFont() {
    return kuvoFont(13);
}
QFont subtitleFont() {
    return kuvoFont(11);
}
} // namespace KuvoRow

} // namespace kuvo
