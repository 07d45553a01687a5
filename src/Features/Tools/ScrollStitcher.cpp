/*
 * Finds how far content scrolled between two frames and composes frames into one tall picture.
 * signature() reduces a frame to rows of grey levels; step() compares two of them and gives the
 * shift, the fixed bands at top and bottom and the columns worth keeping. keptColumns() merges
 * those columns over many steps, layout() turns frame offsets into a list of strips, and render()
 * paints the list. The functions share no state, and wherever no trustworthy match or picture
 * exists they return an empty result instead of a guess.
 */
#include "Features/Tools/ScrollStitcher.h"

#include "Features/Tools/MappedImage.h"

#include <QColorSpace>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace kuvo::ScrollStitcher {
namespace {

// A panel column or a window needs at least this span of grey levels to count as textured.
constexpr int stitchTexture = 25;
// Rows of a match window: few for small regions, a quarter of the region, then capped.
int stitchWindow(int region) {
    // A region of 16 rows gets 4, one of 100 gets 25, and from 128 on it is 32. The pieces meet
    // without a jump, as 17 / 4 is 4 and 128 / 4 is 32.
    if (region < 17) return 4;
    if (region < 128) return region / 4;
    return 32;
}

int stitchDiffers(std::uint8_t a, std::uint8_t b) {
    return std::abs(int(a) - int(b)) >= greyTolerance ? 1 : 0;
}

// Grey levels spanned by rows [from, from + count) of every column.
int stitchRowSpan(const Signature& s, int from, int count) {
    // Rows lie one after another, so a run of rows is a single stretch of values. Nothing is
    // checked here: the caller keeps from + count within the rows.
    const auto begin = s.values.begin() + static_cast<std::ptrdiff_t>(from) * s.columns;
    const auto [low, high] =
        std::minmax_element(begin, begin + static_cast<std::ptrdiff_t>(count) * s.columns);
    return int(*high) - int(*low);
}

int stitchColumnSpan(const Signature& s, int column) {
    // These start values make a column without rows span −255, which never counts as textured.
    int low = 255, high = 0;
    for (int r = 0; r < s.rows; ++r) {
        low = std::min(low, int(s.at(column, r)));
        high = std::max(high, int(s.at(column, r)));
    }
    return high - low;
}

// Differing pixels of `from` rows fromRow… and `to` rows toRow… over `count` rows; stops once past `limit`.
int stitchRowsDiffer(const Signature& from, int fromRow, const Signature& to, int toRow, int count,
                     int limit) {
    // The sum is complete only when it is within the limit; beyond it the result just means too
    // many, which is all the callers ask.
    int sum = 0;
    for (int k = 0; k < count && sum <= limit; ++k)
        sum += difference(from.row(fromRow + k), to.row(toRow + k));
    return sum;
}

// BGRA in memory, whatever the alpha says.
bool stitchIsBgra(QImage::Format format) {
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

Signature Signature::keeping(std::span<const int> kept) const {
    // Keeps the columns in the order given. The indices are not checked, so they must lie below
    // the column count.
    Signature out;
    out.columns = static_cast<int>(kept.size());
    out.rows = rows;
    out.values.resize(static_cast<std::size_t>(out.columns) * rows);
    std::uint8_t* to = out.values.data();
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* from = values.data() + static_cast<std::size_t>(r) * columns;
        for (const int c : kept)
            *to++ = from[c];
    }
    return out;
}

std::optional<Signature> signature(const QImage& frame, int columnLimit, int ignoringTrailing) {
    if (frame.isNull()) return std::nullopt;
    int width = frame.width();
    // Trailing columns are left out only when they are less than half the width: ignoring 10 of
    // 100 leaves 90, while a request for 50 is disregarded.
    if (ignoringTrailing > 0 && ignoringTrailing < width / 2) width -= ignoringTrailing;
    const int columns = std::min(width, columnLimit);
    const int rows = frame.height();
    if (columns <= 0 || rows <= 0) return std::nullopt;
    const QImage source = stitchIsBgra(frame.format()) ? frame : frame.convertToFormat(QImage::Format_RGB32);
    if (source.isNull()) return std::nullopt;

    Signature out;
    out.columns = columns;
    out.rows = rows;
    out.values.resize(static_cast<std::size_t>(columns) * rows);
    // Box averaging: output column j takes source columns [edge[j], edge[j + 1]), divided through a
    // reciprocal in 16-bit fixed point (a division a pixel costs more than the rest together).
    std::vector<int> edge(static_cast<std::size_t>(columns) + 1);
    std::vector<std::uint32_t> inverse(static_cast<std::size_t>(columns));
    // A width of 10 in 4 columns gives edges 0, 2, 5, 7, 10. As there are never more columns than
    // pixels, each box holds at least one and the division below cannot be by zero. The product is
    // formed in 64 bits so that wide frames do not overflow.
    for (int j = 0; j <= columns; ++j)
        edge[j] = static_cast<int>(static_cast<long long>(j) * width / columns);
    for (int j = 0; j < columns; ++j)
        inverse[j] = 65536u / static_cast<std::uint32_t>(edge[j + 1] - edge[j]);
    std::vector<std::uint32_t> grey(static_cast<std::size_t>(width));
    for (int y = 0; y < rows; ++y) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(source.constScanLine(y));
        std::uint8_t* to = out.values.data() + static_cast<std::size_t>(y) * columns;
        // With one pixel per column there is nothing to average, so the grey goes straight to the
        // output and the second pass is skipped.
        std::uint32_t* g = width == columns ? nullptr : grey.data();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = line[x];
            // The weights add up to 256, so the shift by 8 divides by their sum and white stays
            // 255; the 128 rounds to nearest.
            const std::uint32_t luma =
                (((p >> 16) & 0xff) * 77 + ((p >> 8) & 0xff) * 150 + (p & 0xff) * 29 + 128) >> 8;
            if (g)
                g[x] = luma;
            else
                to[x] = static_cast<std::uint8_t>(luma);
        }
        if (!g) continue;
        for (int j = 0; j < columns; ++j) {
            std::uint32_t sum = 0;
            for (int x = edge[j]; x < edge[j + 1]; ++x)
                sum += g[x];
            // Greys 100, 101 and 102 add up to 303; times 21845, plus the rounding half, shifted
            // by 16, that is 101. The product stays below 2^24, well within 32 bits.
            to[j] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, (sum * inverse[j] + 32768) >> 16));
        }
    }
    return out;
}

int difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // Spans of unequal length are compared only as far as the shorter one reaches.
    const std::size_t n = std::min(a.size(), b.size());
    const std::uint8_t* pa = a.data();
    const std::uint8_t* pb = b.data();
    int count = 0;
    // Written so that the compiler can vectorise it: this is the matcher's inner loop.
    for (std::size_t i = 0; i < n; ++i) {
        const int d = int(pa[i]) - int(pb[i]);
        count += (d >= greyTolerance) | (d <= -greyTolerance);
    }
    return count;
}

bool samePlace(const Signature& a, const Signature& b, int ignoring) {
    if (a.columns != b.columns || a.rows != b.rows) return false;
    // The allowance is per row, not for the whole frame: with 3 ignored, a row with 5 differing
    // pixels passes and one with 6 ends the comparison.
    for (int r = 0; r < a.rows; ++r)
        if (difference(a.row(r), b.row(r)) > ignoring + 2) return false;
    return true;
}

std::optional<Step> movingStep(const Signature& from, const Signature& to) {
    const int rows = from.rows;
    std::vector<bool> equal(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r)
        equal[r] = difference(from.row(r), to.row(r)) < 2;
    // Identical frames give a default Step, not none, which keeps them apart from a failed match.
    if (std::all_of(equal.begin(), equal.end(), [](bool e) { return e; })) return Step{};

    // Equal rows at the ends are taken as fixed bands, but each is capped at two fifths, so that
    // blank content cannot use up the region. With 100 rows, 12 equal at the top and 8 at the
    // bottom, the region is 80, the window 20 and the last start row 72.
    const int cap = 2 * rows / 5;
    const int leading = static_cast<int>(std::find(equal.begin(), equal.end(), false) - equal.begin());
    const int trailing = static_cast<int>(std::find(equal.rbegin(), equal.rend(), false) - equal.rbegin());
    const int top = std::min(leading, cap), bottom = std::min(trailing, cap);
    const int region = rows - top - bottom;
    if (region < minimumRows) return std::nullopt;
    const int window = stitchWindow(region);
    const int lastStart = rows - bottom - window;
    if (lastStart < top) return std::nullopt;

    // The first window of `to` with texture: a plain window matches anywhere.
    int v = top;
    while (stitchRowSpan(to, v, window) < stitchTexture) {
        // Moves by half a window so that texture on a boundary is still met. A window has at least
        // 4 rows, so the search always advances.
        v += window / 2;
        if (v > lastStart) return std::nullopt;
    }

    std::optional<int> best;
    double bestMean = 0;
    // Starts below v, so only content that moved up is found; a backward scroll gives none. If row
    // 12 of `to` matches row 40 of `from`, the shift is 28.
    for (int l = std::max(top, v + 1); l <= lastStart; ++l) {
        const int sum = stitchRowsDiffer(from, l, to, v, window, window / 2);
        const double mean = double(sum) / window;
        // At most half a differing pixel per row is accepted, 10 for a window of 20. The strict
        // comparison keeps the smallest shift among equally good ones.
        if (mean <= 0.5 && (!best || mean < bestMean)) {
            best = l - v;
            bestMean = mean;
        }
    }
    if (!best) return std::nullopt;

    // The shift must hold over the whole overlap, not only the window.
    const int shift = *best, overlap = region - shift;
    const int sum = stitchRowsDiffer(from, top + shift, to, top, overlap, overlap / 2);
    if (double(sum) / overlap > 0.5) return std::nullopt;
    return Step{shift, top, bottom, std::nullopt};
}

std::optional<Range> panelCrop(const std::vector<bool>& still, const std::vector<bool>& panel,
                               const Signature& from) {
    const int columns = static_cast<int>(still.size());
    const int lead = static_cast<int>(std::find(still.begin(), still.end(), false) - still.begin());
    const int tailStart =
        columns - static_cast<int>(std::find(still.rbegin(), still.rend(), false) - still.rbegin());
    int left = 0, right = columns;
    // Walks outwards from the moving content and stops at the nearest textured panel column. With
    // columns 0 to 19 still and a textured panel in 0 to 14, left becomes 15 and the margin from
    // 15 to 19 is kept.
    for (int c = lead - 1; c >= 0; --c)
        if (panel[c] && stitchColumnSpan(from, c) >= stitchTexture) {
            left = c + 1;
            break;
        }
    for (int c = tailStart; c < columns; ++c)
        if (panel[c] && stitchColumnSpan(from, c) >= stitchTexture) {
            right = c;
            break;
        }
    // Uncut on both sides also gives none, so a Range always means that something is cropped.
    if (left >= right || (left == 0 && right == columns)) return std::nullopt;
    return Range{left, right};
}

std::optional<Step> step(const Signature& from, const Signature& to, int edgeColumns) {
    if (from.rows < minimumRows || from.rows != to.rows || from.columns != to.columns) return std::nullopt;
    const int columns = from.columns, rows = from.rows;
    // Flags as bytes, so that the pass over every pixel vectorises.
    std::vector<std::uint8_t> moved(static_cast<std::size_t>(columns), 0);
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* a = from.row(r).data();
        const std::uint8_t* b = to.row(r).data();
        std::uint8_t* m = moved.data();
        for (int c = 0; c < columns; ++c) {
            const int d = int(a[c]) - int(b[c]);
            m[c] |= static_cast<std::uint8_t>((d >= greyTolerance) | (d <= -greyTolerance));
        }
    }
    std::vector<bool> still(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c)
        still[c] = moved[c] == 0;
    std::vector<int> moving;
    for (int c = 0; c < columns; ++c)
        if (!still[c]) moving.push_back(c);
    // With fewer than 8 moving columns there is too little to match on, and with all of them
    // moving there is no side bar to find; either way the full width is matched and no crop is
    // set.
    if (moving.size() < 8 || static_cast<int>(moving.size()) == columns) return movingStep(from, to);

    // A scroll bar at the band's right edge moves, but not with the content.
    const int limit = moving.back() - edgeColumns;
    std::vector<int> kept;
    for (const int c : moving)
        if (c < limit) kept.push_back(c);
    if (kept.size() < 8) kept = moving;
    auto match = movingStep(from.keeping(kept), to.keeping(kept));
    if (!match) return std::nullopt;

    // A still column whose content beside it moved is a side bar; a plain margin is no evidence.
    const int overlap = rows - match->top - match->bottom - match->shift;
    std::vector<bool> panel(static_cast<std::size_t>(columns), false);
    if (match->shift > 0 && overlap > 0) {
        // The tolerance grows with the overlap: 2 mismatches up to 149 rows, 4 at 200. Without a
        // shift this is skipped, as every still column would agree with itself.
        const int threshold = overlap >= 100 ? overlap / 50 : 2;
        for (int c = 0; c < columns; ++c) {
            if (!still[c]) continue;
            int mismatches = 0;
            // Compares the column as if it had scrolled along. A side bar with content then
            // disagrees with itself, while a plain margin matches at any shift.
            for (int m = match->top; m < match->top + overlap; ++m)
                mismatches += stitchDiffers(from.at(c, m + match->shift), to.at(c, m));
            panel[c] = mismatches > threshold;
        }
    }
    match->columns = panelCrop(still, panel, from);
    return match;
}

std::optional<Range> keptColumns(std::span<const Step> steps) {
    std::optional<Range> kept;
    for (const Step& s : steps) {
        // A step without movement says nothing about side bars, so it neither widens nor cancels
        // the crop.
        if (s.shift <= 0) continue;
        // One moving step without a crop needs the full width, so the whole capture keeps it.
        // Otherwise the ranges are joined: 15 to 100 and 12 to 98 give 12 to 100.
        if (!s.columns) return std::nullopt;
        kept = kept ? Range{std::min(kept->lower, s.columns->lower), std::max(kept->upper, s.columns->upper)}
                    : *s.columns;
    }
    return kept;
}

Plan layout(std::span<const Placement> frames, int height, int top, int bottom) {
    if (frames.empty() || height - top - bottom <= 0) return {};
    const auto [low, high] =
        std::minmax_element(frames.begin(), frames.end(),
                            [](const Placement& a, const Placement& b) { return a.offset < b.offset; });
    const int minO = low->offset, maxO = high->offset;
    // minmax_element gives the first smallest and the last largest.
    const int topFrame = static_cast<int>(low - frames.begin());
    const int bottomFrame = static_cast<int>(high - frames.begin());
    Plan plan;
    // Frames 800 high at offsets 0, 300 and 500 make a picture of 1300. Subtracting the smallest
    // offset lets offsets be negative.
    plan.height = height + maxO - minO;
    // The fixed bands are drawn once each, the top one from the frame highest in the content and
    // the bottom one from the lowest, so they do not repeat at every seam.
    if (top >= 1) plan.draws.push_back({topFrame, {0, top}, 0});
    std::vector<int> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // Clean bodies last, so that they paint over those taken in motion.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (frames[a].clean != frames[b].clean) return !frames[a].clean;
        return frames[a].offset < frames[b].offset;
    });
    // With a top band of 50, the body of the frame at offset 300 lands at row 350.
    for (const int i : order)
        plan.draws.push_back({i, {top, height - bottom}, frames[i].offset + top - minO});
    if (bottom >= 1) plan.draws.push_back({bottomFrame, {height - bottom, height}, plan.height - bottom});
    return plan;
}

bool coversEverything(const Plan& plan) {
    std::vector<Range> spans;
    spans.reserve(plan.draws.size());
    for (const Draw& d : plan.draws)
        spans.push_back({d.y, d.y + d.rows.size()});
    // Sorted by start, the strips can be swept once: a strip that starts past the furthest row
    // reached so far reveals a gap. After 0 to 50 and 50 to 750, one starting at 800 fails.
    std::sort(spans.begin(), spans.end(), [](const Range& a, const Range& b) { return a.lower < b.lower; });
    int reach = 0;
    for (const Range& span : spans) {
        if (span.lower > reach) return false;
        reach = std::max(reach, span.upper);
    }
    return reach >= plan.height;
}

std::optional<QImage> copyRows(std::span<const QImage> images, const Plan& plan, Range xRange) {
    if (images.empty() || xRange.lower < 0 || xRange.size() <= 0 || plan.height <= 0) return std::nullopt;
    const QImage::Format format = images.front().format();
    // Raw rows can be copied only between images of one 32-bit format that are wide enough for the
    // range; anything else gives none, and render() draws instead.
    for (const QImage& image : images)
        if (image.depth() != 32 || image.format() != format || image.width() < xRange.upper)
            return std::nullopt;
    const int width = xRange.size(), height = plan.height;
    auto composed = MappedImage::make(width, height, format, [&](uchar* base, std::size_t rowBytes) {
        // A later strip paints over an earlier one: walked from the last, each row is copied once.
        std::vector<bool> written(static_cast<std::size_t>(height));
        for (auto d = plan.draws.rbegin(); d != plan.draws.rend(); ++d) {
            if (d->frame < 0 || d->frame >= static_cast<int>(images.size())) continue;
            const QImage& source = images[d->frame];
            const uchar* bits = source.constBits();
            if (!bits) return false;
            for (int k = 0; k < d->rows.size(); ++k) {
                const int to = d->y + k, from = d->rows.lower + k;
                // A row already written belongs to a later strip and must stay. Rows outside the
                // picture or the source are skipped one by one, so an oversized strip still gives
                // its valid part.
                if (to < 0 || to >= height || from < 0 || from >= source.height() || written[to]) continue;
                written[to] = true;
                std::memcpy(base + static_cast<std::size_t>(to) * rowBytes,
                            bits + static_cast<std::size_t>(from) * source.bytesPerLine() + 4 * xRange.lower,
                            static_cast<std::size_t>(width) * 4);
            }
        }
        return true;
    });
    // Copying bytes carries no colour space, so it is taken from the first image.
    if (composed) composed->setColorSpace(images.front().colorSpace());
    return composed;
}

std::optional<QImage> render(std::span<const QImage> images, const Plan& plan, Range xRange) {
    if (images.empty() || plan.height <= 0 || xRange.size() <= 0) return std::nullopt;
    if (auto fast = copyRows(images, plan, xRange)) return fast;
    // Frames of different layouts (a mode change mid-capture): drawn one by one.
    const int width = xRange.size();
    QImage canvas(width, plan.height, QImage::Format_RGBA8888_Premultiplied);
    if (canvas.isNull()) return std::nullopt;
    // A new QImage holds uninitialised memory; rows that no strip reaches must come out
    // transparent instead.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    for (const Draw& d : plan.draws) {
        if (d.frame < 0 || d.frame >= static_cast<int>(images.size())) continue;
        const QRect source(xRange.lower, d.rows.lower, width, d.rows.size());
        // Trims the strip to what the frame has. If the trimming took rows off the top or columns
        // off the left, the target point below moves by the same amount, so the remaining pixels
        // keep their place.
        const QRect crop = source.intersected(images[d.frame].rect());
        if (crop.isEmpty()) continue;
        painter.drawImage(QPoint(crop.x() - xRange.lower, d.y + crop.y() - d.rows.lower), images[d.frame],
                          crop);
    }
    painter.end();
    return canvas;
}

} // namespace kuvo::ScrollStitcher
