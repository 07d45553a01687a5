#pragma once

#include "Features/Tools/ScrollStitcher.h"

#include <QImage>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kuvo {

class Clock;

// Follows one scrolling capture frame by frame: places each frame in one vertical space, keeps a thinned
// set of frames that covers everything seen (a clean copy of each rest replaces copies taken in motion),
// reports progress, and composes the kept frames into one tall image. Not thread-safe: its owner runs every
// call on one serial queue.
class ScrollTracker {
public:
    using Time = std::chrono::steady_clock::time_point;

    struct Stored {
        QImage image;       // our own copy
        int offset = 0;     // of its top row; the first frame at 0, further down is larger
        bool clean = false; // taken while nothing moved
    };

    struct Progress {
        int coveredHeight = 0;
        bool lost = false;
        // The kept frames reached `maxKeptBytes`: the capture can take no more.
        bool full = false;
    };

    // A view at rest this long gets a clean copy.
    static constexpr std::chrono::milliseconds restAfter{1000};
    // Failing to match for longer than this is reported as lost.
    static constexpr std::chrono::milliseconds lostAfter{700};
    // Frames within this many pixels of a kept one add nothing.
    static constexpr int nearDuplicate = 2;
    // A bound on what the kept frames hold, since every rest keeps a whole frame more.
    static constexpr std::int64_t maxKeptBytes = std::int64_t{1} << 30;

    ScrollTracker(int scrollbarPixels, const Clock& clock, std::int64_t keptBytesLimit = maxKeptBytes);

    void ingest(const QImage& frame);
    std::function<void(const Progress&)> onProgress;
    void setLastScrollAt(Time at) { lastScrollAt_ = at; }

    // The stitched image; none without a kept frame. Commits the pending edges.
    std::optional<QImage> compose();
    // Drops every frame; later frames are ignored.
    void discard();

    int coveredHeight() const;
    bool isDiscarded() const { return discarded_; }
    bool isFull() const { return full_; }
    const std::vector<ScrollStitcher::Step>& moves() const { return moves_; }
    const std::vector<Stored>& stored() const { return stored_; }
    const std::optional<Stored>& topEdge() const { return topEdge_; }
    const std::optional<Stored>& bottomEdge() const { return bottomEdge_; }
    std::int64_t keptBytes() const;

    // The scroll bar's width in signature columns, for a frame `imageWidth` wide.
    int scrollbarColumns(int imageWidth) const;
    // The header and footer rows most steps saw, and the smallest seen, each at most a quarter of `height`.
    std::pair<int, int> fixedBars(int height) const;
    std::pair<int, int> smallestBars(int height) const;
    // A signature column range in frame pixels.
    ScrollStitcher::Range pixelRange(ScrollStitcher::Range columns, int imageWidth) const;

private:
    struct Placed {
        ScrollStitcher::Signature signature;
        int offset = 0;
    };

    std::optional<Time> lastActivity() const;
    void keep(const QImage& frame, int offset, bool clean);
    // Our own copy of `frame`, or none when it would pass the bound (then the tracker is full); `freeing`
    // bytes go as it comes.
    std::optional<Stored> own(const QImage& frame, int offset, bool clean, std::int64_t freeing = 0);
    void report(bool lost);
    // Keeps a frame that was let go, for the next copy to be written into.
    void recycle(QImage image);

    int scrollbarPixels_;
    const Clock& clock_;
    std::int64_t keptBytesLimit_;
    std::vector<Stored> stored_;
    std::optional<Stored> topEdge_, bottomEdge_;
    std::vector<ScrollStitcher::Step> moves_;
    int signatureColumns_ = 0;
    std::optional<Placed> previous_, lastGood_;
    std::optional<Time> failingSince_, lastScrollAt_, lastMoveAt_;
    // The activity time of the last clean copy; none matches a capture that never moved.
    std::optional<Time> cleanFor_;
    bool discarded_ = false;
    bool full_ = false;
    QImage spare_;
};

} // namespace kuvo
