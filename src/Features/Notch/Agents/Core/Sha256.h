#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kuvo {

// FIPS 180-4 SHA-256. Our own, small, so the hook does not load libcrypto on every tool call.
class Sha256 {
public:
    Sha256();
    void update(std::string_view bytes);
    std::array<std::uint8_t, 32> finish();

    // Lower-case hex of the digest of the bytes, two digits per byte.
    static std::string hex(std::string_view bytes);

private:
    void block(const std::uint8_t* data);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t length_ = 0;
};

} // namespace kuvo
