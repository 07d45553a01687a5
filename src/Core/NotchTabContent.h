#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kuvo {

// A tab a module fills in the notch panel. The notch owns the tabs' order and switches; the module owns
// what a tab shows, built when the panel needs it.
struct NotchTabContent {
    QString
        tab; // the tab's raw value: "media", "tray", "calendar", "sound", "timer", "performance", "agents"
    std::function<QWidget*(QWidget* parent)> makeView;
};

} // namespace kuvo
