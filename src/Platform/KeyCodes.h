#pragma once

#include <Qt>
#include <cstdint>
#include <optional>
#include <span>

namespace kuvo {

// The keys a shortcut can use: each stored virtual key code with its X11 keysym and its Qt key. The
// keysym is the unshifted one (lower-case letters); `shiftedQtKey` is what Qt reports for the key with
// Shift held on a US layout, so a recorder can take either.
class KeyCodes {
public:
    struct Entry {
        std::uint32_t code;
        std::uint32_t keysym;
        Qt::Key qtKey;
        std::optional<Qt::Key> shiftedQtKey;
    };

    static std::span<const Entry> all();
    static std::optional<std::uint32_t> keysym(std::uint32_t code);
    static std::optional<Qt::Key> qtKey(std::uint32_t code);
    static std::optional<std::uint32_t> code(Qt::Key key);
    static std::optional<std::uint32_t> codeOfKeysym(std::uint32_t keysym);
};

} // namespace kuvo
