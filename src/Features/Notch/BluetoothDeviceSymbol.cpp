/*
 * Chooses a symbol name through ordered tests on the lower-cased product name and the HID usage,
 * ending in a generic one.
 */
#include "Features/Notch/BluetoothDeviceSymbol.h"

namespace kuvo::BluetoothDeviceSymbol {

QString symbol(const QString& product, int usagePage, int usage) {
    const QString name = product.toLower();
    // Comes before the usage tests, because a trackpad that reports itself as a mouse would
    // otherwise get the mouse symbol.
    if (name.contains(QLatin1String("trackpad")))
        return QStringLiteral("rectangle.and.hand.point.up.left.fill");
    if (usagePage == 1 && (usage == 4 || usage == 5)) return QStringLiteral("gamecontroller.fill");
    if (usagePage == 1 && usage == 2) return QStringLiteral("computermouse.fill");
    if (usagePage == 1 && usage == 6) return QStringLiteral("keyboard.fill");
    if (name.contains(QLatin1String("pencil")) || name.contains(QLatin1String("pen")))
        return QStringLiteral("pencil.tip");
    return QStringLiteral("dot.radiowaves.left.and.right");
}

} // namespace kuvo::BluetoothDeviceSymbol
