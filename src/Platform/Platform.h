/*
 * Gathers the platform services into one owner, so that whoever holds the struct decides how long
 * they all live. The members are unique pointers, so the struct can be moved but not copied, and a
 * move leaves each service at its address, keeping references between services valid. Declaration
 * order matters: members are destroyed from the last to the first, so a service must stand below
 * those it uses.
 */
#pragma once

#include "Platform/Applications.h"
#include "Platform/AudioRouting.h"
#include "Platform/AudioSystem.h"
#include "Platform/Bluetooth.h"
#include "Platform/Brightness.h"
#include "Platform/Clock.h"
#include "Platform/DesktopIcons.h"
#include "Platform/DesktopLook.h"
#include "Platform/DisplayGamma.h"
#include "Platform/Displays.h"
#include "Platform/DragPasteboard.h"
#include "Platform/EventSounds.h"
#include "Platform/FloatingPanels.h"
#include "Platform/FolderWatches.h"
#include "Platform/Haptics.h"
#include "Platform/HotKeys.h"
#include "Platform/KeyEvents.h"
#include "Platform/LoginItems.h"
#include "Platform/MediaPlayers.h"
#include "Platform/NetworkStatus.h"
#include "Platform/Notifications.h"
#include "Platform/Pasteboard.h"
#include "Platform/Permissions.h"
#include "Platform/PointerEvents.h"
#include "Platform/PowerAssertions.h"
#include "Platform/PowerSources.h"
#include "Platform/Scheduler.h"
#include "Platform/ScreenCapture.h"
#include "Platform/SecretStore.h"
#include "Platform/Sharing.h"
#include "Platform/SingleInstance.h"
#include "Platform/SpecialKeys.h"
#include "Platform/SystemSleep.h"
#include "Platform/TextRecognizer.h"
#include "Platform/Updates.h"
#include "Platform/Windows.h"
#include "Platform/Workspace.h"

#include <memory>

namespace kuvo {

// The platform services, built once by the entry point (or by a test from fakes) and handed to the
// application. Each field is always set; a backend whose service is missing reports itself unavailable.
struct Platform {
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Scheduler> scheduler;
    // Must stay above pointerEvents, which is then destroyed while the displays still exist.
    std::unique_ptr<Displays> displays;
    std::unique_ptr<HotKeys> hotKeys;
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<Permissions> permissions;
    std::unique_ptr<Applications> applications;
    std::unique_ptr<Windows> windows;
    std::unique_ptr<PointerEvents> pointerEvents; // after the displays it converts points with
    std::unique_ptr<AudioSystem> audio;
    std::unique_ptr<AudioRouting> routing;
    std::unique_ptr<Notifications> notifications;
    std::unique_ptr<Updates> updates;
    // Its calls block, possibly on other threads; cancelAll() makes those in progress fail at once
    // when the program ends.
    std::unique_ptr<SecretStore> secrets;
    std::unique_ptr<PowerAssertions> powerAssertions;
    std::unique_ptr<PowerSources> powerSources;
    std::unique_ptr<DesktopLook> desktopLook;
    std::unique_ptr<LoginItems> loginItems;
    std::unique_ptr<FloatingPanels> floatingPanels;
    // Where announcesChanges() is false, a user of it has to poll changeCount() to notice copies.
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<KeyEvents> keyEvents;
    std::unique_ptr<DragPasteboard> dragPasteboard;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<MediaPlayers> mediaPlayers;
    std::unique_ptr<DesktopIcons> desktopIcons;
    std::unique_ptr<DisplayGamma> displayGamma;
    std::unique_ptr<SpecialKeys> specialKeys;
    std::unique_ptr<Brightness> brightness;
    std::unique_ptr<Haptics> haptics;
    std::unique_ptr<Sharing> sharing;
    std::unique_ptr<EventSounds> eventSounds;
    std::unique_ptr<TextRecognizer> textRecognizer;
    // Readings taken before its restarted() signal must not be compared with later ones.
    std::unique_ptr<NetworkStatus> network;
    std::unique_ptr<Bluetooth> bluetooth;
    // Must stay above workspace: the Linux workspace is constructed with a reference to this
    // object, so it has to go first.
    std::unique_ptr<SystemSleep> sleep;
    std::unique_ptr<Workspace> workspace;
    std::unique_ptr<FolderWatches> folderWatches;
};

} // namespace kuvo
