#pragma once

#include "KuvoKit/KuvoColor.h"

namespace kuvo::PerformanceColors {

// The system colours the figures are drawn in.
inline QColor green() {
    return kuvoHex(0x34C759);
}
inline QColor yellow() {
    return kuvoHex(0xFFCC00);
}
inline QColor orange() {
    return kuvoHex(0xFF9500);
}
inline QColor red() {
    return kuvoHex(0xFF3B30);
}
inline QColor purple() {
    return kuvoHex(0xAF52DE);
}
inline QColor blue() {
    return kuvoHex(0x007AFF);
}
inline QColor grey() {
    return kuvoHex(0x8E8E93);
}

} // namespace kuvo::PerformanceColors
