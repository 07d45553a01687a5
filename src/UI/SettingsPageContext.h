#pragma once

#include "KuvoKit/KuvoLanguage.h"

#include <functional>

namespace kuvo {

class CacheCleaner;
class Defaults;
class FeatureManager;
class LoginItem;
class SettingsNavigation;
class UpdaterController;

// What a settings page is built with. Grants are plain values read when the page is built.
struct SettingsPageContext {
    SettingsPageContext(FeatureManager& manager, Defaults& defaults, SettingsNavigation& navigation)
        : manager(manager), defaults(defaults), navigation(navigation) {}

    FeatureManager& manager;
    Defaults& defaults;
    SettingsNavigation& navigation;
    KuvoLanguage language = KuvoLanguage::en;
    bool accessibilityGranted = true;
    bool screenRecordingGranted = true;
    // Pictures of the pages show every module on without switching any on.
    bool drawEnabled = false;
    LoginItem* loginItem = nullptr;
    UpdaterController* updater = nullptr;
    CacheCleaner* cache = nullptr;
    std::function<void()> grantAccessibility;
    std::function<void()> grantScreenRecording;
    std::function<void()> reviewIntroduction;
};

} // namespace kuvo
