#pragma once

#include "Platform/DisplayGamma.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace kuvo {

class XConnection;

// Colour ramps of every CRTC through RandR. The originals are read before the first change and kept in a
// file under $XDG_RUNTIME_DIR until they are back in force, so a start after a crash puts them back.
class RandrDisplayGamma final : public DisplayGamma {
public:
    // `stateFile` empty: the usual file in $XDG_RUNTIME_DIR.
    explicit RandrDisplayGamma(std::shared_ptr<XConnection> x, QString stateFile = {});
    ~RandrDisplayGamma() override;
    RandrDisplayGamma(const RandrDisplayGamma&) = delete;
    RandrDisplayGamma& operator=(const RandrDisplayGamma&) = delete;

    bool isAvailable() const override { return available_; }
    bool scale(double factor) override;
    void restore() override;

    struct Ramp {
        std::uint32_t crtc = 0;
        std::vector<std::uint16_t> red, green, blue;
    };
    static std::string encode(const std::vector<Ramp>& ramps);
    // Nothing of a file that does not read whole.
    static std::vector<Ramp> decode(std::string_view bytes);

private:
    std::vector<Ramp> read() const;
    void apply(const std::vector<Ramp>& ramps, double factor) const;

    std::shared_ptr<XConnection> x_;
    QString stateFile_;
    bool available_ = false;
    std::vector<Ramp> originals_; // empty while the originals are in force
};

} // namespace kuvo
