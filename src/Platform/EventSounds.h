#pragma once

#include <QString>

namespace kuvo {

// Short sounds of the desktop's sound theme, such as "audio-volume-change".
class EventSounds {
public:
    virtual ~EventSounds() = default;
    // Whether the desktop wants sounds as feedback to input (off when it does not say).
    virtual bool inputFeedbackEnabled() const = 0;
    // Stops the sound if it is still playing and plays it from its start.
    virtual void play(const QString& name) = 0;
};

} // namespace kuvo
