/*
 * Places captured frames along one vertical axis and keeps enough of them to paint a tall image.
 * ingest reduces a frame to a grey signature, matches it against recent ones through
 * ScrollStitcher and hands a placed frame to keep, which stores it, swaps it for a kept one, holds
 * it as a pending edge or drops it. Copies are made through own, which enforces the byte bound and
 * reuses the buffer that recycle set aside. The steps gathered in moves_ give the bar heights for
 * keep and compose, and the column band for compose. Once the bound is hit or discard is called,
 * ingest ignores further frames.
 */
#include "Features/Tools/ScrollTracker.h"

#include "Features/Tools/MappedImage.h"
#include "Platform/Clock.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <map>
#include <span>

namespace kuvo {
namespace {

using namespace ScrollStitcher;

// Predicts the size of a copy before it is made, so own can refuse it in advance. Rows are rounded
// up to the alignment: if that were 64, a width of 1001 would take 4032 bytes a row, not 4004.
std::int64_t trackerCopyBytes(const QImage& frame) {
    const auto rowBytes = (std::int64_t{frame.width()} * 4 + MappedImage::rowAlignment - 1) /
                          MappedImage::rowAlignment * MappedImage::rowAlignment;
    return rowBytes * frame.height();
}

// Our own BGRA copy in mapped memory: opaque frames keep their bytes, others are drawn. Written into
// `spare` when it fits: fresh memory costs a fault a page, a frame in motion is copied at every move.
QImage trackerCopy(const QImage& frame, QImage& spare) {
    // Serves both the reused and the fresh buffer, so it takes the stride as an argument and goes
    // row by row: source and target rows may be padded differently.
    const auto fill = [&](uchar* base, std::size_t rowBytes) {
        const auto width = static_cast<std::size_t>(frame.width());
        if (frame.format() == QImage::Format_ARGB32_Premultiplied) {
            for (int y = 0; y < frame.height(); ++y)
                std::memcpy(base + y * rowBytes, frame.constScanLine(y), width * 4);
            return true;
        }
        if (frame.format() == QImage::Format_RGB32) {
            // What X leaves in the padding byte is no alpha.
            for (int y = 0; y < frame.height(); ++y) {
                const auto* from = reinterpret_cast<const std::uint32_t*>(frame.constScanLine(y));
                auto* to = reinterpret_cast<std::uint32_t*>(base + y * rowBytes);
                for (std::size_t x = 0; x < width; ++x)
                    to[x] = from[x] | 0xff000000u;
            }
            return true;
        }
        QImage target(base, frame.width(), frame.height(), static_cast<qsizetype>(rowBytes),
                      QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&target);
        // Source mode overwrites the target instead of blending, which matters because a reused
        // buffer still holds an older frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, frame);
        return painter.end();
    };
    // QImage shares its pixels between copies. Without the detached check, bits() on a shared
    // spare would first duplicate the old pixels, and the reuse would gain nothing.
    if (!spare.isNull() && spare.size() == frame.size() && spare.isDetached()) {
        QImage reused = std::exchange(spare, QImage());
        if (fill(reused.bits(), static_cast<std::size_t>(reused.bytesPerLine()))) return reused;
    }
    const auto copy =
        MappedImage::make(frame.width(), frame.height(), QImage::Format_ARGB32_Premultiplied, fill);
    // Without mapped memory the result shares the frame's own pixels and keeps its format, which
    // is why recycle checks the format.
    return copy ? *copy : frame;
}

// The value seen most often; the smaller one on equal counts; 0 for none.
int trackerMostCommon(const std::vector<int>& values) {
    std::map<int, int> counts;
    for (const int v : values)
        ++counts[v];
    // The map runs in ascending order and the comparison is strict, so a tie stays with the
    // smaller value: 0, 40, 40, 0 gives 0.
    int best = 0, bestCount = 0;
    for (const auto& [value, count] : counts)
        if (count > bestCount) {
            best = value;
            bestCount = count;
        }
    return best;
}

} // namespace

ScrollTracker::ScrollTracker(int scrollbarPixels, const Clock& clock, std::int64_t keptBytesLimit)
    : scrollbarPixels_(scrollbarPixels), clock_(clock), keptBytesLimit_(keptBytesLimit) {}

std::optional<ScrollTracker::Time> ScrollTracker::lastActivity() const {
    if (!lastScrollAt_) return lastMoveAt_;
    if (!lastMoveAt_) return lastScrollAt_;
    return std::max(*lastScrollAt_, *lastMoveAt_);
}

// The signature's columns span only the width left of the scroll bar, so that width is the
// divisor, and the result is rounded up. A 2000 pixel frame with a 20 pixel bar and 1024 columns
// gives 20 * 1024 / 1980, so 11.
int ScrollTracker::scrollbarColumns(int imageWidth) const {
    const int rest = imageWidth - scrollbarPixels_;
    if (rest <= 0 || signatureColumns_ <= 0) return 0;
    return static_cast<int>((std::int64_t{scrollbarPixels_} * signatureColumns_ + rest - 1) / rest);
}

void ScrollTracker::ingest(const QImage& frame) {
    if (discarded_ || full_) return;
    auto signature = ScrollStitcher::signature(frame, signatureColumns, scrollbarPixels_);
    if (!signature) return;
    // Must be set before scrollbarColumns is called, which scales by it.
    signatureColumns_ = signature->columns;
    const int edge = scrollbarColumns(frame.width());
    const Time now = clock_.monotonicNow();
    const auto activity = lastActivity();
    const bool still = !activity || now - *activity >= restAfter;

    if (!previous_) {
        previous_ = lastGood_ = Placed{std::move(*signature), 0};
        if (auto first = own(frame, 0, true)) stored_.push_back(std::move(*first));
        report(false);
        return;
    }

    // Down from the last frame, up from it, then the same against the last frame that was placed.
    struct Attempt {
        const Placed* base;
        bool down;
    };
    // The new offset is worked out before previous_ is replaced, since base may point into it, and
    // the loop returns right after. From a base at 100, a shift of 30 gives 130 going down and 70
    // going up.
    const auto placed = [&](std::span<const Attempt> attempts) {
        for (const Attempt& attempt : attempts) {
            const auto found = attempt.down ? step(attempt.base->signature, *signature, edge)
                                            : step(*signature, attempt.base->signature, edge);
            if (!found || found->shift < 1) continue;
            const int offset = attempt.base->offset + (attempt.down ? found->shift : -found->shift);
            moves_.push_back(*found);
            failingSince_.reset();
            previous_ = Placed{std::move(*signature), offset};
            lastGood_ = previous_;
            lastMoveAt_ = now;
            keep(frame, offset, false);
            report(false);
            return true;
        }
        return false;
    };

    // Sparse content (short lines on a plain page) scrolled by whole lines differs in a few pixels a row,
    // as a blinking cursor does: only a step that holds over the whole overlap tells the two apart.
    if (samePlace(previous_->signature, *signature, edge)) {
        if (previous_->signature.values != signature->values) {
            const Attempt fromPrevious[] = {{&*previous_, true}, {&*previous_, false}};
            if (placed(fromPrevious)) return;
        }
        previous_ = Placed{std::move(*signature), previous_->offset};
        // One clean copy per rest. After a move at 5.0 s, a matching frame at 5.4 s only refreshes
        // previous_, one at 6.0 s is kept as clean, and one at 6.3 s stops here because cleanFor_
        // already holds that activity.
        if (!still || cleanFor_ == activity) return;
        cleanFor_ = activity;
        keep(frame, previous_->offset, true);
        report(false);
        return;
    }

    std::vector<Attempt> attempts{{&*previous_, true}, {&*previous_, false}};
    if (lastGood_) attempts.insert(attempts.end(), {{&*lastGood_, true}, {&*lastGood_, false}});
    if (placed(attempts)) return;

    // The next frame is compared with the last one placed, not with this stranger.
    previous_ = lastGood_;
    if (!failingSince_) failingSince_ = now;
    report(now - *failingSince_ > lostAfter);
}

std::optional<ScrollTracker::Stored> ScrollTracker::own(const QImage& frame, int offset, bool clean,
                                                        std::int64_t freeing) {
    // A replacement counts the bytes it will release, so a swap of equal size still passes when
    // the tracker is exactly at its limit. The old image must stay in place until this succeeds.
    if (keptBytes() - freeing + trackerCopyBytes(frame) > keptBytesLimit_) {
        full_ = true;
        return std::nullopt;
    }
    return Stored{trackerCopy(frame, spare_), offset, clean};
}

void ScrollTracker::keep(const QImage& frame, int offset, bool clean) {
    for (Stored& kept : stored_) {
        if (std::abs(kept.offset - offset) > nearDuplicate) continue;
        // A copy at rest is worth more than one in motion; otherwise the frame adds nothing.
        if (clean && !kept.clean)
            if (auto copy = own(frame, offset, true, trackerCopyBytes(kept.image)))
                recycle(std::exchange(kept, std::move(*copy)).image);
        return;
    }
    const auto [top, bottom] = fixedBars(frame.height());
    const int usable = frame.height() - top - bottom;
    // With 1000 rows and bars of 90 and 10, 900 rows scroll and the gap is 300. The floor of 1
    // keeps the gap positive for tiny frames.
    const int gap = usable < 3 ? 1 : usable / 3;
    // Handled before the offsets are looked up, because those dereference the smallest and largest
    // element.
    if (stored_.empty()) {
        if (auto copy = own(frame, offset, clean)) stored_.push_back(std::move(*copy));
        return;
    }
    const auto offsets = [this] {
        const auto [low, high] =
            std::minmax_element(stored_.begin(), stored_.end(),
                                [](const Stored& a, const Stored& b) { return a.offset < b.offset; });
        return std::pair(low->offset, high->offset);
    };
    auto [minO, maxO] = offsets();

    // Beyond either end the latest frame waits as an edge until one far enough out commits it.
    const auto beyond = [&](std::optional<Stored>& edge, int distance, auto farther, auto recompute) {
        if (distance >= gap && edge && farther(edge->offset)) {
            stored_.push_back(std::move(*edge));
            edge.reset();
        }
        // The commit above may have moved the end, so the distance is measured again.
        distance = recompute();
        if (!clean && distance < gap) {
            const std::int64_t freeing = edge ? trackerCopyBytes(edge->image) : 0;
            if (auto copy = own(frame, offset, false, freeing)) {
                // own has just emptied spare_ if the buffer fitted, so the old edge can take its
                // place and two buffers alternate during a long scroll.
                if (edge) recycle(std::move(edge->image));
                edge = std::move(copy);
            }
            return;
        }
        if (auto copy = own(frame, offset, clean)) stored_.push_back(std::move(*copy));
        if (edge) recycle(std::move(edge->image));
        edge.reset();
    };
    if (offset > maxO)
        beyond(
            bottomEdge_, offset - maxO, [maxO = maxO](int at) { return at > maxO; },
            [&] { return offset - offsets().second; });
    else if (offset < minO)
        beyond(
            topEdge_, minO - offset, [minO = minO](int at) { return at < minO; },
            [&] { return offsets().first - offset; });
    else if (clean)
        if (auto copy = own(frame, offset, true)) stored_.push_back(std::move(*copy));
}

void ScrollTracker::recycle(QImage image) {
    // Holds one buffer at most; a further image is simply released. The format must match what
    // trackerCopy writes.
    if (spare_.isNull() && image.format() == QImage::Format_ARGB32_Premultiplied) spare_ = std::move(image);
}

// The frame that fills the tracker is the last one reported, since ingest returns early from then
// on.
void ScrollTracker::report(bool lost) {
    if (onProgress) onProgress(Progress{coveredHeight(), lost, full_});
}

std::int64_t ScrollTracker::keptBytes() const {
    std::int64_t bytes = 0;
    for (const Stored& kept : stored_)
        bytes += kept.image.sizeInBytes();
    for (const auto* edge : {&topEdge_, &bottomEdge_})
        if (*edge) bytes += (*edge)->image.sizeInBytes();
    return bytes;
}

// Assumes equally tall frames: offsets 0, 250 and a pending 340 at height 1000 cover 1340 rows.
int ScrollTracker::coveredHeight() const {
    if (stored_.empty()) return 0;
    int low = stored_.front().offset, high = low;
    const auto take = [&](int offset) {
        low = std::min(low, offset);
        high = std::max(high, offset);
    };
    for (const Stored& kept : stored_)
        take(kept.offset);
    for (const auto* edge : {&topEdge_, &bottomEdge_})
        if (*edge) take((*edge)->offset);
    return high - low + stored_.front().image.height();
}

std::pair<int, int> ScrollTracker::fixedBars(int height) const {
    std::vector<int> tops, bottoms;
    for (const Step& move : moves_) {
        tops.push_back(move.top);
        bottoms.push_back(move.bottom);
    }
    // The cap leaves at least half the height to scroll: a top of 400 in 1000 rows counts as 250.
    return {std::min(trackerMostCommon(tops), height / 4), std::min(trackerMostCommon(bottoms), height / 4)};
}

std::pair<int, int> ScrollTracker::smallestBars(int height) const {
    if (moves_.empty()) return {0, 0};
    int top = moves_.front().top, bottom = moves_.front().bottom;
    for (const Step& move : moves_) {
        top = std::min(top, move.top);
        bottom = std::min(bottom, move.bottom);
    }
    return {std::min(top, height / 4), std::min(bottom, height / 4)};
}

// Rounds outward so that partly covered pixels stay in. For 1024 columns over 1980 pixels plus a
// 20 pixel bar, columns 100 to 900 become pixels 193 to 1741. A range reaching the last column
// extends to the image edge, bar included.
Range ScrollTracker::pixelRange(Range columns, int imageWidth) const {
    const int width = imageWidth - scrollbarPixels_, count = signatureColumns_;
    if (count <= 0 || width <= 0) return {0, imageWidth};
    const int lower = std::max(0, static_cast<int>(std::int64_t{columns.lower} * width / count));
    int upper = columns.upper >= count
                    ? imageWidth
                    : static_cast<int>((std::int64_t{columns.upper} * width + count - 1) / count);
    upper = std::min(std::max(upper, lower + 1), imageWidth);
    return {lower, upper};
}

std::optional<QImage> ScrollTracker::compose() {
    for (auto* edge : {&topEdge_, &bottomEdge_}) {
        if (!*edge) continue;
        const int at = (*edge)->offset;
        if (std::none_of(stored_.begin(), stored_.end(), [at](const Stored& s) { return s.offset == at; }))
            stored_.push_back(std::move(**edge));
        edge->reset();
    }
    if (stored_.empty()) return std::nullopt;
    const int width = stored_.front().image.width(), height = stored_.front().image.height();
    std::vector<Placement> placements;
    std::vector<QImage> images;
    // Both lists must keep the same order, since a Draw names its frame by index.
    for (const Stored& kept : stored_) {
        placements.push_back({kept.offset, kept.clean});
        images.push_back(kept.image);
    }
    auto [top, bottom] = fixedBars(height);
    Plan plan = layout(placements, height, top, bottom);
    // Smaller bars leave each frame a taller body, which can close rows the usual bars left
    // uncovered.
    if (!coversEverything(plan)) {
        std::tie(top, bottom) = smallestBars(height);
        plan = layout(placements, height, top, bottom);
    }
    const auto columns = keptColumns(moves_);
    Range x = columns ? pixelRange(*columns, width) : Range{0, width};
    // Frames in motion show the scroll bar's thumb wherever it was.
    if (std::any_of(stored_.begin(), stored_.end(), [](const Stored& s) { return !s.clean; }))
        x.upper -= std::min(x.size() / 10, scrollbarPixels_);
    return render(images, plan, x);
}

// moves_ stays readable, while compose returns none from here on.
void ScrollTracker::discard() {
    spare_ = QImage();
    stored_.clear();
    topEdge_.reset();
    bottomEdge_.reset();
    discarded_ = true;
}

} // namespace kuvo
