#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

namespace kuvo {

// Reads the CLIPBOARD selection on an X connection of its own, so that waiting for an owner blocks only
// the thread that reads. Every wait has a deadline and every transfer a size bound: an owner that never
// answers or keeps sending costs at most the deadline. Use from one thread at a time.
class XSelectionReader {
public:
    using Deadline = std::chrono::steady_clock::time_point;

    XSelectionReader();
    ~XSelectionReader();
    XSelectionReader(const XSelectionReader&) = delete;
    XSelectionReader& operator=(const XSelectionReader&) = delete;

    bool isAvailable() const;
    // The names of the targets the owner offers; empty without an owner or an answer.
    QByteArrayList targets(Deadline deadline);
    // The selection converted to `target`; nothing when refused, late or larger than `maxBytes`. With
    // `cut`, a larger answer gives its first `maxBytes` bytes and sets *cut.
    std::optional<QByteArray> fetch(const QByteArray& target, qsizetype maxBytes, Deadline deadline,
                                    bool* cut = nullptr);
    // The targets, and the selection converted to `target` asked for in the same breath: one wait on the
    // owner instead of two, so a copy replaced at once is read before it goes. The second is empty when
    // refused, or when incremental or larger than `maxBytes` (left to `fetch`).
    std::pair<QByteArrayList, std::optional<QByteArray>> targetsAnd(const QByteArray& target,
                                                                    qsizetype maxBytes, Deadline deadline);

    // Asks the server to announce each new owner of the selection on this connection (XFixes); false
    // without the extension.
    bool followOwners();
    // Readable when announcements may be waiting.
    int fileDescriptor() const;
    // The owners announced since the last call, oldest first; XCB_NONE where the selection was left
    // without one.
    std::vector<xcb_window_t> newOwners();

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    xcb_atom_t atom(const QByteArray& name);
    // Keeps an owner announcement for `newOwners`; false for any other event.
    bool keptAsOwner(const xcb_generic_event_t& event);
    // Waits for an event that `wanted` accepts; announcements are kept, other events dropped.
    template <class Wanted> bool waitFor(Deadline deadline, Wanted wanted);
    std::optional<QByteArray> takeProperty(xcb_atom_t property, qsizetype maxBytes, bool* incremental,
                                           bool* cut);
    // The target names in a TARGETS answer.
    QByteArrayList targetNames(const QByteArray& answer);
    // Starts a fresh requestor window, so that a transfer given up on cannot reach the next one.
    void renewWindow();

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_atom_t second_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
    // The XFixes selection notice's event code once owners are followed, else 0.
    std::uint8_t ownerEvent_ = 0;
    QHash<QByteArray, xcb_atom_t> atoms_;
    QHash<xcb_atom_t, QByteArray> names_;
    // Announced while a read waited for its own events.
    std::vector<xcb_window_t> owners_;
};

} // namespace kuvo
