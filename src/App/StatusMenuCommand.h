#pragma once

#include <QVariant>

namespace kuvo {

// What a status-menu entry asks for; the argument is the entry's represented value.
enum class StatusMenuCommand {
    keepAwakeOn,    // argument: minutes (int), or none for no limit
    keepAwakeUntil, // argument: QDateTime
    keepAwakeOff,
    toggleTimer,
    stopTimer,
    toggleFeature, // argument: module id
    showClipboard,
    toggleClipboardPause,
    captureArea,
    captureScrolling,
    captureText,
    toggleMicrophone,
    lockKeyboard,
    toggleDesktopIcons,
    selectOutput, // argument: device id (uint)
    selectInput,
    toggleOutputMute,
    applyLayout, // argument: index in the store
    undoLayout,
    saveLayoutPrompt,
    grantAccessibility,
    showWhatsNew,
    showSettings,
    checkForUpdates,
    showAbout,
    quit,
};

// Receives the commands of the status menus' entries.
class StatusMenuActions {
public:
    virtual ~StatusMenuActions() = default;
    virtual void perform(StatusMenuCommand command, const QVariant& argument) = 0;
};

} // namespace kuvo
