#pragma once

#include "Integration/DesktopSupport.h"

#include <QString>

namespace kuvo::desktop {

// The fixture music player on the session bus, playing the track a test names. A new track is announced
// as players do, so a program watching the bus asks for it and hears of the change.
class MusicFixture {
public:
    // Its state file goes into `folder`.
    explicit MusicFixture(const QString& folder);
    MusicFixture(const MusicFixture&) = delete;
    MusicFixture& operator=(const MusicFixture&) = delete;

    // Starts it with `title` paused, which no one announces; whether it came on the bus.
    bool start(const QString& title);
    // Plays `title` by `artist` now and announces it; whether the announcement was delivered.
    bool play(const QString& title, const QString& artist);

private:
    bool write(const QString& title, const QString& artist, bool playing);

    QString state_;
    ChildProcess process_;
};

} // namespace kuvo::desktop
