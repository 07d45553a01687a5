// The mixer on a real sound server with no view watching and nothing applied, so no refresh timer runs:
// the programs' rows come, change and go with the server's events alone, each owner named.

#include "Fakes/TestPlatform.h"
#include "Features/Sound/AppVolumeMixer.h"
#include "Integration/DesktopSupport.h"
#include "Integration/SoundSupport.h"
#include "Platform/Linux/PulseAudioRouting.h"
#include "Support/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

using namespace kuvo;
using namespace kuvo::desktop;

namespace {

// Plays tones on a private sound server through separate client processes and checks that the
// mixer's rows follow them. The same routing object feeds both the mixer and the test's own record
// of change batches, so a row can be matched with the event behind it. Rows are found by
// application id, and each check looks its row up again, since the list may change during a wait.
const AudioApp* mixerDesktopRow(const AppVolumeMixer& mixer, const QString& key) {
    for (const AudioApp& row : mixer.apps())
        if (row.key == key) return &row;
    return nullptr;
}

} // namespace

TEST(AppVolumeMixerDesktop, RowsFollowTheServersEventsWithoutATimer) {
    KUVO_REQUIRE_DESKTOP();
    Localization::setCurrentForTesting(AppLanguage::english);
    ServerWithTone pulse;
    ASSERT_TRUE(pulse.start());
    TestPlatform test;
    PulseAudioRouting routing(pulse.server.address().toStdString());
    AppVolumeMixer mixer(
        {test.defaults, *test.audio, routing, *test.applications, *test.scheduler, std::int32_t(::getpid())});
    std::vector<AudioRouting::StreamChanges> batches;
    // Connected before the mixer starts, so batches sent from the start on are recorded too.
    QObject::connect(&routing, &AudioRouting::streamsChanged,
                     [&](const AudioRouting::StreamChanges& changes) { batches.push_back(changes); });
    mixer.start();
    // The premise of the test: with a timer running, the waits below could pass by polling.
    ASSERT_EQ(mixer.timerInterval(), std::nullopt);
    const QString first = QStringLiteral("org.kuvo.events.first"),
                  second = QStringLiteral("org.kuvo.events.second");
    {
        const Tone one(pulse.tone, QStringLiteral("kuvo_private"),
                       {QStringLiteral("application.id=") + first}, pulse.server.address());
        // Must stop the test on failure, as the next lines dereference the row.
        ASSERT_TRUE(waitUntil([&] { return mixerDesktopRow(mixer, first) != nullptr; }, 10s));
        EXPECT_EQ(mixerDesktopRow(mixer, first)->pid, one.pid());
        EXPECT_EQ(mixerDesktopRow(mixer, first)->name, QStringLiteral("paplay")) << "its owner, named";
        // The row's process object doubles as the sink input index that pactl takes.
        const std::uint32_t stream = mixerDesktopRow(mixer, first)->processObjects.at(0);

        // A volume set elsewhere comes as that one stream changed.
        batches.clear();
        // The batches are cleared before this, because pactl runs the event loop while it waits
        // and the change may arrive before it returns.
        pactl({QStringLiteral("set-sink-input-volume"), QString::number(stream), QStringLiteral("50%")},
              pulse.server.address());
        EXPECT_TRUE(waitUntil(
            [&] {
                return std::ranges::any_of(batches, [&](const AudioRouting::StreamChanges& batch) {
                    // A whole batch would not show that this single stream was reported.
                    return !batch.whole && batch.changed.size() == 1 && batch.changed[0].id == stream;
                });
            },
            10s));

        // Kept outside the block, since the row it is read from is gone when the removal is
        // checked.
        std::optional<std::uint32_t> secondStream;
        {
            const Tone two(pulse.tone, QStringLiteral("kuvo_private"),
                           {QStringLiteral("application.id=") + second}, pulse.server.address());
            ASSERT_TRUE(waitUntil([&] { return mixerDesktopRow(mixer, second) != nullptr; }, 10s));
            secondStream = mixerDesktopRow(mixer, second)->processObjects.at(0);
        }
        ASSERT_TRUE(waitUntil([&] { return mixerDesktopRow(mixer, second) == nullptr; }, 10s));
        EXPECT_TRUE(std::ranges::any_of(batches, [&](const AudioRouting::StreamChanges& batch) {
            return std::ranges::find(batch.removed, *secondStream) != batch.removed.end();
        }));
        // Removing one program's row leaves the other's in place.
        EXPECT_NE(mixerDesktopRow(mixer, first), nullptr);
    }
    EXPECT_TRUE(waitUntil([&] { return mixer.apps().empty(); }, 10s));
    EXPECT_EQ(mixer.timerInterval(), std::nullopt);
    mixer.stop();
    Localization::setCurrentForTesting(std::nullopt);
}
