#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <chrono>
#include <memory>
#include <optional>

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

private:
    struct Disconnect {
        void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
    };

    xcb_atom_t atom(const QByteArray& name);
    // Waits for an event that `wanted` accepts; other events are dropped.
    template <class Wanted> bool waitFor(Deadline deadline, Wanted wanted);
    std::optional<QByteArray> takeProperty(qsizetype maxBytes, bool* incremental, bool* cut);
    // Starts a fresh requestor window, so that a transfer given up on cannot reach the next one.
    void renewWindow();

    std::unique_ptr<xcb_connection_t, Disconnect> connection_;
    xcb_window_t root_ = XCB_NONE;
    xcb_window_t window_ = XCB_NONE;
    xcb_atom_t clipboard_ = XCB_NONE;
    xcb_atom_t property_ = XCB_NONE;
    xcb_atom_t incr_ = XCB_NONE;
};

} // namespace kuvo
