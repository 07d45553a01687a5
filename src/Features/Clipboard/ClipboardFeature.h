#pragma once

#include "App/BaseFeature.h"

namespace kuvo {

struct AppContext;

// The "clipboard" module. Its work arrives with its own feature; until then starting and stopping it change
// nothing but its switch.
class ClipboardFeature : public BaseFeature {
    Q_OBJECT
public:
    explicit ClipboardFeature(AppContext& context, QObject* parent = nullptr);

    // Saves what is pending and waits at most `timeout` seconds for the store to finish writing.
    void finishWrites(double timeout);
    bool paused() const { return paused_; }
    void setPaused(bool paused);

Q_SIGNALS:
    void pausedChanged(bool paused);

private:
    bool paused_ = false;
};

} // namespace kuvo
