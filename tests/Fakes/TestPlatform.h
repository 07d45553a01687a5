/*
 * Wires a whole application context for a test out of one object, entirely by the order of its
 * members. A factory fills a platform with fakes on the heap, the struct takes those fakes over,
 * and raw pointers to them are read back under their concrete types. The services are then built
 * on references to the same fakes and the same defaults, so what a test sets on a fake is what the
 * services meet. Members initialise from top to bottom and are destroyed from bottom to top, so a
 * member may use only those declared above it. A test normally passes on the ready context, or
 * asks for a variant with one part exchanged.
 */
#pragma once

#include "Core/FeatureContext.h"
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeAudioRouting.h"
#include "Fakes/FakeAudioSystem.h"
#include "Fakes/FakeBluetooth.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeDesktopIcons.h"
#include "Fakes/FakeDesktopLook.h"
#include "Fakes/FakeDisplayGamma.h"
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeDragPasteboard.h"
#include "Fakes/FakeFloatingPanels.h"
#include "Fakes/FakeFolderWatches.h"
#include "Fakes/FakeHaptics.h"
#include "Fakes/FakeHotKeys.h"
#include "Fakes/FakeKeyEvents.h"
#include "Fakes/FakeLoginItems.h"
#include "Fakes/FakeMediaPlayers.h"
#include "Fakes/FakeNetworkStatus.h"
#include "Fakes/FakeNotifications.h"
#include "Fakes/FakePasteboard.h"
#include "Fakes/FakePermissions.h"
#include "Fakes/FakePointerEvents.h"
#include "Fakes/FakePowerAssertions.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeScreenCapture.h"
#include "Fakes/FakeSecretStore.h"
#include "Fakes/FakeSharing.h"
#include "Fakes/FakeSingleInstance.h"
#include "Fakes/FakeSpecialKeys.h"
#include "Fakes/FakeSystemSleep.h"
#include "Fakes/FakeTextRecognizer.h"
#include "Fakes/FakeUpdates.h"
#include "Fakes/FakeWindows.h"
#include "Fakes/FakeWorkspace.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ModuleIcons.h"
#include "Support/Notifier.h"
#include "Support/PermissionsMonitor.h"
#include "Support/ShortcutStore.h"
#include "Support/Toast.h"
#include "Support/UpdaterController.h"

namespace kuvo {

// A platform made of fakes with in-memory defaults, and the services built on it, for tests that need
// the application's context. The typed pointers give the test its handles on each fake.
struct TestPlatform {
    // A platform of fresh fakes, for a test that hands a whole platform over.
    static std::unique_ptr<Platform> fakePlatform() {
        auto result = std::make_unique<Platform>();
        // Held in a local under its concrete type first, because the scheduler's constructor takes
        // a pointer to the fake clock itself, not to the interface the platform stores.
        auto clock = std::make_unique<FakeClock>();
        // Has to come before the clock is moved into the platform: after the move `clock.get()` is
        // null, and the scheduler would be built without a clock.
        result->scheduler = std::make_unique<FakeScheduler>(clock.get());
        // The move hands over ownership but leaves the clock at the same heap address, so the
        // pointer the scheduler was given still holds.
        result->clock = std::move(clock);
        result->displays = std::make_unique<FakeDisplays>();
        result->hotKeys = std::make_unique<FakeHotKeys>();
        result->singleInstance = std::make_unique<FakeSingleInstance>();
        result->permissions = std::make_unique<FakePermissions>();
        result->applications = std::make_unique<FakeApplications>();
        result->windows = std::make_unique<FakeWindows>();
        result->pointerEvents = std::make_unique<FakePointerEvents>();
        result->audio = std::make_unique<FakeAudioSystem>();
        result->routing = std::make_unique<FakeAudioRouting>();
        result->notifications = std::make_unique<FakeNotifications>();
        result->updates = std::make_unique<FakeUpdates>();
        result->secrets = std::make_unique<FakeSecretStore>();
        result->powerAssertions = std::make_unique<FakePowerAssertions>();
        result->powerSources = std::make_unique<FakePowerSources>();
        result->desktopLook = std::make_unique<FakeDesktopLook>();
        result->loginItems = std::make_unique<FakeLoginItems>();
        result->floatingPanels = std::make_unique<FakeFloatingPanels>();
        result->pasteboard = std::make_unique<FakePasteboard>();
        result->keyEvents = std::make_unique<FakeKeyEvents>();
        result->dragPasteboard = std::make_unique<FakeDragPasteboard>();
        result->screenCapture = std::make_unique<FakeScreenCapture>();
        result->mediaPlayers = std::make_unique<FakeMediaPlayers>();
        result->desktopIcons = std::make_unique<FakeDesktopIcons>();
        result->displayGamma = std::make_unique<FakeDisplayGamma>();
        result->specialKeys = std::make_unique<FakeSpecialKeys>();
        // No header named after this fake is included; it comes in through one of the others, as
        // does FakeEventSounds below. Check for that before removing an include that looks unused.
        result->brightness = std::make_unique<FakeBrightness>();
        result->haptics = std::make_unique<FakeHaptics>();
        result->sharing = std::make_unique<FakeSharing>();
        result->eventSounds = std::make_unique<FakeEventSounds>();
        result->textRecognizer = std::make_unique<FakeTextRecognizer>();
        result->network = std::make_unique<FakeNetworkStatus>();
        result->bluetooth = std::make_unique<FakeBluetooth>();
        result->sleep = std::make_unique<FakeSystemSleep>();
        result->workspace = std::make_unique<FakeWorkspace>();
        result->folderWatches = std::make_unique<FakeFolderWatches>();
        return result;
    }

    // First, because the shortcuts, the toast, the context, the icons and the updater are all
    // handed a reference to it; being first, it is also destroyed last.
    Defaults defaults;
    // Empties the temporary platform into this member; the shell left behind dies at the end of
    // the line. Only the owning pointers move, the fakes stay where they are on the heap, so the
    // link from scheduler to clock survives.
    Platform platform = std::move(*fakePlatform());
    // This pointer and those below own nothing and are read once, at construction. If a test puts
    // another object into `platform.clock`, this one dangles, and the services still refer to the
    // object that was replaced. A new fake needs both a line in the factory and a pointer here,
    // with the same type in each.
    FakeClock* clock = fake<FakeClock>(platform.clock);
    FakeScheduler* scheduler = fake<FakeScheduler>(platform.scheduler);
    FakeDisplays* displays = fake<FakeDisplays>(platform.displays);
    FakeHotKeys* hotKeys = fake<FakeHotKeys>(platform.hotKeys);
    FakeSingleInstance* singleInstance = fake<FakeSingleInstance>(platform.singleInstance);
    FakePermissions* permissions = fake<FakePermissions>(platform.permissions);
    FakeApplications* applications = fake<FakeApplications>(platform.applications);
    FakeWindows* windows = fake<FakeWindows>(platform.windows);
    FakePointerEvents* pointerEvents = fake<FakePointerEvents>(platform.pointerEvents);
    FakeAudioSystem* audio = fake<FakeAudioSystem>(platform.audio);
    FakeAudioRouting* routing = fake<FakeAudioRouting>(platform.routing);
    FakeNotifications* notifications = fake<FakeNotifications>(platform.notifications);
    FakeUpdates* updates = fake<FakeUpdates>(platform.updates);
    FakeSecretStore* secrets = fake<FakeSecretStore>(platform.secrets);
    FakePowerAssertions* powerAssertions = fake<FakePowerAssertions>(platform.powerAssertions);
    FakePowerSources* powerSources = fake<FakePowerSources>(platform.powerSources);
    FakeDesktopLook* desktopLook = fake<FakeDesktopLook>(platform.desktopLook);
    FakeLoginItems* loginItems = fake<FakeLoginItems>(platform.loginItems);
    FakeFloatingPanels* floatingPanels = fake<FakeFloatingPanels>(platform.floatingPanels);
    FakePasteboard* pasteboard = fake<FakePasteboard>(platform.pasteboard);
    FakeKeyEvents* keyEvents = fake<FakeKeyEvents>(platform.keyEvents);
    FakeDragPasteboard* dragPasteboard = fake<FakeDragPasteboard>(platform.dragPasteboard);
    FakeScreenCapture* screenCapture = fake<FakeScreenCapture>(platform.screenCapture);
    FakeMediaPlayers* mediaPlayers = fake<FakeMediaPlayers>(platform.mediaPlayers);
    FakeDesktopIcons* desktopIcons = fake<FakeDesktopIcons>(platform.desktopIcons);
    FakeDisplayGamma* displayGamma = fake<FakeDisplayGamma>(platform.displayGamma);
    FakeSpecialKeys* specialKeys = fake<FakeSpecialKeys>(platform.specialKeys);
    FakeBrightness* brightness = fake<FakeBrightness>(platform.brightness);
    FakeHaptics* haptics = fake<FakeHaptics>(platform.haptics);
    FakeSharing* sharing = fake<FakeSharing>(platform.sharing);
    FakeEventSounds* eventSounds = fake<FakeEventSounds>(platform.eventSounds);
    FakeTextRecognizer* textRecognizer = fake<FakeTextRecognizer>(platform.textRecognizer);
    FakeNetworkStatus* network = fake<FakeNetworkStatus>(platform.network);
    FakeBluetooth* bluetooth = fake<FakeBluetooth>(platform.bluetooth);
    FakeSystemSleep* sleep = fake<FakeSystemSleep>(platform.sleep);
    FakeWorkspace* workspace = fake<FakeWorkspace>(platform.workspace);
    FakeFolderWatches* folderWatches = fake<FakeFolderWatches>(platform.folderWatches);
    // From here on the members are services, in order of dependence: the hot key centre takes the
    // shortcuts, and the context takes both. They are given references into this very object, so
    // it should stay where it was built.
    ShortcutStore shortcuts{defaults};
    HotKeyCenter hotKeyCenter{*platform.hotKeys, shortcuts};
    // Gets the same scheduler and clock that `scheduler` and `clock` point at, so a test drives
    // its timing through those two.
    Toast toast{*platform.scheduler, *platform.clock, *platform.displays, defaults};
    Notifier notifier{*platform.notifications};
    PermissionsMonitor permissionsMonitor{*platform.permissions, *platform.scheduler};
    // Stands below everything it takes. The two `contextWith` overloads repeat this argument list,
    // so a change to it has to be made in all three places.
    FeatureContext context{platform, defaults, shortcuts, hotKeyCenter, toast, notifier, permissionsMonitor};
    // The shell's services, for tests of the status item and the settings window.
    ModuleIcons moduleIcons{defaults};
    UpdaterController updater{*platform.updates, *platform.clock, *platform.scheduler,
                              defaults,          QString(),       QStringLiteral("0.6")};

    // The context with another defaults store or notifier, for tests that use real ones.
    FeatureContext contextWith(Defaults& store) {
        // Only the context's own defaults change. The shortcuts and the toast were built on the
        // member `defaults` and stay with it, so a value written to `store` is not one they read.
        return {platform, store, shortcuts, hotKeyCenter, toast, notifier, permissionsMonitor};
    }
    FeatureContext contextWith(Notifier& other) {
        // The other services are shared with `context`. The `notifications` fake sees what goes
        // through `other` only if `other` was built on it.
        return {platform, defaults, shortcuts, hotKeyCenter, toast, other, permissionsMonitor};
    }

private:
    // Static, so the member initialisers above can call it while the object is still under
    // construction; `Interface` is deduced from the owning pointer, and only the fake's type is
    // spelled out.
    template <class Fake, class Interface> static Fake* fake(const std::unique_ptr<Interface>& object) {
        // An unchecked downcast: naming a different fake of the same interface than the factory
        // made would compile and give undefined behaviour, not null. An empty owner gives a null
        // pointer.
        return static_cast<Fake*>(object.get());
    }
};

} // namespace kuvo
