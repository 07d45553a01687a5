#pragma once

#include "App/AppContext.h"
#include "Fakes/FakeApplications.h"
#include "Fakes/FakeAudioSystem.h"
#include "Fakes/FakeClock.h"
#include "Fakes/FakeDesktopLook.h"
#include "Fakes/FakeDisplays.h"
#include "Fakes/FakeHotKeys.h"
#include "Fakes/FakeNotifications.h"
#include "Fakes/FakePermissions.h"
#include "Fakes/FakePowerAssertions.h"
#include "Fakes/FakePowerSources.h"
#include "Fakes/FakeScheduler.h"
#include "Fakes/FakeSecretStore.h"
#include "Fakes/FakeSingleInstance.h"
#include "Fakes/FakeUpdates.h"
#include "Fakes/FakeWindows.h"
#include "Platform/Platform.h"
#include "Support/Defaults.h"
#include "Support/HotKeyCenter.h"
#include "Support/ShortcutStore.h"

namespace kuvo {

// A platform made of fakes with in-memory defaults, and the services built on it, for tests that need
// the application's context. The typed pointers give the test its handles on each fake.
struct TestPlatform {
    template <class T>
    static std::unique_ptr<T> own(T*& handle) {
        auto object = std::make_unique<T>();
        handle = object.get();
        return object;
    }

    Defaults defaults;
    FakeClock* clock = nullptr;
    FakeScheduler* scheduler = nullptr;
    FakeDisplays* displays = nullptr;
    FakeHotKeys* hotKeys = nullptr;
    FakeSingleInstance* singleInstance = nullptr;
    FakePermissions* permissions = nullptr;
    FakeApplications* applications = nullptr;
    FakeWindows* windows = nullptr;
    FakeAudioSystem* audio = nullptr;
    FakeNotifications* notifications = nullptr;
    FakeUpdates* updates = nullptr;
    FakeSecretStore* secrets = nullptr;
    FakePowerAssertions* powerAssertions = nullptr;
    FakePowerSources* powerSources = nullptr;
    FakeDesktopLook* desktopLook = nullptr;
    Platform platform = build();
    ShortcutStore shortcuts{defaults};
    HotKeyCenter hotKeyCenter{*platform.hotKeys, shortcuts};
    AppContext context{platform, defaults, shortcuts, hotKeyCenter};

private:
    Platform build() {
        Platform result;
        auto fakeClock = std::make_unique<FakeClock>();
        clock = fakeClock.get();
        auto fakeScheduler = std::make_unique<FakeScheduler>(clock);
        scheduler = fakeScheduler.get();
        result.clock = std::move(fakeClock);
        result.scheduler = std::move(fakeScheduler);
        result.displays = own(displays);
        result.hotKeys = own(hotKeys);
        result.singleInstance = own(singleInstance);
        result.permissions = own(permissions);
        result.applications = own(applications);
        result.windows = own(windows);
        result.audio = own(audio);
        result.notifications = own(notifications);
        result.updates = own(updates);
        result.secrets = own(secrets);
        result.powerAssertions = own(powerAssertions);
        result.powerSources = own(powerSources);
        result.desktopLook = own(desktopLook);
        return result;
    }
};

} // namespace kuvo
