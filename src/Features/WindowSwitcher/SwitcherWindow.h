#pragma once

#include "Platform/Windows.h"

#include <QImage>
#include <QString>
#include <cstdint>

namespace kuvo {

// One window the user can switch to, fixed when it is gathered. Records are identified by `id`.
struct SwitcherWindow {
    WindowId id = 0;
    std::int32_t pid = 0;
    QString appName;       // "App" when the application has no name
    QString title;         // the application's name when the window has no title
    QImage icon;           // null when the application offers none
    QString iconName = {}; // the application's icon still to load (its entry's Icon=) while `icon` is null
    bool isMinimized = false;

    friend bool operator==(const SwitcherWindow& a, const SwitcherWindow& b) { return a.id == b.id; }
};

} // namespace kuvo
