#pragma once

#include "Features/Tools/ScreenToolServices.h"
#include "Features/Tools/SelectionOverlay.h"
#include "Platform/Displays.h"
#include "Platform/Windows.h"

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

namespace kuvo {

// One capture tool's time of pointing at the screen: the panel over the screen under the pointer, Escape
// taken from every program (other keys pass), and the window that was in front, which gets the keyboard
// back when the session ends.
class OverlaySession : public QObject {
    Q_OBJECT
public:
    static constexpr std::uint32_t escapeKey = 53;

    explicit OverlaySession(ScreenToolServices services, QObject* parent = nullptr);
    ~OverlaySession() override;

    // Shows the panel; none while one is shown, without the Screen Recording permission (asked for, with a
    // toast) or without any screen.
    SelectionOverlay* begin(SelectionOverlay::Mode mode, const QString& hint);
    // Takes the panel away and gives the front window back; harmless when none is shown.
    void dismiss();
    bool isOpen() const { return overlay_ != nullptr; }
    SelectionOverlay* overlay() const { return overlay_.get(); }
    // The screen the panel covers.
    const DisplayInfo& screen() const { return screen_; }

private:
    ScreenToolServices services_;
    std::unique_ptr<SelectionOverlay> overlay_;
    DisplayInfo screen_;
    std::optional<WindowId> previous_;
    bool escapeTaken_ = false;
    QMetaObject::Connection escape_;
};

} // namespace kuvo
