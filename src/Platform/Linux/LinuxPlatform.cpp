/*
 * Assembles the Linux platform: one Platform object whose interfaces are each filled with a
 * concrete backend. prepareLinuxApplication() sets the environment for Qt and has to run before
 * the application object is made; makeLinuxPlatform() runs after it. The order of the assignments
 * matters where a backend is given another one: the one it uses must already be in place. X
 * backends that take a connection share a single one.
 */
#include "Platform/Linux/LinuxPlatform.h"

#include "Platform/Linux/AutostartLoginItems.h"
#include "Platform/Linux/BluezBluetooth.h"
#include "Platform/Linux/CanberraEventSounds.h"
#include "Platform/Linux/DBusNotifications.h"
#include "Platform/Linux/DBusSingleInstance.h"
#include "Platform/Linux/EwmhWindows.h"
#include "Platform/Linux/FeedFileUpdates.h"
#include "Platform/Linux/GSettingsDesktopIcons.h"
#include "Platform/Linux/InotifyFolderWatches.h"
#include "Platform/Linux/LibsecretStore.h"
#include "Platform/Linux/LogindPowerAssertions.h"
#include "Platform/Linux/LogindSystemSleep.h"
#include "Platform/Linux/MprisMediaPlayers.h"
#include "Platform/Linux/NetworkManagerStatus.h"
#include "Platform/Linux/NoHaptics.h"
#include "Platform/Linux/NoSharing.h"
#include "Platform/Linux/PortalDesktopLook.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Platform/Linux/PulseAudioSystem.h"
#include "Platform/Linux/QtDisplays.h"
#include "Platform/Linux/QtScheduler.h"
#include "Platform/Linux/RandrDisplayGamma.h"
#include "Platform/Linux/SysfsBrightness.h"
#include "Platform/Linux/SystemClock.h"
#include "Platform/Linux/TerminationSignals.h"
#include "Platform/Linux/TesseractTextRecognizer.h"
#include "Platform/Linux/UPowerPowerSources.h"
#include "Platform/Linux/X11Pasteboard.h"
#include "Platform/Linux/X11Permissions.h"
#include "Platform/Linux/XCompositeScreenCapture.h"
#include "Platform/Linux/XConnection.h"
#include "Platform/Linux/XDragPasteboard.h"
#include "Platform/Linux/XFloatingPanels.h"
#include "Platform/Linux/XInputPointerEvents.h"
#include "Platform/Linux/XTestKeyEvents.h"
#include "Platform/Linux/XcbHotKeys.h"
#include "Platform/Linux/XcbSpecialKeys.h"
#include "Platform/Linux/XdgApplications.h"
#include "Platform/Linux/XdgWorkspace.h"

namespace kuvo {

void prepareLinuxApplication() {
    // With several monitors Qt's xcb backend gives each screen its whole area as available, panels
    // included, unless told to cut it by the window manager's work area: without this, halves, toasts and
    // panels on a second screen would sit under its panel.
    qputenv("QT_RELY_ON_NET_WORKAREA_ATOM", "1");
}

std::unique_ptr<Platform> makeLinuxPlatform() {
    quitOnTerminationSignals();
    auto platform = std::make_unique<Platform>();
    // One connection for every X backend; the last of them to go closes it.
    const auto x = std::make_shared<XConnection>();
    platform->clock = std::make_unique<SystemClock>();
    platform->scheduler = std::make_unique<QtScheduler>();
    // Made before the pointer events, which are given a reference to it.
    platform->displays = std::make_unique<QtDisplays>(x);
    platform->hotKeys = std::make_unique<XcbHotKeys>(x);
    platform->singleInstance = std::make_unique<DBusSingleInstance>();
    platform->permissions = std::make_unique<X11Permissions>();
    platform->applications = std::make_unique<XdgApplications>();
    // Gets a plain pointer to the applications backend, which therefore has to be assigned first;
    // earlier it would be null.
    platform->windows = std::make_unique<EwmhWindows>(x, platform->applications.get());
    platform->pointerEvents = std::make_unique<XInputPointerEvents>(x, *platform->displays);
    // Depends on the scheduler made above; dereferencing it before that assignment would be
    // undefined.
    platform->audio = std::make_unique<PulseAudioSystem>(*platform->scheduler);
    platform->routing = std::make_unique<PulseAudioRouting>();
    platform->notifications = std::make_unique<DBusNotifications>();
    // Uses the default network timeout of 30000 ms.
    platform->updates = std::make_unique<FeedFileUpdates>();
    // Only creates the cancellable here; the Secret Service is first contacted by a read or a
    // write.
    platform->secrets = std::make_unique<LibsecretStore>();
    // Takes no inhibitor yet: logind is asked when an assertion is created.
    platform->powerAssertions = std::make_unique<LogindPowerAssertions>();
    platform->powerSources = std::make_unique<UPowerPowerSources>();
    platform->desktopLook = std::make_unique<PortalDesktopLook>();
    platform->loginItems = std::make_unique<AutostartLoginItems>();
    platform->floatingPanels = std::make_unique<XFloatingPanels>(x);
    // Unlike its neighbours it is given no shared connection.
    platform->pasteboard = std::make_unique<X11Pasteboard>();
    platform->keyEvents = std::make_unique<XTestKeyEvents>(x);
    platform->dragPasteboard = std::make_unique<XDragPasteboard>(x);
    platform->screenCapture = std::make_unique<XCompositeScreenCapture>(x);
    // Starts asking the bus for running players at once, but the answers arrive through the event
    // loop, so the list is still empty when this function returns.
    platform->mediaPlayers = std::make_unique<MprisMediaPlayers>();
    // Reads XDG_CURRENT_DESKTOP here through the default argument and settles on a schema for its
    // whole life; a later change of the variable has no effect.
    platform->desktopIcons = std::make_unique<GSettingsDesktopIcons>();
    platform->displayGamma = std::make_unique<RandrDisplayGamma>(x);
    platform->specialKeys = std::make_unique<XcbSpecialKeys>(x);
    platform->brightness = std::make_unique<SysfsBrightness>(SysfsBrightness::defaultRoot());
    platform->haptics = std::make_unique<NoHaptics>();
    platform->sharing = std::make_unique<NoSharing>();
    platform->eventSounds = std::make_unique<CanberraEventSounds>(x);
    platform->textRecognizer = std::make_unique<TesseractTextRecognizer>();
    platform->network = std::make_unique<NetworkManagerStatus>();
    platform->bluetooth = std::make_unique<BluezBluetooth>();
    // Has to come before the workspace, which takes a reference to it. Its constructor already
    // subscribes to logind's sleep signal.
    platform->sleep = std::make_unique<LogindSystemSleep>();
    platform->workspace = std::make_unique<XdgWorkspace>(*platform->sleep);
    // Opens no inotify descriptor until a folder is watched.
    platform->folderWatches = std::make_unique<InotifyFolderWatches>();
    // The local reference to the X connection ends here, leaving the connection to the backends
    // that kept theirs.
    return platform;
}

} // namespace kuvo
