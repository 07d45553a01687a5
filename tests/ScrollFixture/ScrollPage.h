#pragma once

// The scrolling capture's fixture page, shared by the fixture that paints it and the tests that check the
// stitched picture against it: blocks of 4 × 4 pixels in colours drawn from their place, so that every row
// differs from every other; or a sparse page as a terminal shows `seq 1 3000`.

#include <QColor>
#include <QString>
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

// The sparse page: short dark numbers (1, 2, 3, …) at the left of white, one a line of `sparseLine` rows,
// drawn from a 3 × 5 font at twice its size. Rows one line apart differ in a digit or two, and most
// columns are blank.
inline constexpr int sparseLine = 14;
inline bool sparseInk(int x, int y) {
    // Bit 14 is a digit's top-left cell, rows of three from the top.
    static constexpr std::uint16_t font[10] = {0x7B6F, 0x2492, 0x73E7, 0x73CF, 0x5BC9,
                                               0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    constexpr int left = 4;
    const int inLine = y % sparseLine, row = (inLine - 2) / 2;
    if (y < 0 || inLine < 2 || row >= 5 || x < left) return false;
    const QString number = QString::number(y / sparseLine + 1);
    const int digit = (x - left) / 8, column = ((x - left) % 8) / 2;
    if (digit >= number.size() || column >= 3) return false;
    return (font[number[digit].digitValue()] >> (14 - row * 3 - column)) & 1;
}
inline QRgb sparsePixel(int x, int y) {
    return sparseInk(x, y) ? qRgb(20, 20, 20) : qRgb(255, 255, 255);
}

} // namespace scrollpage
