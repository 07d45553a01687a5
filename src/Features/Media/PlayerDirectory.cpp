/*
 * Answers where a player is by combining the players on the bus, the installed applications and
 * the settings. A live bus player is looked up first, then its desktop entry, and names and icons
 * build on those two. No result is cached here, so each answer follows the current state of the
 * three sources.
 */
#include "Features/Media/PlayerDirectory.h"

#include "Support/Defaults.h"
#include "Support/Text.h"

namespace kuvo {

namespace {

bool playerDirectoryIsSpotify(const QString& busName) {
    const QLatin1String name(PlayerDirectory::spotifyBusName);
    // A second copy of a player takes an instance suffix.
    return busName == name || busName.startsWith(name + QLatin1String(".instance"));
}

} // namespace

PlayerDirectory::PlayerDirectory(MediaPlayers& players, Applications& applications, Defaults& defaults)
    : players_(players), applications_(applications), defaults_(defaults) {}

// Comparing the two booleans serves both cases: Spotify matches its own bus name, the other case
// matches the first player that isn't Spotify.
std::optional<MediaPlayerIdentity> PlayerDirectory::running(MusicPlayer player) const {
    for (const MediaPlayerIdentity& identity : players_.players())
        if (playerDirectoryIsSpotify(identity.busName) == (player == MusicPlayer::spotify)) return identity;
    return std::nullopt;
}

std::optional<ApplicationEntry> PlayerDirectory::entry(MusicPlayer player) const {
    if (player == MusicPlayer::spotify) {
        for (const QString& id : {QStringLiteral("spotify"), QStringLiteral("com.spotify.Client")})
            if (auto found = applications_.entry(id)) return found;
        return std::nullopt;
    }
    // The running player's own entry wins over the default for audio files; an empty or unknown
    // desktop entry falls through to that default.
    if (const auto identity = running(player); identity && !identity->desktopEntry.isEmpty())
        if (auto found = applications_.entry(identity->desktopEntry)) return found;
    return applications_.defaultFor(QStringLiteral("audio/mpeg"));
}

QString PlayerDirectory::displayName(MusicPlayer player) const {
    if (player == MusicPlayer::spotify) return QStringLiteral("Spotify");
    if (const auto identity = running(player); identity && !identity->identity.isEmpty())
        return identity->identity;
    if (const auto found = entry(player); found && !found->name.isEmpty()) return found->name;
    return T("your music player");
}

QString PlayerDirectory::iconName(MusicPlayer player) const {
    const auto found = entry(player);
    return found ? found->iconName : QString();
}

std::vector<MusicPlayer> PlayerDirectory::installed() const {
    std::vector<MusicPlayer> result;
    for (const MusicPlayer player : MusicPlayers::allCases)
        if (isInstalled(player)) result.push_back(player);
    return result;
}

// An unknown stored value reads as no preference, just like a missing one.
std::optional<MusicPlayer> PlayerDirectory::preferred() const {
    const auto raw = defaults_.string(QLatin1String(MusicPlayers::preferredKey));
    return raw ? MusicPlayers::fromRawValue(*raw) : std::nullopt;
}

// No player removes the key, so that preferred() then returns nothing.
void PlayerDirectory::setPreferred(std::optional<MusicPlayer> player) {
    const QString key = QLatin1String(MusicPlayers::preferredKey);
    if (player)
        defaults_.set(key, MusicPlayers::rawValue(*player).toStdString());
    else
        defaults_.remove(key);
}

} // namespace kuvo
