/*
 * Checks the manager's list of modules and the on/off switch they share. The manager tests build
 * the real modules on a fake platform and look at order, identity, shared instances and stored
 * switches. The switch itself is tested on a small recording module, where starts and stops can be
 * counted without side effects.
 */
#include "App/FeatureManager.h"
#include "Core/BaseFeature.h"
#include "Fakes/TestPlatform.h"
#include "Features/CommandBar/CommandBarFeature.h"
#include "Features/Notch/NotchFeature.h"
#include "Features/Sound/SoundFeature.h"

#include <gtest/gtest.h>

namespace kuvo {
namespace {

// Records starts and stops in order, so a test can tell a missing call from a repeated one.
class RecordingFeature : public BaseFeature {
public:
    RecordingFeature(Defaults& defaults, bool byDefault)
        : BaseFeature(defaults, QStringLiteral("probe"), "Probe", QStringLiteral("star"), "A probe.",
                      byDefault) {}
    void start() override { calls.push_back("start"); }
    void stop() override { calls.push_back("stop"); }
    std::vector<std::string> calls;
};

TEST(FeatureManager, ListsTheEightModulesInInterfaceOrderWithTheirIdentities) {
    TestPlatform test;
    FeatureManager manager(test.context);
    struct Row {
        const char* id;
        const char* name;
        const char* symbol;
        bool enabled;
        bool needsAccessibility;
    };
    const std::vector<Row> expected{
        {"keepawake", "Keep awake", "cup.and.saucer.fill", true, false},
        {"switcher", "Super+Tab by windows", "rectangle.on.rectangle", true, true},
        {"notch", "Dynamic notch", "sparkles.rectangle.stack", true, false},
        {"snapping", "Window shortcuts", "rectangle.split.2x1", true, true},
        {"clipboard", "Clipboard history", "doc.on.clipboard", true, false},
        {"tools", "Tools", "wrench.and.screwdriver.fill", true, false},
        {"sound", "Sound", "speaker.wave.3.fill", true, false},
        {"commandbar", "Command bar", "command", false, false},
    };
    // Ends the test on a different count, because the loop uses one index for both lists and would
    // read past the end of the shorter one.
    ASSERT_EQ(manager.all().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BaseFeature& feature = *manager.all()[i];
        EXPECT_EQ(feature.id(), QString::fromUtf8(expected[i].id));
        EXPECT_EQ(feature.symbol(), QString::fromUtf8(expected[i].symbol));
        EXPECT_EQ(feature.isEnabled(), expected[i].enabled) << expected[i].id;
        EXPECT_EQ(feature.needsAccessibility(), expected[i].needsAccessibility) << expected[i].id;
        EXPECT_FALSE(feature.blurb().isEmpty());
    }
    // The modules that keep others get the manager's own instances.
    EXPECT_EQ(&manager.notch().sound(), &manager.sound());
    // Compares addresses, not values: a module with its own copy would not see a session started
    // from another place.
    EXPECT_EQ(&manager.notch().keepAwake(), &manager.keepAwake());
    EXPECT_EQ(&manager.commandBar().clipboard(), &manager.clipboard());
    EXPECT_EQ(&manager.commandBar().tools(), &manager.tools());
}

// Each stored value is the opposite of that module's default, the command bar being off and the
// notch on, so neither result could come from the default.
TEST(FeatureManager, StoredSwitchesWinOverDefaults) {
    TestPlatform test;
    test.defaults.set(QStringLiteral("feature.commandbar.enabled"), true);
    test.defaults.set(QStringLiteral("feature.notch.enabled"), false);
    FeatureManager manager(test.context);
    EXPECT_TRUE(manager.commandBar().isEnabled());
    EXPECT_FALSE(manager.notch().isEnabled());
    manager.startEnabled();
}

TEST(BaseFeature, SwitchingStoresTheChoiceAndStartsOrStopsOnlyOnChange) {
    Defaults defaults;
    RecordingFeature feature(defaults, true);
    EXPECT_TRUE(feature.calls.empty()) << "building a module never starts it";

    feature.setEnabled(true);
    EXPECT_TRUE(feature.calls.empty());
    EXPECT_FALSE(defaults.contains(QStringLiteral("feature.probe.enabled"))) << "no write without a change";

    // Two rounds of off and on are four real changes, hence four calls in strict alternation.
    for (int i = 0; i < 2; ++i) {
        feature.setEnabled(false);
        feature.setEnabled(true);
    }
    EXPECT_EQ(feature.calls, (std::vector<std::string>{"stop", "start", "stop", "start"}));
    EXPECT_EQ(defaults.boolean(QStringLiteral("feature.probe.enabled")), true);

    // The default is false here while the stored choice is true, so only the store can make the
    // module enabled.
    RecordingFeature reread(defaults, false);
    EXPECT_TRUE(reread.isEnabled()) << "the stored choice wins over the default";
}

} // namespace
} // namespace kuvo
