// Loading and storing the notch module's settings, old tab lists and stored values of the wrong kind
// included.

#include "Features/Notch/NotchSettings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace kuvo {
namespace {

using enum NotchTab;
using Json = Defaults::Json;

// Built from allCases, so a tab added there joins the expectation of every row that uses this set.
std::set<NotchTab> everyTab() {
    return {NotchTabs::allCases.begin(), NotchTabs::allCases.end()};
}

TEST(NotchSettingsTest, SwitchesAreOnWhileAbsentAndWriteThrough) {
    Defaults defaults;
    defaults.set(QStringLiteral("notch.hud"), false);
    defaults.set(QStringLiteral("notch.alert.vpn"), Json::array()); // not a Boolean: absent
    NotchSettings settings(defaults);
    // The cast turns an array index into a switch, so the enumerators have to count up from 0 in
    // step with the switches array.
    for (size_t i = 0; i < NotchSettings::switches.size(); ++i) {
        const auto which = static_cast<NotchSwitch>(i);
        SCOPED_TRACE(NotchSettings::setting(which).key);
        // The stored false turns hudEnabled off, while the array stored for the VPN alert counts
        // as absent and leaves that switch on.
        EXPECT_EQ(settings.isOn(which), which != NotchSwitch::hudEnabled);
    }
    QSignalSpy changed(&settings, &NotchSettings::switchChanged);
    settings.setOn(NotchSwitch::hideInFullscreen, false);
    EXPECT_EQ(defaults.boolean(QStringLiteral("notch.hideFullscreen")), false);
    // The static read goes to the defaults without a NotchSettings object, so it shows that setOn
    // stored the value and did not just keep it in memory.
    EXPECT_FALSE(NotchSettings::read(defaults, NotchSwitch::hideInFullscreen));
    // A fatal check, because at(0) below needs a recorded signal.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<NotchSwitch>(), NotchSwitch::hideInFullscreen);
}

// Stored names come first in their stored order, each at its first appearance. Unknown names and
// tabs outside the five are skipped, and the missing ones follow in standard order: timer, clock,
// performance, media becomes timer, media, then tray, calendar, sound. One element that is not a
// text makes the whole list count as absent.
TEST(NotchSettingsTest, TabOrderKeepsTheFiveReorderableTabsOnceEach) {
    struct Case {
        const char* name;
        // Empty means the key is never written, which is a different case from a stored empty
        // array.
        std::optional<Json> stored;
        NotchTabOrder expected;
    };
    const NotchTabOrder standard{media, tray, calendar, sound, timer};
    const Case cases[] = {
        {"absent", std::nullopt, standard},
        {"timer, an unknown text, performance, media",
         Json{"timer", "clock", "performance", "media"},
         {timer, media, tray, calendar, sound}},
        {"a text", Json("timer"), standard},
        {"a list holding a number", Json{"timer", 3}, standard},
        {"repeated", Json{"sound", "sound", "tray", "sound"}, {sound, tray, media, calendar, timer}},
        {"empty", Json::array(), standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        if (c.stored) defaults.set(QString::fromUtf8(NotchSettings::tabOrderKey), *c.stored);
        EXPECT_EQ(NotchSettings(defaults).tabOrder(), c.expected);
    }
}

// The two lists have opposite meanings: the legacy one names the tabs that are on, the newer one
// those that are off. A legacy list is converted when there is no usable disabled list, and its
// key is then removed. Media and timer in the old list leave tray, calendar, sound and performance
// disabled. An existing disabled list, even an empty one, wins and leaves the legacy key alone.
TEST(NotchSettingsTest, EnabledTabsFromTheDisabledListOrTheLegacyList) {
    struct Case {
        const char* name;
        std::optional<Json> disabled;
        std::optional<Json> legacy;
        std::set<NotchTab> expected;
        std::optional<Json> disabledAfter; // none: as stored before
        bool legacyKept;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, everyTab(), std::nullopt, false},
        {"disabled tray and an unknown text",
         Json{"tray", "radio"},
         std::nullopt,
         {media, calendar, sound, timer, performance, agents},
         std::nullopt,
         false},
        // Timer and agents were never in the old list, so they stay on.
        {"legacy media and timer",
         std::nullopt,
         Json{"media", "timer"},
         {media, timer, agents},
         Json{"tray", "calendar", "sound", "performance"},
         false},
        {"empty disabled list beside a legacy list", Json::array(), Json{"media"}, everyTab(), std::nullopt,
         true},
        {"disabled list of another kind", Json("tray"),
         Json{"tray", "sound", "media", "calendar", "performance"}, everyTab(), Json::array(), false},
        {"legacy list of another kind", std::nullopt, Json{{"media", true}}, everyTab(), std::nullopt, true},
    };
    const QString disabledKey = QString::fromUtf8(NotchSettings::disabledTabsKey);
    const QString legacyKey = QString::fromUtf8(NotchSettings::legacyTabsKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        if (c.disabled) defaults.set(disabledKey, *c.disabled);
        if (c.legacy) defaults.set(legacyKey, *c.legacy);
        // The temporary settings object performs the conversion, so this has to run before the two
        // checks that look at what the defaults hold afterwards.
        EXPECT_EQ(NotchSettings(defaults).enabledTabs(), c.expected);
        // Where disabledAfter is empty the key must still hold what was stored before. In the
        // first row that is nothing, so merely loading must not write a list.
        EXPECT_EQ(defaults.object(disabledKey), c.disabledAfter ? c.disabledAfter : c.disabled);
        EXPECT_EQ(defaults.contains(legacyKey), c.legacyKept);
    }
}

// The order is stored as given, while the enabled set is stored as its complement: agents, media
// and timer on means tray, calendar, sound and performance in the disabled list.
TEST(NotchSettingsTest, AssignmentsStoreNamesAndNotify) {
    Defaults defaults;
    NotchSettings settings(defaults);
    QSignalSpy order(&settings, &NotchSettings::tabOrderChanged);
    QSignalSpy enabled(&settings, &NotchSettings::enabledTabsChanged);
    settings.setTabOrder({timer, sound, calendar, tray, media});
    settings.setEnabledTabs({agents, media, timer});
    // The extra parentheses keep the preprocessor from splitting the braced list into several
    // macro arguments at its commas.
    EXPECT_EQ(defaults.object(QString::fromUtf8(NotchSettings::tabOrderKey)),
              (Json{"timer", "sound", "calendar", "tray", "media"}));
    EXPECT_EQ(defaults.object(QString::fromUtf8(NotchSettings::disabledTabsKey)),
              (Json{"tray", "calendar", "sound", "performance"}));
    EXPECT_EQ(order.count(), 1);
    EXPECT_EQ(enabled.count(), 1);
    // What is stored reads back the same.
    NotchSettings again(defaults);
    EXPECT_EQ(again.tabOrder(), settings.tabOrder());
    EXPECT_EQ(again.enabledTabs(), settings.enabledTabs());
}

// A value has to pass three tests: being a number, being finite and being above zero. Zero is
// therefore not a way to ask for instant opening; it gives 0.3 like an absent key, and so does a
// stored null.
TEST(NotchSettingsTest, HoverDelayIsAFinitePositiveNumberElseThreeTenths) {
    struct Case {
        const char* name;
        std::optional<Json> stored;
        double seconds;
    };
    const Case cases[] = {
        {"absent", std::nullopt, 0.3},
        {"stored", Json(0.8), 0.8},
        {"zero", Json(0), 0.3},
        {"negative", Json(-1.5), 0.3},
        {"infinite", Json(std::numeric_limits<double>::infinity()), 0.3},
        {"a list", Json{0.5}, 0.3},
        {"null", Json(nullptr), 0.3},
        {"a word", Json("soon"), 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Defaults defaults;
        if (c.stored) defaults.set(QString::fromUtf8(NotchSettings::hoverDelaySetting.key), *c.stored);
        EXPECT_DOUBLE_EQ(NotchSettings::hoverDelay(defaults), c.seconds);
    }
    // Fresh defaults, so nothing from the rows above is stored and the haptic level shows its
    // value for an absent key.
    Defaults defaults;
    EXPECT_EQ(NotchSettings::haptic(defaults), 1);
}

} // namespace
} // namespace kuvo
