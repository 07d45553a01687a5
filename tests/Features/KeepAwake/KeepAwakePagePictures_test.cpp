// The keep-awake page drawn as the snapshot renderer draws it, light and dark, idle and with a session and
// an ending notice, written under <build>/pictures/keepawake/ for review. The renderer's own run draws
// this page light only.

#include "App/FeatureManager.h"
#include "App/Snapshots.h"
#include "Core/SettingsNavigation.h"
#include "Fakes/SettingsPictures.h"
#include "Fakes/TestPlatform.h"
#include "Features/KeepAwake/KeepAwakeFeature.h"
#include "Support/Localization.h"

#include <QDir>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

class KeepAwakePagePictures : public ::testing::Test {
protected:
    void SetUp() override { Localization::setCurrentForTesting(AppLanguage::english); }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    // Draws the page in both looks as "<name>-claro.png" and "<name>-escuro.png" and checks the texts of
    // each as every settings picture does.
    void draw(const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/keepawake");
        ASSERT_TRUE(QDir().mkpath(folder));
        for (const bool dark : {false, true})
            SettingsPictures::draw(
                {QStringLiteral("keepawake"), dark}, manager.all(), test.defaults, navigation,
                QStringLiteral("%1/%2-%3.png")
                    .arg(folder, name, dark ? QStringLiteral("escuro") : QStringLiteral("claro")));
    }

    TestPlatform test;
    FeatureManager manager{test.context};
    Defaults scratch;
    SettingsNavigation navigation{&scratch};
};

TEST_F(KeepAwakePagePictures, Idle) {
    draw(QStringLiteral("keepawake"));
}

TEST_F(KeepAwakePagePictures, SessionRunningAfterAnEndingTheUserDidNotAskFor) {
    KeepAwakeFeature& keepAwake = manager.keepAwake();
    keepAwake.activate(900);
    test.scheduler->advance(900s); // the timer ends it and leaves the notice
    ASSERT_TRUE(keepAwake.lastEnding());
    draw(QStringLiteral("keepawake-ending"));
    keepAwake.activate(5400);
    keepAwake.setAwakeWhilePluggedIn(true);
    ASSERT_TRUE(keepAwake.isActive());
    draw(QStringLiteral("keepawake-session"));
}

} // namespace
} // namespace kuvo
