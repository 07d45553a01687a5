#pragma once

#include <QString>

namespace kuvo::BluetoothDeviceSymbol {

// The symbol of an input device from its name and its HID usage page and usage.
QString symbol(const QString& product, int usagePage, int usage);

} // namespace kuvo::BluetoothDeviceSymbol
