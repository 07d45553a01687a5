// The media tab against a bridge over fake players: which view it shows for each state, what its
// controls call, and its pictures in every state, written under <build>/pictures/media/ for review.

#include "Fakes/TestPlatform.h"
#include "Features/Media/MediaBridge.h"
#include "Features/Media/MediaTab.h"
#include "Features/Media/PlayerDirectory.h"
#include "Features/Media/TrackProgress.h"
#include "Support/Localization.h"

#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <gtest/gtest.h>

namespace kuvo {
namespace {

using namespace std::chrono_literals;

const QString kMediaTabSpotify = QStringLiteral("org.mpris.MediaPlayer2.spotify");
const QString kMediaTabOther = QStringLiteral("org.mpris.MediaPlayer2.rhythmbox");

struct MediaTabTest : ::testing::Test {
    TestPlatform t;
    FakeMediaPlayers& players = *t.mediaPlayers;
    PlayerDirectory directory{players, *t.applications, t.defaults};
    MediaBridge bridge{&directory, *t.scheduler, *t.clock};

    void SetUp() override {
        Localization::setCurrentForTesting(AppLanguage::english);
        // In sample mode the bridge asks no player, so the tab shows exactly what a test sets by
        // hand. Tests of commands or launching make a second bridge without it.
        bridge.setSampleMode();
    }
    void TearDown() override { Localization::setCurrentForTesting(std::nullopt); }

    void installSpotify() {
        t.applications->entries.push_back({QStringLiteral("spotify"), QStringLiteral("Spotify"), {}, {}});
    }
    void installOther() {
        t.applications->entries.push_back({QStringLiteral("rhythmbox"), QStringLiteral("Rhythmbox"), {}, {}});
        t.applications->defaults.insert(QStringLiteral("audio/mpeg"), QStringLiteral("rhythmbox"));
    }
    // Makes a new tab that reads the bridge's present state. The fixed size matters because click
    // targets come from the layout.
    std::unique_ptr<MediaTab> tab() {
        auto made = std::make_unique<MediaTab>(bridge, *t.clock, *t.scheduler);
        made->resize(460, 130);
        made->show();
        return made;
    }
    // A record that names Spotify as its player whichever one is preferred, 83 s into a track of
    // 215 s and without an artwork address.
    NowPlayingInfo song(const QString& title, bool playing) {
        return {QStringLiteral("Spotify"),
                QStringLiteral("com.spotify.client"),
                title,
                QStringLiteral("Kuvo Band"),
                playing,
                std::nullopt,
                83,
                215};
    }
    // Clicks the centre of rect by sending a press and a release straight to the tab, so the
    // effect is there when the call returns.
    static void click(MediaTab& tab, const QRectF& rect) {
        // An empty rect means that the present view has no such control.
        ASSERT_FALSE(rect.isEmpty());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, rect.center(), tab.mapToGlobal(rect.center()), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(&tab, &event);
        }
    }
    // Draws the widget with a margin of 20 pixels on each side, so a tab of 460 × 130 gives an
    // image of 500 × 170.
    static void save(QWidget& widget, const QString& name) {
        const QString folder = QStringLiteral(KUVO_BINARY_DIR "/pictures/media");
        QDir().mkpath(folder);
        QImage image(widget.size() + QSize(40, 40), QImage::Format_ARGB32);
        image.fill(Qt::black); // the notch is black
        QPainter painter(&image);
        // Only DrawChildren is passed, without the flag for the window background, so the black
        // fill shows wherever the widget paints nothing.
        widget.render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    }
};

TEST_F(MediaTabTest, ShowsThePickerUntilAnInstalledPlayerIsChosenAndStoresTheChoice) {
    installSpotify();
    installOther();
    auto shown = tab();
    EXPECT_EQ(shown->mode(), MediaTab::Mode::picker);
    const QRectF spotify = shown->target(QStringLiteral("com.spotify.client"));
    // The player that is not Spotify is found under this id, whichever application it is.
    const QRectF other = shown->target(QStringLiteral("com.apple.Music"));
    EXPECT_LT(spotify.left(), other.left()) << "Spotify first";
    click(*shown, other);
    EXPECT_EQ(t.defaults.string(QLatin1String(MusicPlayers::preferredKey)),
              QStringLiteral("com.apple.Music"));
    // The chosen player is installed but not running, hence closed.
    EXPECT_EQ(shown->mode(), MediaTab::Mode::closed);

    // Switching removes the stored choice, and that alone brings the picker back.
    click(*shown, shown->target(QStringLiteral("switch")));
    EXPECT_EQ(shown->mode(), MediaTab::Mode::picker);
    EXPECT_FALSE(t.defaults.contains(QLatin1String(MusicPlayers::preferredKey)));

    // A preferred player that is no longer installed brings the picker back.
    directory.setPreferred(MusicPlayer::spotify);
    // Spotify was installed first, so the first entry is the preferred player.
    t.applications->entries.erase(t.applications->entries.begin());
    EXPECT_EQ(tab()->mode(), MediaTab::Mode::picker);
}

TEST_F(MediaTabTest, FollowsTheBridgeFromClosedToPlaying) {
    installSpotify();
    directory.setPreferred(MusicPlayer::spotify);
    auto shown = tab();
    EXPECT_EQ(shown->mode(), MediaTab::Mode::closed);
    // The tab already on screen changes its view with this call, without being rebuilt by the
    // test.
    players.start({kMediaTabSpotify, {}, {}});
    EXPECT_EQ(shown->mode(), MediaTab::Mode::nothingPlaying) << "running but stopped";
    bridge.setNowPlaying(song(QStringLiteral("Song"), true));
    EXPECT_EQ(shown->mode(), MediaTab::Mode::player);
    ASSERT_NE(shown->progress(), nullptr);
    TrackProgress* bar = shown->progress();
    bridge.setNowPlaying(song(QStringLiteral("Song"), false));
    EXPECT_EQ(shown->progress(), bar) << "the bar keeps its clock while the track is shown";
    bridge.setNowPlaying(std::nullopt);
    // The player still runs, so losing the record leads to nothingPlaying and not to closed.
    EXPECT_EQ(shown->mode(), MediaTab::Mode::nothingPlaying);
}

TEST_F(MediaTabTest, ARecordOfAnotherPlayerIsShownAndTheButtonsCallTheBridge) {
    installSpotify();
    installOther();
    // The preferred player is not running while Spotify is, and the record below comes from
    // Spotify; the tab shows it instead of calling the preferred player closed.
    directory.setPreferred(MusicPlayer::appleMusic);
    players.running.push_back({kMediaTabSpotify, {}, {}});
    auto shown = tab();
    bridge.setNowPlaying(song(QStringLiteral("Song"), true));
    EXPECT_EQ(shown->mode(), MediaTab::Mode::player);
    // This bridge is not in sample mode, so the clicks below reach the fake players as commands.
    MediaBridge live(&directory, *t.scheduler, *t.clock);
    live.setNowPlaying(song(QStringLiteral("Song"), true));
    MediaTab driving(live, *t.clock, *t.scheduler);
    driving.resize(460, 130);
    driving.show();
    for (const char* name : {"previous", "play", "next"})
        click(driving, driving.target(QString::fromLatin1(name)));
    // One command per click, in the order of the clicks, with none of them finished in between.
    ASSERT_EQ(players.commands.size(), 3u);
    EXPECT_EQ(players.commands[0].first.command, MediaPlayers::Command::previous);
    EXPECT_EQ(players.commands[1].first.command, MediaPlayers::Command::playPause);
    EXPECT_EQ(players.commands[2].first.command, MediaPlayers::Command::next);
    // The click on play came while the track was playing, so it reads as paused before the player
    // has answered.
    EXPECT_FALSE(live.nowPlaying()->isPlaying) << "the optimistic state";
}

TEST_F(MediaTabTest, Pictures) {
    // The picker with two, one and no players.
    {
        // Has to come before the installs below, since each picker picture depends on what is
        // installed by then.
        auto none = tab();
        save(*none, QStringLiteral("picker-none"));
        installSpotify();
        save(*tab(), QStringLiteral("picker-one"));
        installOther();
        save(*tab(), QStringLiteral("picker-two"));
    }
    directory.setPreferred(MusicPlayer::spotify);
    save(*tab(), QStringLiteral("closed"));
    // Launching needs a bridge outside sample mode. The scheduler is never advanced here, so the
    // launch stays open while its picture is taken.
    MediaBridge launching(&directory, *t.scheduler, *t.clock);
    launching.launchAndPlay(MusicPlayer::spotify);
    {
        MediaTab shown(launching, *t.clock, *t.scheduler);
        shown.resize(460, 130);
        shown.show();
        EXPECT_EQ(shown.mode(), MediaTab::Mode::launching);
        save(shown, QStringLiteral("launching"));
    }
    // Added only now, because the closed and launching pictures need a player that is not running.
    players.running.push_back({kMediaTabSpotify, {}, {}});
    save(*tab(), QStringLiteral("nothing-playing"));

    QImage art(300, 300, QImage::Format_RGB32);
    {
        // The block ends the painter before the image is handed to the bridge.
        QPainter painter(&art);
        QLinearGradient gradient(0, 0, 300, 300);
        gradient.setColorAt(0, QColor(0xF2, 0x6B, 0x3A));
        gradient.setColorAt(1, QColor(0x3A, 0x2B, 0x8C));
        painter.fillRect(art.rect(), gradient);
        painter.setBrush(QColor(255, 230, 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(150, 150), 70, 70);
    }
    // Two by two gives four pictures, from playing-no-art to paused-art.
    for (const bool withArt : {false, true}) {
        // A null image removes the artwork, so the first round shows the view without a cover.
        bridge.setArtwork(withArt ? art : QImage());
        for (const bool playing : {true, false}) {
            bridge.setNowPlaying(song(QStringLiteral("Midnight Drive"), playing));
            auto shown = tab();
            save(*shown,
                 QStringLiteral("%1-%2").arg(playing ? QStringLiteral("playing") : QStringLiteral("paused"),
                                             withArt ? QStringLiteral("art") : QStringLiteral("no-art")));
        }
    }
    // The loop ended with artwork set, so the long title is drawn beside the cover.
    bridge.setNowPlaying(
        song(QStringLiteral("A title far too long to fit on the one line the tab gives it, going on"), true));
    save(*tab(), QStringLiteral("long-title"));
}

TEST_F(MediaTabTest, BarPictures) {
    // Builds a progress bar on its own, without a tab or a bridge. Each bar is a new object, so
    // the pictures do not affect one another.
    const auto bar = [&](double position, int duration, bool playing) {
        auto made = std::make_unique<TrackProgress>(position, duration, playing, *t.clock, *t.scheduler);
        made->resize(300, 30);
        made->show();
        return made;
    };
    save(*bar(83, 215, true), QStringLiteral("bar-playing"));
    save(*bar(83, 215, false), QStringLiteral("bar-paused"));
    // A duration of 0 stands for an unknown length, which the bar has to draw without dividing by
    // it.
    save(*bar(83, 0, true), QStringLiteral("bar-unknown-length"));
    auto dragged = bar(83, 215, true);
    // Presses at x = 100 and moves to x = 210 on a bar 300 wide. No release follows, so the drag
    // is still going on when the picture is taken.
    for (const auto& [type, x] :
         {std::pair{QEvent::MouseButtonPress, 100.0}, std::pair{QEvent::MouseMove, 210.0}}) {
        QMouseEvent event(type, QPointF(x, 7), dragged->mapToGlobal(QPointF(x, 7)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(dragged.get(), &event);
    }
    // Without a drag under way the picture would show an ordinary playing bar, so the test stops
    // here in that case.
    ASSERT_TRUE(dragged->dragFraction());
    save(*dragged, QStringLiteral("bar-dragged"));
}

} // namespace
} // namespace kuvo
