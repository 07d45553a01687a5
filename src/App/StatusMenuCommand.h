#pragma once

#include <QVariant>

namespace kuvo {

// What an entry of the shell's own part of the status menus asks for; the argument is the entry's
// represented value. The modules' entries carry their own actions.
enum class StatusMenuCommand {
    toggleModule, // argument: module id
    grantAccessibility,
    showWhatsNew,
    showSettings, // on the page shown last
    checkForUpdates,
    showAbout,
    quit,
};

// Receives the commands of the status menus' shell entries.
class StatusMenuActions {
public:
    virtual ~StatusMenuActions() = default;
    virtual void perform(StatusMenuCommand command, const QVariant& argument) = 0;
};

} // namespace kuvo
