// The notices' rules: what a change of network, VPN or battery says, which interface names are a VPN's
// and which symbol an input device gets.

#include "Features/Notch/BluetoothDeviceSymbol.h"
#include "Features/Notch/NetworkAlerts.h"
#include "Features/Notch/NotchColors.h"
#include "Features/Notch/PowerAlerts.h"
#include "KuvoKit/KuvoTheme.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

using Link = NetworkSnapshot::Link;
using Kinds = std::set<SystemAlertKind>;
// Rows that pass both kinds leave the outcome to the two snapshots alone. Rows that pass a single
// kind test the filter.
const Kinds kBothNetworkKinds{SystemAlertKind::network, SystemAlertKind::vpn};

// "title/subtitle" of each alert, in order.
std::vector<std::string> alertRulesTitles(const std::vector<SystemAlert>& alerts) {
    // Flattening to strings lets one vector comparison check count, order and text together. The
    // slash stays when the subtitle is empty, so "VPN off/" is a title with nothing after it.
    std::vector<std::string> result;
    for (const SystemAlert& alert : alerts)
        result.push_back((alert.title + QLatin1Char('/') + alert.subtitle).toStdString());
    return result;
}

TEST(NetworkAlertsTest, DiffTable) {
    struct Case {
        // Each snapshot is the link, then whether a VPN is on.
        NetworkSnapshot from, to;
        Kinds kinds;
        // An empty list means the change must give no alert, not that the row is unchecked.
        std::vector<std::string> titles;
    };
    const Case cases[] = {
        {{Link::wifi, false}, {Link::ethernet, false}, kBothNetworkKinds, {"Wired network/connected"}},
        {{Link::ethernet, false}, {Link::wifi, false}, kBothNetworkKinds, {"Wi-Fi connected/"}},
        {{Link::none, false}, {Link::other, false}, kBothNetworkKinds, {"Network connected/"}},
        // Losing the link never also reports the VPN.
        {{Link::ethernet, true},
         {Link::none, false},
         kBothNetworkKinds,
         {"No network/the computer disconnected"}},
        // A link and a VPN change together: the link first.
        {{Link::none, false}, {Link::wifi, true}, kBothNetworkKinds, {"Wi-Fi connected/", "VPN on/"}},
        {{Link::wifi, true}, {Link::wifi, false}, kBothNetworkKinds, {"VPN off/"}},
        // Only the VPN chosen: a link change alone says nothing.
        {{Link::wifi, false}, {Link::ethernet, false}, {SystemAlertKind::vpn}, {}},
        {{Link::wifi, false}, {Link::wifi, true}, {SystemAlertKind::vpn}, {"VPN on/"}},
        {{Link::wifi, false}, {Link::wifi, true}, {SystemAlertKind::network}, {}},
        // A VPN change without a link is not told.
        {{Link::none, false}, {Link::none, true}, kBothNetworkKinds, {}},
        {{Link::wifi, false}, {Link::wifi, false}, kBothNetworkKinds, {}},
    };
    // The message prints the links as enum numbers and leaves out the VPN flags, so the wifi to
    // wifi rows are told apart by their titles.
    for (const Case& c : cases)
        EXPECT_EQ(alertRulesTitles(NetworkAlerts::diff(c.from, c.to, c.kinds)), c.titles)
            << static_cast<int>(c.from.link) << "→" << static_cast<int>(c.to.link);
}

// Checks the fields that the title table leaves out: symbol, tint, duration and mood.
TEST(NetworkAlertsTest, SymbolsTintsAndDuration) {
    // The VPN is on before the loss, so a size of one also shows that its end adds no second
    // alert.
    const auto lost = NetworkAlerts::diff({Link::wifi, true}, {Link::none, false}, kBothNetworkKinds);
    // Fatal on purpose: reading lost[0] from an empty vector would be undefined behaviour.
    ASSERT_EQ(lost.size(), 1u);
    // Compares the whole value, in the order symbol, title, subtitle, tint, duration, mood.
    EXPECT_EQ(lost[0], (SystemAlert{QStringLiteral("wifi.slash"), QStringLiteral("No network"),
                                    QStringLiteral("the computer disconnected"), NotchColors::red(), 2.6,
                                    std::nullopt}));
    // The link is the same on both sides, so the VPN flag alone causes the alert.
    const auto on = NetworkAlerts::diff({Link::ethernet, false}, {Link::ethernet, true}, kBothNetworkKinds);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].symbol, QStringLiteral("lock.shield.fill"));
    EXPECT_EQ(on[0].tint, KuvoTheme::accent());
    const auto off = NetworkAlerts::diff({Link::ethernet, true}, {Link::ethernet, false}, kBothNetworkKinds);
    EXPECT_EQ(off[0].symbol, QStringLiteral("lock.open.fill"));
    EXPECT_EQ(off[0].tint, NotchColors::orange());
    // The VPN is off on both sides, which leaves the link's alert as the first entry.
    const auto wired = NetworkAlerts::diff({Link::wifi, false}, {Link::ethernet, false}, kBothNetworkKinds);
    EXPECT_EQ(wired[0].symbol, QStringLiteral("cable.connector.horizontal"));
    EXPECT_EQ(wired[0].tint, NotchColors::green());
    EXPECT_FALSE(wired[0].mood.has_value());
}

TEST(VPNDetectorTest, InterfaceNames) {
    // One matching name among others is enough, as wlan0 with tun0 shows. Since a prefix counts
    // only at the start of a name, "utun3" cannot match through "tun" and needs a prefix of its
    // own.
    const std::pair<std::vector<QString>, bool> cases[] = {
        {{}, false},
        {{QStringLiteral("eth0"), QStringLiteral("wlan0")}, false},
        {{QStringLiteral("wlan0"), QStringLiteral("tun0")}, true},
        {{QStringLiteral("utun3")}, true},
        {{QStringLiteral("ipsec0")}, true},
        {{QStringLiteral("ppp0")}, true},
        {{QStringLiteral("tap1")}, true},
        {{QStringLiteral("wg0")}, true},
        // The prefix test is case-sensitive and only at the start.
        {{QStringLiteral("TUN0"), QStringLiteral("mytun")}, false},
    };
    for (const auto& [names, vpn] : cases)
        EXPECT_EQ(VPNDetector::isVPN(names), vpn)
            << QStringList(names.begin(), names.end()).join(',').toStdString();
    // The system's own answer wins over the names.
    EXPECT_FALSE(VPNDetector::isActive(NetworkPath{Link::wifi, false, {QStringLiteral("tun0")}}));
    // With nullopt the system has given no answer, so the names decide, and wg0 makes it a VPN. In
    // the check above, an explicit false overrules tun0.
    EXPECT_TRUE(VPNDetector::isActive(NetworkPath{Link::wifi, std::nullopt, {QStringLiteral("wg0")}}));
}

TEST(PowerAlertsTest, DiffTable) {
    struct Case {
        // The fourth field is the charger: "On battery" comes when it goes from true to false,
        // whether the third was true or false. The first must be true on both sides for a
        // comparison, so a battery that appears at 5% says nothing.
        BatteryState from, to;
        std::vector<std::string> titles;
    };
    // A warning level counts when it lies below the old charge and at or above the new one. From
    // 21 to 20 that leaves just 20, which warns; from 20 to 19 it leaves just 19, which is no
    // level. From 25 to 8 two levels are passed, and both alerts carry the charge reached, 8%, not
    // the level passed.
    const Case cases[] = {
        {{true, 25, false, false}, {true, 8, false, false}, {"Low battery/8%", "Low battery/8%"}},
        {{true, 21, false, false}, {true, 20, false, false}, {"Low battery/20%"}},
        {{true, 20, false, false}, {true, 19, false, false}, {}},
        // The charger pulled at 15: no level lies below 15 and at or above 15.
        {{true, 15, true, true}, {true, 15, false, false}, {"On battery/15%"}},
        {{true, 12, false, true}, {true, 10, false, false}, {"On battery/10%", "Low battery/10%"}},
        {{true, 99, true, true}, {true, 100, false, true}, {"Battery charged/100%"}},
        {{true, 100, false, true}, {true, 100, false, true}, {}},
        // Plugging in says nothing here.
        {{true, 30, false, false}, {true, 30, true, true}, {}},
        {{false, 0, false, false}, {false, 0, false, true}, {}},
        {{false, 0, false, false}, {true, 5, false, false}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alertRulesTitles(PowerAlerts::diff(c.from, c.to)), c.titles)
            << c.from.level << "→" << c.to.level;
}

TEST(PowerAlertsTest, LowLevelsGiveOrangeThenRedForFourSeconds) {
    // One reading passes two levels at once. The alert of the higher level comes first, so the red
    // one is the last to arrive.
    const auto alerts = PowerAlerts::diff({true, 25, false, false}, {true, 8, false, false});
    ASSERT_EQ(alerts.size(), 2u);
    // Both alerts say 8% yet differ in symbol and tint, so these follow the level passed and not
    // the charge.
    EXPECT_EQ(alerts[0], (SystemAlert{QStringLiteral("battery.25percent"), QStringLiteral("Low battery"),
                                      QStringLiteral("8%"), NotchColors::orange(), 4.0, std::nullopt}));
    EXPECT_EQ(alerts[1], (SystemAlert{QStringLiteral("battery.0percent"), QStringLiteral("Low battery"),
                                      QStringLiteral("8%"), NotchColors::red(), 4.0, std::nullopt}));
    // The charge stays at 15, so no level is passed and pulling the charger is the sole cause.
    const auto pulled = PowerAlerts::diff({true, 15, false, true}, {true, 15, false, false});
    // Pulling the charger is news, not a warning: no tint, and 2.6 where the low levels have 4.0.
    EXPECT_EQ(pulled[0], (SystemAlert{QStringLiteral("battery.75percent"), QStringLiteral("On battery"),
                                      QStringLiteral("15%"), std::nullopt, 2.6, std::nullopt}));
    // The charger stays in while the third field drops and the charge reaches 100. The table shows
    // that staying at 100 does not repeat the alert.
    const auto full = PowerAlerts::diff({true, 99, true, true}, {true, 100, false, true});
    EXPECT_EQ(full[0].symbol, QStringLiteral("battery.100percent.bolt"));
    EXPECT_EQ(full[0].tint, NotchColors::green());
}

TEST(BluetoothDeviceSymbolTest, NameThenUsage) {
    struct Case {
        const char* name;
        int page, usage;
        const char* symbol;
    };
    // The name is tried first: "Magic TrackPad" and "Keys" share page 1, usage 6, but the first
    // gets the trackpad symbol and the second the keyboard. "Pad" alone is no trackpad, so its
    // usage decides. "Open sesame" holds the letters "pen" inside a word and still falls through
    // to its usage. "Remote" matches neither way and gets the general symbol.
    const Case cases[] = {
        {"Magic TrackPad", 1, 6, "rectangle.and.hand.point.up.left.fill"},
        {"TRACKPAD", 0, 0, "rectangle.and.hand.point.up.left.fill"},
        {"Pad", 1, 4, "gamecontroller.fill"},
        {"Pad", 1, 5, "gamecontroller.fill"},
        {"Mouse", 1, 2, "computermouse.fill"},
        {"Keys", 1, 6, "keyboard.fill"},
        {"Pencil", 0, 0, "pencil.tip"},
        {"Drawing pen", 13, 2, "pencil.tip"},
        {"Open sesame", 1, 6, "keyboard.fill"},
        {"Remote", 12, 1, "dot.radiowaves.left.and.right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BluetoothDeviceSymbol::symbol(QString::fromUtf8(c.name), c.page, c.usage),
                  QLatin1String(c.symbol))
            << c.name;
}

} // namespace
} // namespace kuvo
