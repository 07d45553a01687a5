/*
 * Loads the notch settings from the defaults store into memory and writes later changes back.
 * Construction fills the switches, the tab order and the enabled tabs, and the member getters
 * answer from that memory. A setter updates memory first, then the store, then emits its signal,
 * so a listener finds the new value in both. The static readers go to the store each time, and
 * nothing here caches the hover delay or the haptic choice.
 */
#include "Features/Notch/NotchSettings.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kuvo {

namespace {
QString keyOf(const char* key) {
    return QString::fromUtf8(key);
}

// A stored list of texts; anything else (a list holding another kind included) counts as absent.
std::optional<std::vector<QString>> textList(const Defaults& defaults, const char* key) {
    const auto value = defaults.object(keyOf(key));
    if (!value || !value->is_array()) return std::nullopt;
    std::vector<QString> texts;
    for (const auto& item : *value) {
        // One item of another kind rejects the whole list instead of shortening it.
        if (!item.is_string()) return std::nullopt;
        texts.push_back(QString::fromStdString(item.get<std::string>()));
    }
    return texts;
}

std::set<NotchTab> allTabs() {
    return {NotchTabs::allCases.begin(), NotchTabs::allCases.end()};
}

NotchTabOrder loadTabOrder(const Defaults& defaults) {
    NotchTabOrder order;
    // Each tab once, however often it was stored, then the missing ones in their standard order.
    for (const QString& text :
         textList(defaults, NotchSettings::tabOrderKey).value_or(std::vector<QString>{})) {
        const auto tab = NotchTabs::fromRawValue(text);
        // A stored timer, timer, agents, media gives timer, media, then tray, calendar, sound: the
        // repeat and the tab outside the group are dropped.
        if (tab && NotchTabs::isLeftTab(*tab) && std::ranges::find(order, *tab) == order.end())
            order.push_back(*tab);
    }
    for (const NotchTab tab : NotchTabs::leftTabs)
        if (std::ranges::find(order, tab) == order.end()) order.push_back(tab);
    return order;
}

std::set<NotchTab> minus(std::set<NotchTab> tabs, const std::vector<QString>& names) {
    // A name that matches no tab is skipped, and the other names still apply.
    for (const QString& name : names)
        if (const auto tab = NotchTabs::fromRawValue(name)) tabs.erase(*tab);
    return tabs;
}
} // namespace

NotchSettings::NotchSettings(Defaults& defaults, QObject* parent) : QObject(parent), defaults_(defaults) {
    for (size_t i = 0; i < switches.size(); ++i)
        on_[i] = defaults_.value(switches[i]);
    tabOrder_ = loadTabOrder(defaults_);

    // An empty list is still a list and wins over the legacy key: it means that every tab is on.
    if (const auto disabled = textList(defaults_, disabledTabsKey)) {
        enabledTabs_ = minus(allTabs(), *disabled);
    } else if (const auto legacy = textList(defaults_, legacyTabsKey)) {
        // The old list named the tabs that were on, of these five; timer and agents were always on.
        constexpr std::array legacyGroup{NotchTab::media, NotchTab::tray, NotchTab::calendar, NotchTab::sound,
                                         NotchTab::performance};
        enabledTabs_ = allTabs();
        for (const NotchTab tab : legacyGroup)
            if (std::ranges::find(*legacy, NotchTabs::rawValue(tab)) == legacy->end())
                enabledTabs_.erase(tab);
        // Stored before the old key is removed, so the next start takes the first branch.
        storeEnabledTabs();
        defaults_.remove(keyOf(legacyTabsKey));
    } else {
        enabledTabs_ = allTabs();
    }
}

const Setting<bool>& NotchSettings::setting(NotchSwitch which) {
    // The enumeration value is the index, so the switches table must keep the enumeration's order;
    // on_ is indexed the same way.
    return switches[static_cast<size_t>(which)];
}

bool NotchSettings::read(const Defaults& defaults, NotchSwitch which) {
    return defaults.value(setting(which));
}

double NotchSettings::hoverDelay(const Defaults& defaults) {
    const auto delay = defaults.number(keyOf(hoverDelaySetting.key));
    return delay && std::isfinite(*delay) && *delay > 0 ? *delay : hoverDelaySetting.fallback;
}

qint64 NotchSettings::haptic(const Defaults& defaults) {
    return defaults.value(hapticSetting);
}

bool NotchSettings::isOn(NotchSwitch which) const {
    return on_[static_cast<size_t>(which)];
}

void NotchSettings::setOn(NotchSwitch which, bool on) {
    on_[static_cast<size_t>(which)] = on;
    defaults_.setValue(setting(which), on);
    Q_EMIT switchChanged(which);
}

void NotchSettings::setTabOrder(NotchTabOrder order) {
    tabOrder_ = std::move(order);
    Defaults::Json names = Defaults::Json::array();
    for (const NotchTab tab : tabOrder_)
        names.push_back(NotchTabs::rawValue(tab).toStdString());
    defaults_.set(keyOf(tabOrderKey), std::move(names));
    Q_EMIT tabOrderChanged();
}

void NotchSettings::setEnabledTabs(std::set<NotchTab> tabs) {
    enabledTabs_ = std::move(tabs);
    storeEnabledTabs();
    Q_EMIT enabledTabsChanged();
}

void NotchSettings::storeEnabledTabs() {
    Defaults::Json names = Defaults::Json::array();
    // Walking allCases writes the names in a fixed order: with timer and tray off, the list is
    // tray, timer.
    for (const NotchTab tab : NotchTabs::allCases)
        if (!enabledTabs_.contains(tab)) names.push_back(NotchTabs::rawValue(tab).toStdString());
    defaults_.set(keyOf(disabledTabsKey), std::move(names));
}

} // namespace kuvo
