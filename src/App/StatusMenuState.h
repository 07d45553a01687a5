#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kuvo {

// What the status menus show, read from the modules at the moment a menu opens. Sections whose module
// has not yet published its state stay empty.
struct StatusMenuState {
    struct Module {
        QString id;
        QString displayName;
        bool enabled = false;
    };
    struct Countdown {
        double total = 0;
        bool running = false;
        QString remainingText;
        QString phaseText;
    };
    struct AudioDevice {
        std::uint32_t id = 0;
        QString name;
    };
    struct Layout {
        QString name;
        std::optional<QString> shortcut; // display text of its slot's shortcut in force
    };

    QDateTime now;

    bool keepAwakeEnabled = false;
    bool keepAwakeActive = false;
    std::optional<QDateTime> keepAwakeDeadline;

    std::optional<Countdown> countdown;
    std::vector<Module> modules; // in the manager's order

    bool clipboardEnabled = false;
    bool clipboardPaused = false;

    bool toolsEnabled = false;
    bool microphoneMuted = false;
    bool desktopIconsHidden = false;

    bool soundEnabled = false;
    QString outputName;
    QString inputName;
    std::vector<AudioDevice> outputDevices;
    std::vector<AudioDevice> inputDevices;
    std::optional<std::uint32_t> output;
    std::optional<std::uint32_t> input;
    bool outputMuted = false;

    bool snappingEnabled = false;
    std::vector<Layout> layouts;
    bool canUndoLayout = false;
    std::optional<QString> undoLayoutShortcut;

    bool accessibilityGranted = true;
    bool updatesConfigured = false;
    std::optional<QString> availableVersion;
};

} // namespace kuvo
