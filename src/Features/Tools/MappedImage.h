#pragma once

#include <QImage>
#include <cstddef>
#include <functional>
#include <optional>

namespace kuvo {

// An image whose pixels live in anonymous private mapped memory, zero-filled, with rows padded to 64 bytes;
// the mapping goes with the last copy of the image. Large captures then cost no heap and return their
// memory to the system when dropped.
namespace MappedImage {

inline constexpr std::size_t rowAlignment = 64;

// Fills the block (base address, row length in bytes); false fails the image.
using Fill = std::function<bool(uchar* base, std::size_t rowBytes)>;

// None for an empty size, a format that is not 32 bits per pixel, a mapping refused, or a failed fill.
std::optional<QImage> make(int width, int height, QImage::Format format, const Fill& fill);

} // namespace MappedImage
} // namespace kuvo
