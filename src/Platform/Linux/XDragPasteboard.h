#pragma once

#include "Platform/DragPasteboard.h"
#include "Platform/Linux/XEventRouter.h"

#include <memory>
#include <span>

namespace kuvo {

class XConnection;

// The XdndSelection, followed through XFixes on the shared connection: each new owner is a drag begun,
// and moves the count. Its types come from the owner's XdndTypeList when it sets one (sources with more
// than three types do, some only a moment after taking the selection), else from asking the owner for
// the selection's TARGETS; that answer arrives later, or never from a source that refuses it, and then
// there are no types. Nothing here waits for the source. Without XFixes the count never moves.
class XDragPasteboard final : public DragPasteboard {
    Q_OBJECT
public:
    explicit XDragPasteboard(std::shared_ptr<XConnection> x, QObject* parent = nullptr);
    ~XDragPasteboard() override;

    bool isAvailable() const { return requestor_ != XCB_NONE; }
    qint64 changeCount() const override { return count_; }
    QStringList types() const override { return types_; }

private:
    void ownerChanged(const xcb_generic_event_t& event);
    // Takes the owner's XdndTypeList when it has one.
    bool readTypeList();
    void targetsArrived(const xcb_generic_event_t& event);
    QStringList names(std::span<const xcb_atom_t> atoms) const;

    std::shared_ptr<XConnection> x_;
    xcb_window_t requestor_ = XCB_NONE;
    xcb_atom_t selection_ = XCB_NONE;
    xcb_atom_t typeList_ = XCB_NONE;
    xcb_atom_t targets_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    // The owner change whose TARGETS answer is awaited; an answer for an older one is dropped.
    xcb_timestamp_t awaited_ = 0;
    bool awaiting_ = false;
    xcb_window_t owner_ = XCB_NONE;
    XSubscription owners_;
    XSubscription answers_;
    XSubscription ownerProperties_;
    qint64 count_ = 0;
    QStringList types_;
};

} // namespace kuvo
