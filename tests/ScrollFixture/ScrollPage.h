#pragma once

// The scrolling capture's fixture page, shared by the fixture that paints it and the desktop test that
// checks the stitched picture against it: blocks of 4 × 4 pixels in colours drawn from their place, so
// that every row differs from every other.

#include <QColor>
#include <cstdint>

namespace scrollpage {

// Window pixels, from the top left: the header over the whole width, the side bar under it, and the
// scrolling area beside the side bar.
inline constexpr int headerHeight = 40;
inline constexpr int sideWidth = 60;
inline constexpr int areaRight = 800;  // the scroll area's right edge, its scroll bar included
inline constexpr int areaBottom = 600; // its bottom edge

inline QRgb blockPixel(int x, int y, std::uint32_t salt) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x / 4) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y / 4) * 0x85EBCA77u;
    h ^= salt * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x27D4EB2Fu;
    h ^= h >> 13;
    return qRgb(h & 0xff, (h >> 8) & 0xff, (h >> 16) & 0xff);
}
// A pixel of the page, from its own top left.
inline QRgb pagePixel(int x, int y) {
    return blockPixel(x, y, 1);
}
inline QRgb headerPixel(int x, int y) {
    return blockPixel(x, y, 2);
}
inline QRgb sidePixel(int x, int y) {
    return blockPixel(x, y, 3);
}

} // namespace scrollpage
