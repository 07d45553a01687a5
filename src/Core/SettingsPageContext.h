#pragma once

#include "Core/SettingsPage.h"
#include "KuvoKit/KuvoLanguage.h"

#include <functional>
#include <vector>

class QWidget;

namespace kuvo {

class BaseFeature;
class CacheCleaner;
class Defaults;
class LoginItems;
class ModuleIcons;
class SettingsNavigation;
class UpdaterController;

// What a settings page is built with. Grants are plain values read when the page is built.
struct SettingsPageContext {
    SettingsPageContext(std::vector<BaseFeature*> features, Defaults& defaults,
                        SettingsNavigation& navigation)
        : features(std::move(features)), defaults(defaults), navigation(navigation) {}

    // The modules in the manager's listing order.
    std::vector<BaseFeature*> features;
    Defaults& defaults;
    SettingsNavigation& navigation;
    KuvoLanguage language = KuvoLanguage::en;
    bool accessibilityGranted = true;
    bool screenRecordingGranted = true;
    // Pictures of the pages show every module on without switching any on.
    bool drawEnabled = false;
    LoginItems* loginItems = nullptr;
    UpdaterController* updater = nullptr;
    CacheCleaner* cache = nullptr;
    ModuleIcons* moduleIcons = nullptr;
    std::function<void()> grantAccessibility;
    std::function<void()> grantScreenRecording;
    std::function<void()> reviewIntroduction;
    // The pages of parts of the program that are not modules (the performance page), built by the
    // composition root; none for any other page.
    std::function<QWidget*(SettingsPage)> ownPage;
};

} // namespace kuvo
