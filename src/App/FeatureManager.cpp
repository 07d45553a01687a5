/*
 * Builds the modules, keeps them in one list in listing order, and walks that list to start the
 * enabled ones and to do the quit work. Modules receive references to one another when
 * constructed, so the order of the members decides what may be passed to what. A process-wide
 * pointer gives access to one manager without owning it.
 */
#include "App/FeatureManager.h"

#include "Core/FeatureContext.h"
#include "Features/Clipboard/ClipboardFeature.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Sound/SoundFeature.h"
#include "Features/Tools/ToolsFeature.h"
#include "Features/WindowSwitcher/WindowSwitcherFeature.h"
#include "Features/Windows/SnappingFeature.h"

namespace kuvo {

namespace {
FeatureManager* sharedManager = nullptr;
}

// Initializers run in the order the members are declared, so a module that takes another by
// reference has to be declared after it. The raw switcher pointer in the lambda stays valid
// because the switcher is destroyed after the tools. Building and listing differ: sound is built
// third but listed seventh.
FeatureManager::FeatureManager(FeatureContext& context)
    : keepAwake_(std::make_unique<KeepAwakeFeature>(context)),
      switcher_(std::make_unique<WindowSwitcherFeature>(context)),
      sound_(std::make_unique<SoundFeature>(context)),
      notch_(std::make_unique<NotchFeature>(context, *keepAwake_, *sound_)),
      snapping_(std::make_unique<SnappingFeature>(context)),
      clipboard_(std::make_unique<ClipboardFeature>(context)),
      tools_(std::make_unique<ToolsFeature>(
          context, [switcher = switcher_.get()] { return switcher->sessionActive(); })),
      commandBar_(std::make_unique<CommandBarFeature>(context, *keepAwake_, *tools_, *clipboard_, *sound_)),
      all_{keepAwake_.get(), switcher_.get(), notch_.get(), snapping_.get(),
           clipboard_.get(), tools_.get(),    sound_.get(), commandBar_.get()} {}

FeatureManager::~FeatureManager() {
    // Destroying a manager that is not the registered one leaves the shared pointer as it is.
    if (sharedManager == this) sharedManager = nullptr;
}

FeatureManager* FeatureManager::shared() {
    return sharedManager;
}
void FeatureManager::setShared(FeatureManager* manager) {
    sharedManager = manager;
}

void FeatureManager::startEnabled() {
    for (BaseFeature* feature : all_)
        if (feature->isEnabled()) feature->start();
}

void FeatureManager::prepareForQuit() {
    for (BaseFeature* feature : all_)
        feature->prepareForQuit();
}

} // namespace kuvo
