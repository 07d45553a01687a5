#pragma once

#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace kuvo::SystemBannerDismisser {

// One element of another program's window tree, as far as the search for a close button reads it.
class Element {
public:
    virtual ~Element() = default;
    // "AXButton" for a button; nullopt when the element has no role.
    virtual std::optional<QString> role() const = 0;
    // The title, description and help texts that are present, in that order.
    virtual std::vector<QString> texts() const = 0;
    // nullopt when the children cannot be read.
    virtual std::optional<std::vector<Element*>> children() const = 0;
    virtual bool press() = 0;
    virtual bool cancel() = 0;
};

// A window of the process that shows the banner: its element and its frame (top-left origin), when known.
struct Window {
    Element* element = nullptr;
    std::optional<QRectF> frame;
};

// Closes the desktop's own "connected" banner over the next `seconds`. An X11 desktop's banner belongs to its
// notification daemon, which this program leaves alone: nothing is done.
void dismissSoon(double seconds);

// Whether a window is small enough and high enough on the screen to be the banner; every bound is strict.
bool looksLikeBanner(const QRectF& frame);
// The first button below `element` whose texts name closing it, searching depth first down to six levels
// below the window.
Element* closeButton(Element& element, int depth = 0);
// One pass over the windows: presses the first banner's close button, else cancels it; true when a
// banner was closed.
bool attempt(const std::vector<Window>& windows);

} // namespace kuvo::SystemBannerDismisser
