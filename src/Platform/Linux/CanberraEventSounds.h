#pragma once

#include "Platform/EventSounds.h"
#include "Platform/Linux/XConnection.h"

#include <memory>

namespace kuvo {

// Theme sounds through libcanberra, loaded when first played (only its run-time library is installed
// here); the desktop's wish for input feedback sounds from XSETTINGS "Net/EnableInputFeedbackSounds".
class CanberraEventSounds : public EventSounds {
public:
    explicit CanberraEventSounds(std::shared_ptr<XConnection> x);
    ~CanberraEventSounds() override;

    bool inputFeedbackEnabled() const override;
    void play(const QString& name) override;

private:
    struct Library;
    std::shared_ptr<XConnection> x_;
    std::unique_ptr<Library> library_;
    bool tried_ = false;
};

} // namespace kuvo
