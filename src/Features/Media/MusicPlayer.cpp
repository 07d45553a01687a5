/*
 * Maps each player to the string that stands for it in the settings and back, with rawValue as the
 * one table for both directions.
 */
#include "Features/Media/MusicPlayer.h"

namespace kuvo::MusicPlayers {

QString rawValue(MusicPlayer player) {
    return player == MusicPlayer::spotify ? QStringLiteral("com.spotify.client")
                                          : QStringLiteral("com.apple.Music");
}

std::optional<MusicPlayer> fromRawValue(const QString& raw) {
    for (const MusicPlayer player : allCases)
        if (rawValue(player) == raw) return player;
    return std::nullopt;
}

} // namespace kuvo::MusicPlayers
