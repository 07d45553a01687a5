/*
 * Holds one panel's state and announces each write through a signal of its own. The setters store
 * before they emit, so a directly connected slot already reads the new value. No setter compares
 * with the old value, so a slot that writes back the property it reacts to would call itself
 * without end.
 */
#include "Features/Notch/NotchModel.h"

#include <algorithm>
#include <utility>

namespace kuvo {

// The notice width starts 220 wider than the notch, so 200 gives 420, until setPeekWidth replaces
// it.
NotchModel::NotchModel(bool hasNotch, QSizeF notchSize, QSizeF expandedSize, QObject* parent)
    : QObject(parent), hasNotch_(hasNotch), notchSize_(notchSize), expandedSize_(expandedSize),
      peekWidth_(notchSize.width() + 220) {}

void NotchModel::setExpanded(bool value) {
    expanded_ = value;
    Q_EMIT expandedChanged();
}

void NotchModel::setShowContent(bool value) {
    showContent_ = value;
    Q_EMIT showContentChanged();
}

// Takes any tab, enabled or not; keeping the selection inside the enabled set is left to
// adoptEnabledTabs.
void NotchModel::setTab(NotchTab value) {
    tab_ = value;
    Q_EMIT tabChanged();
}

void NotchModel::setJelly(std::int64_t value) {
    jelly_ = value;
    Q_EMIT jellyChanged();
}

void NotchModel::setPeek(std::optional<PeekInfo> value) {
    peek_ = std::move(value);
    Q_EMIT peekChanged();
}

void NotchModel::setBlackVisible(bool value) {
    blackVisible_ = value;
    Q_EMIT blackVisibleChanged();
}

void NotchModel::setEnabledTabs(std::set<NotchTab> value) {
    enabledTabs_ = std::move(value);
    Q_EMIT enabledTabsChanged();
}

void NotchModel::setTabOrder(NotchTabOrder value) {
    tabOrder_ = std::move(value);
    Q_EMIT tabOrderChanged();
}

void NotchModel::setDraggingTab(std::optional<NotchTab> value) {
    draggingTab_ = value;
    Q_EMIT draggingTabChanged();
}

void NotchModel::setTabDragOffset(double value) {
    tabDragOffset_ = value;
    Q_EMIT tabDragOffsetChanged();
}

void NotchModel::setShowCoffee(bool value) {
    showCoffee_ = value;
    Q_EMIT showCoffeeChanged();
}

void NotchModel::setShowSettings(bool value) {
    showSettings_ = value;
    Q_EMIT showSettingsChanged();
}

void NotchModel::setShowBattery(bool value) {
    showBattery_ = value;
    Q_EMIT showBatteryChanged();
}

void NotchModel::setDropZone(NotchDropZone value) {
    dropZone_ = value;
    Q_EMIT dropZoneChanged();
}

void NotchModel::setDeviceCard(std::optional<HeadphonesInfo> value) {
    deviceCard_ = std::move(value);
    Q_EMIT deviceCardChanged();
}

void NotchModel::setPeekWidth(double value) {
    peekWidth_ = value;
    Q_EMIT peekWidthChanged();
}

void NotchModel::adoptEnabledTabs(std::set<NotchTab> value) {
    // The set goes first, so slots of tabChanged see the new set; slots of enabledTabsChanged may
    // still see a selected tab that is no longer in it.
    setEnabledTabs(std::move(value));
    if (enabledTabs_.contains(tab_)) return;
    const auto first =
        std::ranges::find_if(NotchTabs::allCases, [this](NotchTab t) { return enabledTabs_.contains(t); });
    if (first != NotchTabs::allCases.end()) setTab(*first);
}

} // namespace kuvo
