#pragma once

#include "Platform/FloatingPanels.h"
#include "Platform/Linux/XEventRouter.h"

#include <QTimer>
#include <map>
#include <memory>
#include <optional>

namespace kuvo {

class XConnection;

// Keeps our bypass windows above the others by watching the root window's children: whenever one is
// mapped or restacked, every panel with a window over it that its level yields to nothing is raised
// again, once per turn of the event loop. Shapes go through the SHAPE extension.
class XFloatingPanels : public FloatingPanels {
public:
    explicit XFloatingPanels(std::shared_ptr<XConnection> x);
    ~XFloatingPanels() override;

    void setLevel(std::uintptr_t window, int level) override;
    void release(std::uintptr_t window) override;
    void setShape(std::uintptr_t window, const QRegion& region, bool clipDrawing) override;
    void setPassThroughShape(std::uintptr_t window, const QRegion& drawn) override;
    void flush() override;
    void waitUntilApplied() override;
    bool holdsFocus(std::uintptr_t window) override;

private:
    // The window holding the keyboard focus, asked of the server; a round trip on our connection.
    std::optional<xcb_window_t> inputFocus();
    void watch();
    void restack();

    std::shared_ptr<XConnection> x_;
    bool hasShape_ = false;
    std::map<xcb_window_t, int> levels_;
    XSubscription configured_;
    XSubscription mapped_;
    QTimer restackSoon_;
};

} // namespace kuvo
