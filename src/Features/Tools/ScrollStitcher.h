#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kuvo {

// The image arithmetic of the scrolling screenshot: small grey signatures of captured frames, how far the
// content moved between two of them (with the fixed header, footer and side bars that did not), and the
// painting of the kept frames into one tall image. Pure functions, callable on any thread. Pixels of the
// captured frames, rows from the top, columns from the left.
namespace ScrollStitcher {

// Two grey levels differ from this difference on.
inline constexpr int greyTolerance = 25;
// Fewer rows than this never match.
inline constexpr int minimumRows = 9;
// Frames wider than this are squeezed to it; their height never changes.
inline constexpr int signatureColumns = 1024;

// A half-open range of columns or rows.
struct Range {
    int lower = 0;
    int upper = 0;
    int size() const { return upper - lower; }
    bool operator==(const Range&) const = default;
};

// A grey thumbnail of a frame: `rows` is always the frame's pixel height.
struct Signature {
    int columns = 0;
    int rows = 0;
    std::vector<std::uint8_t> values; // columns × rows, row-major from the top

    std::span<const std::uint8_t> row(int r) const {
        return {values.data() + static_cast<std::size_t>(r) * columns, static_cast<std::size_t>(columns)};
    }
    std::uint8_t at(int column, int r) const {
        return values[static_cast<std::size_t>(r) * columns + column];
    }
    // Those columns only, in the listed order.
    Signature keeping(std::span<const int> columns) const;
};

// How `to` relates to `from`: row y of `to` shows what row y + shift of `from` showed.
struct Step {
    int shift = 0;
    int top = 0;    // rows at the top that did not move
    int bottom = 0; // rows at the bottom that did not move
    // The band that scrolls between still side bars, in signature columns; none when the whole width does.
    std::optional<Range> columns;
    bool operator==(const Step&) const = default;
};

// One strip of the composed image: `rows` of frame `frame`, landing at row `y`.
struct Draw {
    int frame = 0;
    Range rows;
    int y = 0;
    bool operator==(const Draw&) const = default;
};

// The composed image's height and its strips; a later strip paints over an earlier one.
struct Plan {
    int height = 0;
    std::vector<Draw> draws;
};

// A kept frame's place in the capture and whether it was taken at rest.
struct Placement {
    int offset = 0;
    bool clean = false;
};

// None for an empty frame. `ignoringTrailing` columns at the right (a scroll bar) are left out when they
// are fewer than half the width. Grey by integer luma, squeezed by box averaging.
std::optional<Signature> signature(const QImage& frame, int columnLimit = signatureColumns,
                                   int ignoringTrailing = 0);
// Positions, over the common length, whose grey levels differ.
int difference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// Same content at the same place, allowing `ignoring` + 2 differing pixels per row.
bool samePlace(const Signature& a, const Signature& b, int ignoring);
// The movement from `from` to `to`, with `edgeColumns` at the right of the moving band left out of the
// match (a scroll bar moves with the content but not like it). Only positive shifts are found: content
// that moved down needs the frames the other way round.
std::optional<Step> step(const Signature& from, const Signature& to, int edgeColumns);
// The row matcher behind `step`, over every column.
std::optional<Step> movingStep(const Signature& from, const Signature& to);
// The band between textured still side bars, from per-column flags; none when nothing is cut.
std::optional<Range> panelCrop(const std::vector<bool>& still, const std::vector<bool>& panel,
                               const Signature& from);
// The band to keep over a capture's steps: none when a moving step lacks one.
std::optional<Range> keptColumns(std::span<const Step> steps);
// Header from the top frame, every body (unclean ones first, clean ones over them), footer from the bottom
// frame.
Plan layout(std::span<const Placement> frames, int height, int top, int bottom);
// Whether no row of the plan's height is left uncovered.
bool coversEverything(const Plan& plan);
// The fast path of `render`: row spans copied into mapped memory; none unless every frame has the first's
// 32-bit layout and reaches the column range.
std::optional<QImage> copyRows(std::span<const QImage> images, const Plan& plan, Range xRange);
// The composed image: `copyRows`, else drawing the strips.
std::optional<QImage> render(std::span<const QImage> images, const Plan& plan, Range xRange);

} // namespace ScrollStitcher
} // namespace kuvo
