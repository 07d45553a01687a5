#pragma once

#include <QString>
#include <array>
#include <optional>

namespace kuvo {

// The two players the media tab works with. Their raw values are what "media.preferredPlayer" stores;
// `appleMusic` stands for the desktop's own music player.
enum class MusicPlayer { spotify, appleMusic };

namespace MusicPlayers {

inline constexpr std::array<MusicPlayer, 2> allCases{MusicPlayer::spotify, MusicPlayer::appleMusic};
inline constexpr const char* preferredKey = "media.preferredPlayer";

QString rawValue(MusicPlayer player);
std::optional<MusicPlayer> fromRawValue(const QString& raw);

} // namespace MusicPlayers

} // namespace kuvo
