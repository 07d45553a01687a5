/*
 * Allocates the pixels with mmap, lets the caller fill them and wraps them in a QImage without
 * copying. A MappedBlock owns the mapping throughout: first through the local pointer, so an early
 * return unmaps it, then through the image's cleanup function.
 */
#include "Features/Tools/MappedImage.h"

#include <limits>
#include <memory>

#include <sys/mman.h>

namespace kuvo {
namespace {

class MappedBlock {
public:
    MappedBlock(void* base, std::size_t length) : base_(base), length_(length) {}
    ~MappedBlock() { munmap(base_, length_); }
    // A copy would unmap the same range twice.
    MappedBlock(const MappedBlock&) = delete;
    MappedBlock& operator=(const MappedBlock&) = delete;

private:
    void* base_;
    std::size_t length_;
};

void mappedRelease(void* block) {
    delete static_cast<MappedBlock*>(block);
}

} // namespace

std::optional<QImage> MappedImage::make(int width, int height, QImage::Format format, const Fill& fill) {
    if (width <= 0 || height <= 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32) return std::nullopt;
    // Rounds up to a multiple of 64: 16 pixels need 64 bytes and stay there, 17 need 68 and get
    // 128.
    const std::size_t rowBytes =
        (static_cast<std::size_t>(width) * 4 + rowAlignment - 1) / rowAlignment * rowAlignment;
    // QImage counts bytes in qsizetype and rows in int.
    if (rowBytes > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
        static_cast<std::size_t>(height) > std::numeric_limits<qsizetype>::max() / rowBytes)
        return std::nullopt;
    const std::size_t length = rowBytes * static_cast<std::size_t>(height);
    void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return std::nullopt;
    auto block = std::make_unique<MappedBlock>(base, length);
    if (fill && !fill(static_cast<uchar*>(base), rowBytes)) return std::nullopt;
    QImage image(static_cast<uchar*>(base), width, height, static_cast<qsizetype>(rowBytes), format,
                 &mappedRelease, block.get());
    // A null image has not taken the block, so the local pointer still unmaps it.
    if (image.isNull()) return std::nullopt;
    // The image owns the block from here on.
    block.release();
    return image;
}

} // namespace kuvo
