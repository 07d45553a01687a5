#pragma once

#include "Features/Media/MusicPlayer.h"
#include "Platform/Applications.h"
#include "Platform/MediaPlayers.h"

#include <optional>
#include <vector>

namespace kuvo {

class Defaults;

// Where each supported player is on this desktop: its bus name while it runs, its desktop entry, its
// shown name and icon, and the user's preferred player. Spotify is itself; the other case is the first
// other player on the bus, or the default player of audio files while none runs.
class PlayerDirectory {
public:
    static constexpr const char* spotifyBusName = "org.mpris.MediaPlayer2.spotify";

    PlayerDirectory(MediaPlayers& players, Applications& applications, Defaults& defaults);

    MediaPlayers& players() const { return players_; }
    Applications& applications() const { return applications_; }

    std::optional<MediaPlayerIdentity> running(MusicPlayer player) const;
    bool isRunning(MusicPlayer player) const { return running(player).has_value(); }
    std::optional<ApplicationEntry> entry(MusicPlayer player) const;
    bool isInstalled(MusicPlayer player) const { return entry(player).has_value(); }
    QString displayName(MusicPlayer player) const;
    // A theme icon name; empty when the player has none.
    QString iconName(MusicPlayer player) const;
    // The installed players, Spotify first.
    std::vector<MusicPlayer> installed() const;

    // Read from the settings on every call.
    std::optional<MusicPlayer> preferred() const;
    void setPreferred(std::optional<MusicPlayer> player);

private:
    MediaPlayers& players_;
    Applications& applications_;
    Defaults& defaults_;
};

} // namespace kuvo
