#pragma once

#include "Features/Notch/NotchTab.h"
#include "Support/Defaults.h"

#include <QObject>
#include <array>
#include <set>

namespace kuvo {

// The notch's on/off switches, each on while its key is absent.
enum class NotchSwitch {
    showWithoutNotch,
    allDisplays,
    hideInFullscreen,
    headphonesCard,
    hideSystemBanner,
    chargerPeek,
    calendarReminder,
    sneakPeek,
    hudEnabled,
    hudFeedbackSound,
    alertNetwork,
    alertVPN,
    alertBluetooth,
    alertPower,
    elastic,
    openTrayOnDrag,
    showCoffeeButton,
    showSettingsButton,
    showBattery,
};

// Every setting of the notch module, read once at construction and written through on every assignment.
// The module applies a change when the matching signal arrives.
class NotchSettings : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<Setting<bool>, 19> switches{{
        {"notch.showWithoutNotch", true}, {"notch.allDisplays", true},      {"notch.hideFullscreen", true},
        {"notch.headphonesCard", true},   {"notch.hideSystemBanner", true}, {"notch.chargerPeek", true},
        {"notch.calendarReminder", true}, {"notch.sneakPeek", true},        {"notch.hud", true},
        {"notch.hudSound", true},         {"notch.alert.network", true},    {"notch.alert.vpn", true},
        {"notch.alert.bluetooth", true},  {"notch.alert.power", true},      {"notch.elastic", true},
        {"notch.openOnFileDrag", true},   {"notch.showCoffee", true},       {"notch.showSettings", true},
        {"notch.showBattery", true},
    }};
    static constexpr const char* tabOrderKey = "notch.tabOrder";
    // The tabs switched off, so a tab added later starts on.
    static constexpr const char* disabledTabsKey = "notch.disabledTabs";
    // What older versions stored: the tabs that were on.
    static constexpr const char* legacyTabsKey = "notch.tabs";
    static constexpr Setting<double> hoverDelaySetting{"notch.hoverDelay", 0.3};
    static constexpr Setting<qint64> hapticSetting{"notch.haptic", 1};

    // Reads every setting; a legacy tab list is carried over to the disabled list and removed.
    explicit NotchSettings(Defaults& defaults, QObject* parent = nullptr);

    static const Setting<bool>& setting(NotchSwitch which);
    // The stored switch, for the panel's own reads ("notch.elastic", "notch.openOnFileDrag").
    static bool read(const Defaults& defaults, NotchSwitch which);
    // Seconds before a hovered notch opens: anything but a finite positive number means 0.3.
    static double hoverDelay(const Defaults& defaults);
    // 0 off, 1 the trackpad with the system feedback as fallback, other values the system feedback.
    static qint64 haptic(const Defaults& defaults);

    bool isOn(NotchSwitch which) const;
    void setOn(NotchSwitch which, bool on);
    // The reorderable group's order: always its five tabs once each.
    const NotchTabOrder& tabOrder() const { return tabOrder_; }
    void setTabOrder(NotchTabOrder order);
    const std::set<NotchTab>& enabledTabs() const { return enabledTabs_; }
    void setEnabledTabs(std::set<NotchTab> tabs);

Q_SIGNALS:
    void switchChanged(NotchSwitch which);
    void tabOrderChanged();
    void enabledTabsChanged();

private:
    void storeEnabledTabs();

    Defaults& defaults_;
    std::array<bool, 19> on_{};
    NotchTabOrder tabOrder_;
    std::set<NotchTab> enabledTabs_;
};

} // namespace kuvo
